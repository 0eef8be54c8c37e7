// The preset label dialog: its controls, following the field's text, and the
// three ways it closes (OK or Return, Cancel or Escape, the close box).
#include "app/dialogs/GetLabelWin.h"

#include "app/dialogs/DialogParts.h"
#include "app/shell/DesignScale.h"
#include "app/shell/WindowFit.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace {

// Every control keeps its distance to the left and top edges.
const imvaro::Anchors kPinned = imvaro::Anchor::Left | imvaro::Anchor::Top;

} // namespace

GetLabelWin* GetLabelWin::instance(QWidget* parent) {
    static QPointer<GetLabelWin> dialog;
    return DialogParts::oneAtATime(
        dialog, [parent] { return new GetLabelWin(parent); },
        [](const GetLabelWin& open) { return !open.mClosed; });
}

GetLabelWin::GetLabelWin(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint) {
    setObjectName(QStringLiteral("GetLabelWin"));
    setWindowTitle(QStringLiteral("New Preset"));
    resize(kWidth, kHeight);
    setSizeGripEnabled(false);

    // Every control keeps its place when the window is resized (left and top).
    Label1 = new QLabel(QStringLiteral("Enter a Label for this preset:"), this);
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    mLayout.add(Label1, QRect(20, 14, 185, 20), kPinned);
    TextField1 = new QLineEdit(this);
    mLayout.add(TextField1, QRect(211, 13, 160, 22), kPinned);
    PushButton1 = new QPushButton(QStringLiteral("OK"), this);
    mLayout.add(PushButton1, QRect(218, 47, 80, 20), kPinned);
    PushButton2 = new QPushButton(QStringLiteral("Cancel"), this);
    mLayout.add(PushButton2, QRect(126, 47, 80, 20), kPinned);
    resize(imvaro::DesignScale::scaled(QSize(kWidth, kHeight), mLayout.scaleToFit(fontMetrics())));
    imvaro::WindowFit::keepOnScreen(*this);
    // Return pushes OK wherever the focus is, Escape pushes Cancel.
    PushButton2->setAutoDefault(false);
    PushButton1->setDefault(true);
    DialogParts::nameControls({{Label1, "Label1"},
                               {TextField1, "TextField1"},
                               {PushButton1, "PushButton1"},
                               {PushButton2, "PushButton2"}});
    DialogParts::chainTabOrder({TextField1, PushButton1, PushButton2});
    TextField1->setFocus();

    TextField1->installEventFilter(this);
    connect(TextField1, &QLineEdit::textChanged, this, &GetLabelWin::TextField1_TextChange);
    connect(TextField1, &QLineEdit::selectionChanged, this, &GetLabelWin::TextField1_SelChange);
    connect(PushButton1, &QPushButton::clicked, this, &GetLabelWin::PushButton1_Action);
    connect(PushButton2, &QPushButton::clicked, this, &GetLabelWin::PushButton2_Action);
}

QString GetLabelWin::GetLabel() {
    exec();
    mClosed = true;
    const QString label = outString;
    deleteLater();
    return label;
}

void GetLabelWin::TextField1_TextChange() {
    outString = TextField1->text();
}

void GetLabelWin::TextField1_SelChange() {
    outString = TextField1->text();
}

bool GetLabelWin::TextField1_KeyDown() {
    // Runs before the key changes the text; the text change copies again.
    outString = TextField1->text();
    return false;
}

bool GetLabelWin::eventFilter(QObject* watched, QEvent* event) {
    if (watched == TextField1 && event->type() == QEvent::KeyPress) return TextField1_KeyDown();
    return QDialog::eventFilter(watched, event);
}

void GetLabelWin::PushButton1_Action() {
    mClosed = true;
    accept();
}

void GetLabelWin::PushButton2_Action() {
    outString.clear();
    mClosed = true;
    QDialog::reject();
}

void GetLabelWin::reject() {
    PushButton2->click();
}

void GetLabelWin::closeEvent(QCloseEvent* event) {
    mClosed = true;
    // QDialog would reject, which is Cancel here; the close box keeps the text.
    QDialog::done(QDialog::Accepted);
    event->accept();
}
