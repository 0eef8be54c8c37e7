// The about window: the application picture, the product name, the version
// and two credit lines. Non-modal, one at a time; Escape and Ctrl+W close
// it. It reads no settings and writes none.
//
// Threads: main thread only.
#pragma once

#include "app/dialogs/Anchors.h"

#include <QWidget>

class QLabel;

class about : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 380;
    // The picture's 128 with 14 above and below.
    static constexpr int kHeight = 156;

    // The open about window, or a new one when none is open.
    static about* instance();
    // Shows the window and brings it to the front.
    void Show();

    QWidget* Canvas1 = nullptr;
    QLabel* StaticText1 = nullptr;
    QLabel* StaticText2 = nullptr;
    QLabel* StaticText3 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    about();

    void setupWidgets();
    void Canvas1_Paint(QPainter& g);
    void StaticText2_Open();

    bool mCentred = false;
    imvaro::AnchoredLayout mLayout{QSize(kWidth, kHeight)};
};
