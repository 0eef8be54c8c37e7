// The status sheet's layout and its one-open-at-a-time accessor; its
// controls are changed by the editor or through ThreadSafeUIAccess.
#include "app/shell/statuswindow.h"

#include "app/shell/DesignScale.h"
#include "app/shell/MainThread.h"
#include "app/shell/ProgressBar.h"
#include "app/shell/WindowFit.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <algorithm>

namespace {

// The sheet and its two controls, in points.
constexpr int kWidth = 273;
constexpr int kHeight = 78;
constexpr int kMargin = 20;
// 273 less a margin of 20 on both sides leaves 233 for the text and the bar.
constexpr int kControlWidth = kWidth - 2 * kMargin;
constexpr int kControlHeight = 20;
constexpr int kTextTop = 14;
constexpr int kBarTop = 44;
constexpr int kProgressMaximum = 100;
// Cancel stands under the bar at the right margin; the sheet grows by its row.
constexpr int kButtonGap = 8;
constexpr int kButtonMinimumWidth = 80;
constexpr int kBottomMargin = 12;

// Closing deletes the sheet, and the guarded pointer then turns null by itself, so no stale
// address is handed out.
QPointer<statuswindow>& current() {
    static QPointer<statuswindow> window; // main thread only
    return window;
}

} // namespace

statuswindow* statuswindow::instance() {
    if (!imvaro::MainThread::isCurrent()) return nullptr;
    QPointer<statuswindow>& window = current();
    // A closed sheet can live on until its deferred deletion runs, with the pointer still set;
    // mClosed keeps a caller from getting that dying sheet.
    if (!window || window->mClosed) window = new statuswindow;
    return window;
}

statuswindow::statuswindow()
    : QDialog(nullptr) {
    // Layout comes first: CreateControls0 starts from the size set there and only adds height to
    // it.
    Layout();
    CreateControls();
}

void statuswindow::Layout() {
    setObjectName(QStringLiteral("statuswindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Loading..."));
    // The design at the design's font, taller and wider with a taller font.
    setFixedSize(imvaro::DesignScale::scaled(QSize(kWidth, kHeight),
                                             imvaro::DesignScale::lineFactor(fontMetrics())));
    setWindowFlags(Qt::Sheet | Qt::WindowTitleHint | Qt::CustomizeWindowHint |
                   Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    setSizeGripEnabled(false);
    imvaro::WindowFit::keepOnScreen(*this);
}

void statuswindow::CreateControls() {
    CreateControls0();
}

void statuswindow::CreateControls0() {
    // The same factor as in Layout, so that the controls keep their proportions to the sheet.
    const double factor = imvaro::DesignScale::lineFactor(fontMetrics());
    auto* text = new QLabel(this);
    text->setObjectName(QStringLiteral("statusText"));
    text->setTextFormat(Qt::PlainText);
    text->setText(QStringLiteral("Processing..."));
    text->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    text->setWordWrap(false);
    text->setTextInteractionFlags(Qt::NoTextInteraction);
    text->setAutoFillBackground(true);
    text->setGeometry(imvaro::DesignScale::scaled(
        QRect(kMargin, kTextTop, kControlWidth, kControlHeight), factor));

    auto* bar = new imvaro::ProgressBar(this);
    bar->setObjectName(QStringLiteral("ProgressBar1"));
    bar->set_Maximum(kProgressMaximum);
    bar->set_Value(0);
    const QRect barRect =
        imvaro::DesignScale::scaled(QRect(kMargin, kBarTop, kControlWidth, kControlHeight), factor);
    bar->setGeometry(barRect);

    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter would then press
    // Cancel.
    cancel->setAutoDefault(false);
    const QSize hint = cancel->sizeHint();
    // As wide as its label needs, but at least 80 and never wider than the bar.
    const int width = std::min(barRect.width(), std::max(kButtonMinimumWidth, hint.width()));
    // QRect::bottom() is the last row inside the bar, hence the 1. Unscaled, the bar covers rows
    // 44 to 63, so the button starts at 63 + 1 + 8 = 72; were it 24 high, the sheet would grow
    // from 78 to 72 + 24 + 12 = 108.
    const int top = barRect.bottom() + 1 + kButtonGap;
    cancel->setGeometry(barRect.right() + 1 - width, top, width, hint.height());
    connect(cancel, &QPushButton::clicked, this, &statuswindow::CancelButton_Action);
    // The sheet grows to hold the button below the bar.
    setFixedSize(QDialog::width(),
                 std::max(QDialog::height(), top + hint.height() + kBottomMargin));
}

// Found by object name, so the name here must match the one set in CreateControls0.
QPushButton* statuswindow::CancelButton() const {
    return findChild<QPushButton*>(QStringLiteral("CancelButton"), Qt::FindDirectChildrenOnly);
}

void statuswindow::CancelButton_Action() {
    // Only raises the flag that the worker polls; the sheet is not closed here.
    stopAsked()->store(true);
    // Asked once; the sheet stays until the work has finished its item.
    if (QPushButton* cancel = CancelButton()) cancel->setEnabled(false);
}

QLabel* statuswindow::statusText() const {
    return findChild<QLabel*>(QStringLiteral("statusText"), Qt::FindDirectChildrenOnly);
}

imvaro::ProgressBar* statuswindow::ProgressBar1() const {
    return findChild<imvaro::ProgressBar*>(QStringLiteral("ProgressBar1"),
                                           Qt::FindDirectChildrenOnly);
}

// The flag is shared, not borrowed: a worker can still read it after the sheet is deleted.
statuswindow::Handles statuswindow::handles() {
    return Handles{ThreadSafeUIAccess::ControlRef(this),
                   ThreadSafeUIAccess::ControlRef(statusText()),
                   ThreadSafeUIAccess::ControlRef(ProgressBar1()), mStop};
}

statuswindow::Handles statuswindow::handlesWithOwnStop() {
    mOwnStop = std::make_shared<std::atomic<bool>>(false);
    if (QPushButton* cancel = CancelButton()) cancel->setEnabled(true);
    Handles own = handles();
    // handles() always fills in the sheet's own flag, so it is replaced here.
    own.stop = mOwnStop;
    return own;
}

void statuswindow::ShowWithin(QWidget* parent) {
    if (parent && parent->window() != parentWidget()) {
        // setParent without flags would turn the sheet into a plain child inside the parent, so
        // the present ones are passed along. It also hides the widget, which is why show()
        // follows.
        const Qt::WindowFlags flags = windowFlags();
        setParent(parent->window(), flags);
    }
    // Set before show(), as a change of modality has no effect on a window already visible.
    setWindowModality(Qt::WindowModal);
    show();
    raise();
}

void statuswindow::closeEvent(QCloseEvent* event) {
    // QDialog would turn the close into reject(), which does nothing here.
    mClosed = true;
    event->accept();
}
