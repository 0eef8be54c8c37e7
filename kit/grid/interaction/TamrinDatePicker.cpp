// The pop-up date picker (see TamrinDatePicker.h): opening under a point of
// its control, the table of open pickers and the one opened last, choice by
// click and by keys, the 300 ms close after a result, and the pop-up going
// away by itself (a click outside) as a close without a choice.
#include "kit/grid/interaction/TamrinDatePicker.h"

#include "kit/canvas/CanvasInputRules.h"
#include "kit/foundation/KitRuntime.h"
#include "kit/grid/interaction/DatePickerRules.h"
#include "platform/core/numeric.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>

namespace TamrinDataView {

using i64 = std::int64_t;

namespace {

// The delegate runs inside Qt's handlers (a click, a key, a timer): what it
// throws is reported, never let through the event loop.
template <typename F> void guarded(F&& f) noexcept {
    try {
        f();
    } catch (...) {
        TamrinKit::reportUnhandledException(std::current_exception());
    }
}

} // namespace

QPointer<TamrinDatePicker> TamrinDatePicker::sCurrentPicker;

std::unordered_map<TamrinDatePicker*, std::unique_ptr<TamrinDatePicker>>&
TamrinDatePicker::delegateRefs() {
    // Never destroyed: a picker still open at exit would otherwise delete
    // its pop-up after the application object has gone.
    static auto* table =
        new std::unordered_map<TamrinDatePicker*, std::unique_ptr<TamrinDatePicker>>;
    return *table;
}

// ===== shared entries

TamrinDatePicker* TamrinDatePicker::SelectDate(std::optional<QDateTime> date,
                                               DateSelectedDelegate delegate, QWidget* parent,
                                               i64 x, i64 y, i64 width, i64 height,
                                               std::optional<QDateTime> minimum,
                                               std::optional<QDateTime> maximum, bool /*flag*/) {
    std::unique_ptr<TamrinDatePicker> picker(
        new TamrinDatePicker(std::move(date), std::move(delegate), parent, x, y, width,
                             std::move(minimum), std::move(maximum)));
    TamrinDatePicker* raw = picker.get();
    delegateRefs()[raw] = std::move(picker);
    sCurrentPicker = raw;
    raw->show(x, y, width, height);
    return raw;
}

void TamrinDatePicker::Cancel() {
    if (TamrinDatePicker* picker = sCurrentPicker.data()) picker->SelectionCloseTimer_action();
}

TamrinDatePicker* TamrinDatePicker::CurrentPicker() {
    return sCurrentPicker.data();
}

std::size_t TamrinDatePicker::OpenPickerCount() {
    return delegateRefs().size();
}

// ===== opening

TamrinDatePicker::TamrinDatePicker(std::optional<QDateTime> date, DateSelectedDelegate delegate,
                                   QWidget* parent, i64 /*x*/, i64 /*y*/, i64 /*width*/,
                                   std::optional<QDateTime> minimum,
                                   std::optional<QDateTime> maximum)
    : KeyPressResetTimer(std::make_unique<TimerTMN>())
    , mDelegate(std::move(delegate))
    , parentControl(parent)
    , workingDate(std::move(date)) {
    KeyPressResetTimer->set_Period(kKeyPressResetMs);
    KeyPressResetTimer->events.Action = [this](TimerTMN& timer) { handleKeyPressReset(&timer); };
    SelectionCloseTimer.setSingleShot(true);
    SelectionCloseTimer.setInterval(kSelectionCloseMs);
    connect(&SelectionCloseTimer, &QTimer::timeout, this,
            [this] { guarded([this] { SelectionCloseTimer_action(); }); });
    // A control that goes away takes its picker with it, without a result.
    if (parent)
        connect(parent, &QObject::destroyed, this,
                [this] { guarded([this] { SelectionCloseTimer_action(); }); });

    mPopup = new QFrame(nullptr, Qt::Popup);
    mPopup->setObjectName(QStringLiteral("TamrinDatePicker"));
    mPopup->setAttribute(Qt::WA_DeleteOnClose, false);
    mPopup->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(mPopup);
    layout->setContentsMargins(2, 2, 2, 2);
    mCalendar = new QCalendarWidget(mPopup);
    mCalendar->setGridVisible(false);
    mCalendar->setSelectionMode(QCalendarWidget::SingleSelection);
    mCalendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    layout->addWidget(mCalendar);

    if (minimum && minimum->isValid()) mCalendar->setMinimumDate(minimum->date());
    if (maximum && maximum->isValid()) mCalendar->setMaximumDate(maximum->date());

    const QDateTime shown =
        workingDate && workingDate->isValid() ? *workingDate : QDateTime::currentDateTime();
    set_SelectedDate(shown);

    // A click on a day chooses it; browsing months chooses nothing.
    connect(mCalendar, &QCalendarWidget::clicked, this, [this](QDate) {
        guarded([this] { doDateSelected(SelectedDate()); });
        if (mCalendar) mCalendar->update();
    });
    filterKeysOf(mPopup);
}

TamrinDatePicker::~TamrinDatePicker() {
    KeyPressResetTimer.reset();
    if (mPopup) {
        mPopup->removeEventFilter(this);
        delete mPopup.data();
    }
}

void TamrinDatePicker::filterKeysOf(QObject* object) {
    // The pop-up grabs the keyboard: its keys come to HandleKeyDown from
    // whichever of its parts has the focus.
    object->installEventFilter(this);
    for (QObject* child : object->children())
        if (child->isWidgetType()) filterKeysOf(child);
}

void TamrinDatePicker::show(i64 x, i64 y, i64 width, i64 height) {
    QWidget* parent = parentControl.data();
    if (!mPopup || !parent) return;
    mPopup->adjustSize();
    const QSize size = mPopup->size();
    // Centred under the anchor, its top at the anchor's lower end.
    const int anchorX = imvaro::toIntSaturating(double(x) + double(width) / 2.0);
    const QPoint anchor = parent->mapToGlobal(QPoint(anchorX, imvaro::toIntSaturating(double(y))));
    QPoint topLeft(anchor.x() - size.width() / 2, anchor.y());
    if (const QScreen* screen = parent->screen()) {
        const QRect area = screen->availableGeometry();
        topLeft.setX(std::clamp(topLeft.x(), area.left(),
                                std::max(area.left(), area.right() - size.width() + 1)));
        // With no room below it goes above the whole anchor strip, which
        // reaches height points up from y: over the strip it would cover
        // the cell it belongs to.
        const int stripTop = imvaro::toIntSaturating(double(anchor.y()) - double(height));
        if (topLeft.y() + size.height() > area.bottom() + 1)
            topLeft.setY(std::max(area.top(), stripTop - size.height()));
    }
    // The client area, not the frame: a pop-up has no decoration to allow for.
    mPopup->setGeometry(QRect(topLeft, size));
    if (QWidget* top = parent->window()) {
        mPopup->winId();
        if (QWindow* own = mPopup->windowHandle()) own->setTransientParent(top->windowHandle());
    }
    mPopup->show();
    if (mCalendar) mCalendar->setFocus(Qt::PopupFocusReason);
}

// ===== the shown date

QDateTime TamrinDatePicker::SelectedDate() const {
    const QDate date = mCalendar ? mCalendar->selectedDate() : QDate();
    if (!date.isValid()) return LastSelectedDate;
    return QDateTime(date, mTimeOfDay);
}

void TamrinDatePicker::set_SelectedDate(const QDateTime& value) {
    if (!value.isValid()) return;
    LastSelectedDate = value;
    mTimeOfDay = value.time();
    if (!mCalendar) return;
    const QDate date = std::clamp(value.date(), mCalendar->minimumDate(), mCalendar->maximumDate());
    mCalendar->setSelectedDate(date);
    mCalendar->setCurrentPage(date.year(), date.month());
}

// ===== results and closing

void TamrinDatePicker::doDateSelected(std::optional<QDateTime> date) {
    if (mClosed) return;
    if (QWidget* control = parentControl.data(); control && mDelegate) {
        // The delegate may cancel this very picker; it stays alive until the
        // event loop deletes it.
        mDelegate(control, std::move(date));
    }
    if (!mClosed) SelectionCloseTimer.start();
}

void TamrinDatePicker::SelectionCloseTimer_action() {
    if (mClosed) return;
    mClosed = true;
    SelectionCloseTimer.stop();
    if (KeyPressResetTimer) KeyPressResetTimer->set_Mode(TimerTMN::kModeOff);
    // Every close ends the current one, also a later picker's: that one
    // stays open and answers its own keys, and Cancel no longer reaches it.
    sCurrentPicker = nullptr;
    if (mPopup) mPopup->hide();
    auto& table = delegateRefs();
    if (auto it = table.find(this); it != table.end()) {
        it->second.release();
        table.erase(it);
        // Its own timer or event may be running this: deleted from the loop.
        deleteLater();
    }
}

void TamrinDatePicker::popupHidden() {
    // Closed by a click outside (Qt closes a pop-up by itself): no choice.
    if (mClosed) return;
    doDateSelected(std::nullopt);
}

// ===== keys

void TamrinDatePicker::HandleKeyDown(const QString& key) {
    if (mClosed) return;
    const char16_t code = key.isEmpty() ? 0 : key.at(0).unicode();
    switch (pickerKeyAction(code)) {
    case PickerKeyAction::Deliver:
        doDateSelected(SelectedDate());
        break;
    case PickerKeyAction::Cancel:
        doDateSelected(std::nullopt);
        break;
    case PickerKeyAction::Step:
        // Browsing moves the shown date only; the cell is left alone.
        set_SelectedDate(SelectedDate().addDays(pickerStepDays(code)));
        break;
    case PickerKeyAction::Digit:
        // Digits past a full entry change nothing, so the buffer stops there.
        if (keyPressBuffer.size() <= kDigitEntryLength) keyPressBuffer += QChar(code);
        if (keyPressBuffer.size() <= kDigitEntryLength) {
            const QDateTime shown = SelectedDate();
            const QDate typed = digitEntryDate(keyPressBuffer, shown.date());
            if (keyPressBuffer.size() == 2 || keyPressBuffer.size() == 4 ||
                keyPressBuffer.size() == kDigitEntryLength)
                set_SelectedDate(QDateTime(typed, shown.time()));
        }
        break;
    case PickerKeyAction::Other:
        break;
    }
    if (!mClosed && KeyPressResetTimer) KeyPressResetTimer->set_Mode(TimerTMN::kModeSingle);
}

void TamrinDatePicker::handleKeyPressReset(TimerTMN* /*timer*/) {
    keyPressBuffer.clear();
}

bool TamrinDatePicker::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        const QString key = TamrinCanvas::kitKeyText(k->key(), k->text());
        if (key.isEmpty()) return false;
        guarded([this, &key] { HandleKeyDown(key); });
        return true;
    }
    if (event->type() == QEvent::ChildAdded) {
        // Parts the calendar makes later (its year editor) are filtered too.
        if (QObject* child = static_cast<QChildEvent*>(event)->child(); child->isWidgetType())
            filterKeysOf(child);
    }
    if (event->type() == QEvent::Hide && watched == mPopup.data())
        guarded([this] { popupHidden(); });
    return QObject::eventFilter(watched, event);
}

} // namespace TamrinDataView
