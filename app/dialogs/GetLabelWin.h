// The small modal dialog that asks for the label of a new preset. It only
// collects one line of text: no check, no trimming, no comparison with the
// labels already stored. The resize sheet stores nothing for an empty label.
//
// Threads: main thread only.
#pragma once

#include "app/dialogs/Anchors.h"

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

class GetLabelWin : public QDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 391;
    static constexpr int kHeight = 87;

    // The open dialog, or a new one with an empty field when none is open.
    static GetLabelWin* instance(QWidget* parent = nullptr);

    // Shows the dialog modally and, once it has closed, returns the label:
    // the text as last seen in the field, or empty text after Cancel (or
    // Escape). OK, Return and the close box keep the text. The dialog is then
    // gone; the next instance() is a fresh one.
    QString GetLabel();

    // The label as last seen in the text field; Cancel empties it.
    QString outString;

    QLabel* Label1 = nullptr;
    QLineEdit* TextField1 = nullptr;
    QPushButton* PushButton1 = nullptr;
    QPushButton* PushButton2 = nullptr;

    // Escape: the cancel button's key.
    void reject() override;

protected:
    // The close box closes without cancelling.
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit GetLabelWin(QWidget* parent);

    void TextField1_TextChange();
    void TextField1_SelChange();
    bool TextField1_KeyDown();
    void PushButton1_Action();
    void PushButton2_Action();

    bool mClosed = false;

    imvaro::AnchoredLayout mLayout{QSize(kWidth, kHeight)};
};
