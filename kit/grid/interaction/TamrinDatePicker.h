// TamrinDatePicker: a calendar that opens in a pop-up under a point of any
// control, chooses one date within an optional earliest and latest date, and
// calls a delegate back with the chosen date, or with none when it closes
// without a choice; 300 ms after a choice it goes away. Keys: arrows move the
// shown date by a day or a week, Return, Enter and Space choose it, Escape
// cancels, digits type month, day and year. The grid's side (which cell, the
// limits, writing the value) is the engine's; the key rules are
// DatePickerRules.h. Main thread only.
#pragma once

#include "kit/foundation/TimerTMN.h"

#include <QCalendarWidget>
#include <QDateTime>
#include <QFrame>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

class QWidget;

namespace TamrinDataView {

class TamrinDatePicker : public QObject {
    Q_OBJECT

public:
    // The control the picker was opened for, and the chosen date in local
    // time (none: closed without a choice). It may be called with none after
    // a date (the pop-up closing after the choice) and must accept that.
    using DateSelectedDelegate = std::function<void(QWidget* control, std::optional<QDateTime>)>;

    // Opens a picker for parent with its pop-up under the point (x + width / 2,
    // y) of parent (top-left coordinates), or, with no room below, above the
    // anchor strip that reaches height points up from there; showing date
    // (now when none), and makes it CurrentPicker. An open picker stays open:
    // callers Cancel first. flag is accepted and does nothing. Answers the
    // new picker (owned by the shared table of open pickers until it closes).
    static TamrinDatePicker* SelectDate(std::optional<QDateTime> date,
                                        DateSelectedDelegate delegate, QWidget* parent,
                                        std::int64_t x, std::int64_t y, std::int64_t width,
                                        std::int64_t height, std::optional<QDateTime> minimum,
                                        std::optional<QDateTime> maximum, bool flag);
    // Closes CurrentPicker at once; calls no delegate itself.
    static void Cancel();
    // The picker opened last, until it closes; null otherwise.
    static TamrinDatePicker* CurrentPicker();
    // Pickers whose pop-up has not been closed by their close action.
    static std::size_t OpenPickerCount();

    ~TamrinDatePicker() override;

    // One key press (the kit's key string); keys reach it from the
    // pop-up's own keyboard grab as well as from the grid.
    void HandleKeyDown(const QString& key);
    // The control the picker was opened for; null once it is gone.
    QWidget* Parent() const { return parentControl.data(); }
    // The date shown, at the time of day of the date it was given.
    QDateTime SelectedDate() const;
    // Shows value (kept within the limits); remembered as LastSelectedDate.
    void set_SelectedDate(const QDateTime& value);

    // Hands a result to the delegate (when the control still exists) and
    // starts the close timer.
    void doDateSelected(std::optional<QDateTime> date);
    // The close action: leaves CurrentPicker (if it is this one), hides the
    // pop-up and leaves the table of open pickers. Idempotent.
    void SelectionCloseTimer_action();
    // The reset timer's action: the digit buffer starts again.
    void handleKeyPressReset(TimerTMN* timer);

    // ----- state (read by tests and the grid)
    QString keyPressBuffer;
    std::unique_ptr<TimerTMN> KeyPressResetTimer; // 1000 ms, restarted after every key
    QTimer SelectionCloseTimer;                   // 300 ms after a result
    QDateTime LastSelectedDate;
    QCalendarWidget* calendar() const { return mCalendar.data(); }
    QFrame* popup() const { return mPopup.data(); }

    // Periods of the two timers.
    static constexpr int kKeyPressResetMs = 1000;
    static constexpr int kSelectionCloseMs = 300;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TamrinDatePicker(std::optional<QDateTime> date, DateSelectedDelegate delegate, QWidget* parent,
                     std::int64_t x, std::int64_t y, std::int64_t width,
                     std::optional<QDateTime> minimum, std::optional<QDateTime> maximum);
    void show(std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height);
    void filterKeysOf(QObject* object);
    void popupHidden(); // the pop-up went away without the close action: none chosen

    DateSelectedDelegate mDelegate;
    QPointer<QWidget> parentControl;
    std::optional<QDateTime> workingDate; // the date SelectDate was given
    QTime mTimeOfDay;                     // kept through calendar-only choices
    // A top-level pop-up of its own, not a child of parent, so that the
    // parent's destruction never runs the picker's handlers half-way.
    QPointer<QFrame> mPopup;
    QPointer<QCalendarWidget> mCalendar; // inside mPopup
    bool mClosed = false;                // the close action ran

    // The pickers whose pop-up is open, which own them, and the one opened last.
    static std::unordered_map<TamrinDatePicker*, std::unique_ptr<TamrinDatePicker>>& delegateRefs();
    static QPointer<TamrinDatePicker> sCurrentPicker;
};

} // namespace TamrinDataView
