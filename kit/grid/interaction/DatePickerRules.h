// The date picker's keyboard rules as free functions: what a key does, how
// far an arrow moves the date, and the date a run of typed digits names
// (month, day, year: MMDDYYYY). No widget here; TamrinDatePicker applies them.
#pragma once

#include <QDate>
#include <QString>
#include <cstdint>

namespace TamrinDataView {

enum class PickerKeyAction {
    Deliver, // Return, Enter, line feed, Space: the shown date is chosen
    Cancel,  // Escape: closed without a choice
    Step,    // an arrow: the shown date moves (pickerStepDays)
    Digit,   // 0 to 9: digit entry
    Other,   // nothing but the reset of the digit buffer's pause
};

// By the character code of the key's first character (the kit's key codes:
// 28 to 31 are the arrows).
PickerKeyAction pickerKeyAction(char16_t code);

// Days an arrow moves the shown date: left -1, right +1, up -7, down +7; 0
// for any other key. Calendar days, so a change of daylight-saving time
// moves no date by an hour.
std::int64_t pickerStepDays(char16_t code);

// The longest digit entry that still changes the date; more digits are kept
// but do nothing.
inline constexpr int kDigitEntryLength = 8;

// The shown date after the digits typed so far (the whole buffer, the last
// digit included): two digits set the month, four the month then the day,
// eight the month, the day, then the year. A month outside 1 to 12 or a day
// outside 1 to 31 is left as it was; a day beyond the month's end becomes
// its last day (2, 31 in a leap year gives 29 February); the year 0 does
// not exist and is refused. Other lengths change nothing. An invalid shown
// date is given back as it is.
QDate digitEntryDate(const QString& buffer, const QDate& shown);

} // namespace TamrinDataView
