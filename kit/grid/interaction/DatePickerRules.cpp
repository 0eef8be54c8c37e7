// The date picker's keyboard rules (see DatePickerRules.h).
#include "kit/grid/interaction/DatePickerRules.h"

#include "kit/canvas/CanvasInputRules.h"

#include <algorithm>

namespace TamrinDataView {

namespace {

constexpr char16_t kSpace = u' ';
constexpr char16_t kLineFeed = 10;
constexpr std::int64_t kDaysPerWeek = 7;

// The number the characters from..from+count of buffer spell; -1 when they
// are not all digits.
int digitsAt(const QString& buffer, int from, int count) {
    int value = 0;
    for (int i = from; i < from + count; ++i) {
        const char16_t c = buffer.at(i).unicode();
        if (c < u'0' || c > u'9') return -1;
        value = value * 10 + int(c - u'0');
    }
    return value;
}

// year, month, day with the day cut to the month's end.
QDate clampedDate(int year, int month, int day) {
    const int last = QDate(year, month, 1).daysInMonth();
    return QDate(year, month, std::min(day, last));
}

} // namespace

PickerKeyAction pickerKeyAction(char16_t code) {
    using namespace TamrinCanvas;
    switch (code) {
    case kKeyEnter:
    case kLineFeed:
    case kKeyReturn:
    case kSpace:
        return PickerKeyAction::Deliver;
    case kKeyEscape:
        return PickerKeyAction::Cancel;
    case kKeyLeft:
    case kKeyRight:
    case kKeyUp:
    case kKeyDown:
        return PickerKeyAction::Step;
    default:
        break;
    }
    if (code >= u'0' && code <= u'9') return PickerKeyAction::Digit;
    return PickerKeyAction::Other;
}

std::int64_t pickerStepDays(char16_t code) {
    using namespace TamrinCanvas;
    switch (code) {
    case kKeyLeft:
        return -1;
    case kKeyRight:
        return 1;
    case kKeyUp:
        return -kDaysPerWeek;
    case kKeyDown:
        return kDaysPerWeek;
    default:
        return 0;
    }
}

QDate digitEntryDate(const QString& buffer, const QDate& shown) {
    if (!shown.isValid()) return shown;
    const qsizetype length = buffer.size();
    if (length != 2 && length != 4 && length != kDigitEntryLength) return shown;
    int year = shown.year();
    int month = shown.month();
    int day = shown.day();
    if (const int m = digitsAt(buffer, 0, 2); m >= 1 && m <= 12) month = m;
    if (length >= 4)
        if (const int d = digitsAt(buffer, 2, 2); d >= 1 && d <= 31) day = d;
    if (length == kDigitEntryLength)
        if (const int y = digitsAt(buffer, 4, 4); y > 0) year = y;
    // Cut to the month's end only now, so that 0229 then 2024 is a leap day.
    return clampedDate(year, month, day);
}

} // namespace TamrinDataView
