// The about window: the application picture, the product name, the version,
// two credit lines and a link to the maker's home page. Non-modal, one at a
// time; it reads no settings and writes none.
//
// Threads: main thread only.
#pragma once

#include "app/dialogs/Anchors.h"

#include <QUrl>
#include <QWidget>

class QLabel;

class about : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 380;
    static constexpr int kHeight = 162;

    // The open about window, or a new one when none is open.
    static about* instance();
    // Shows the window and brings it to the front.
    void Show();

    // The maker's home page: a constant https address, never a setting.
    static QUrl makerHomePage();

    QWidget* Canvas1 = nullptr;
    QLabel* StaticText1 = nullptr;
    QLabel* StaticText2 = nullptr;
    QLabel* StaticText3 = nullptr;
    QLabel* StaticText4 = nullptr;

    // Asks the platform to open the home page in the user's browser; false
    // (the label does not take the mouse) whether or not it opened.
    bool StaticText4_MouseDown();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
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
