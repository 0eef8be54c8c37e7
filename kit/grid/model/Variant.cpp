// Conversions and comparison of the grid's typed value, and the 1904 date epoch.
// Display texts of cells (formats, dates, pop-ups) are made by the data source.
#include "kit/grid/model/Variant.h"

#include "platform/core/numeric.h"

#include <QLocale>
#include <charconv>
#include <cmath>

namespace TamrinDataView {

namespace {

// Beyond this a date is not a calendar date any more (about 3 million years).
constexpr double kMaxDateSeconds = 1e14;

// The overload of to_chars for F picks the fewest digits that read back as the same F, so a float
// 0.1 gives "0.1"; widened to double first it would give "0.10000000149011612". The 64 bytes hold
// the longest shortest form of a double.
template <typename F> QString shortestText(F value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, int(result.ptr - buffer));
}

std::optional<double> parseNumber(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    bool ok = false;
    // The user's locale goes first, so "1,5" reads as 1.5 where the comma is the decimal
    // separator. The C locale is tried only when that fails.
    double value = QLocale().toDouble(trimmed, &ok);
    if (!ok) value = QLocale::c().toDouble(trimmed, &ok);
    // QLocale also reads words such as "inf" and "nan"; the finite test turns them away, so a text
    // never becomes a number that is not finite.
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

} // namespace

Variant Variant::fromCurrency(double value) {
    // Rounds to the nearest ten-thousandth instead of cutting: 1.23456 becomes 12345.6, then 12346
    // units, which toText() shows as "1.2346".
    return fromCurrencyUnits(imvaro::toInt64Saturating(std::round(value * kCurrencyUnitsPerWhole)));
}

Variant Variant::fromCurrencyUnits(std::int64_t tenThousandths) {
    Variant v;
    v.mValue = CurrencyUnits{tenThousandths};
    return v;
}

Variant Variant::fromDate(double secondsSince1904) {
    Variant v;
    // The wrapper struct selects the Date alternative. A bare double would be stored as kind
    // Double and lose the fact that it is a date.
    v.mValue = DateSeconds{secondsSince1904};
    return v;
}

Variant Variant::fromColor(imvaro::ColorValue color) {
    Variant v;
    v.mValue = ColorBox{color};
    return v;
}

bool Variant::isNumber() const {
    switch (kind()) {
    case Kind::Int32:
    case Kind::Int64:
    case Kind::Single:
    case Kind::Double:
    case Kind::Currency:
        return true;
    default:
        return false;
    }
}

// The codes are not the positions in Kind, so a cast cannot replace this switch: Boolean is
// position 1 but code 11, Color 9 but 16, and Object 10 but 9.
std::int64_t Variant::VarType() const {
    switch (kind()) {
    case Kind::Nil:
        return kTypeNil;
    case Kind::Boolean:
        return kTypeBoolean;
    case Kind::Int32:
        return kTypeInt32;
    case Kind::Int64:
        return kTypeInt64;
    case Kind::Single:
        return kTypeSingle;
    case Kind::Double:
        return kTypeDouble;
    case Kind::Currency:
        return kTypeCurrency;
    case Kind::Date:
        return kTypeDate;
    case Kind::String:
        return kTypeString;
    case Kind::Color:
        return kTypeColor;
    case Kind::Object:
        return kTypeObject;
    }
    return kTypeNil;
}

std::optional<double> Variant::toDouble() const {
    switch (kind()) {
    case Kind::Boolean:
        return std::get<bool>(mValue) ? 1.0 : 0.0;
    case Kind::Int32:
        return double(std::get<std::int32_t>(mValue));
    case Kind::Int64:
        return double(std::get<std::int64_t>(mValue));
    case Kind::Single:
        return double(std::get<float>(mValue));
    case Kind::Double:
        return std::get<double>(mValue);
    case Kind::Currency:
        // The units are cast before the division, so the decimals survive: 12346 units give
        // 1.2346.
        return double(std::get<CurrencyUnits>(mValue).units) / kCurrencyUnitsPerWhole;
    case Kind::Date:
        return std::get<DateSeconds>(mValue).seconds;
    case Kind::Color:
        return double(std::get<ColorBox>(mValue).color);
    case Kind::String:
        return parseNumber(std::get<QString>(mValue));
    case Kind::Nil:
    case Kind::Object:
        break;
    }
    return std::nullopt;
}

std::optional<std::int64_t> Variant::toInt64() const {
    switch (kind()) {
    case Kind::Boolean:
        return std::get<bool>(mValue) ? 1 : 0;
    case Kind::Int32:
        return std::get<std::int32_t>(mValue);
    case Kind::Int64:
        return std::get<std::int64_t>(mValue);
    case Kind::Currency:
        // Integer division drops the decimals toward zero, so 19999 units give 1 and -19999 units
        // give -1.
        return std::get<CurrencyUnits>(mValue).units / kCurrencyUnitsPerWhole;
    case Kind::Color:
        return std::int64_t(std::get<ColorBox>(mValue).color);
    case Kind::String: {
        bool ok = false;
        const qlonglong whole = std::get<QString>(mValue).trimmed().toLongLong(&ok);
        if (ok) return whole;
        [[fallthrough]];
    }
    case Kind::Single:
    case Kind::Double:
    case Kind::Date: {
        const std::optional<double> number = toDouble();
        // A stored Single, Double or Date may be NaN, which has no integer to stand for it; the
        // caller gets nothing instead of an arbitrary number.
        if (!number || std::isnan(*number)) return std::nullopt;
        return imvaro::toInt64Saturating(*number);
    }
    case Kind::Nil:
    case Kind::Object:
        break;
    }
    return std::nullopt;
}

std::optional<QString> Variant::toText() const {
    switch (kind()) {
    case Kind::Nil:
        // An empty text, not nullopt, tells nil from an object here. toString() turns both into
        // "", so callers that need the difference must use toText().
        return QString();
    case Kind::Boolean:
        return QString::fromLatin1(std::get<bool>(mValue) ? "True" : "False");
    case Kind::Int32:
        return QString::number(std::get<std::int32_t>(mValue));
    case Kind::Int64:
        return QString::number(qlonglong(std::get<std::int64_t>(mValue)));
    case Kind::Single:
        return shortestText(std::get<float>(mValue));
    case Kind::Double:
        return shortestText(std::get<double>(mValue));
    case Kind::Currency: {
        const std::int64_t units = std::get<CurrencyUnits>(mValue).units;
        // Whole part, then up to four decimals without trailing zeros.
        const bool negative = units < 0;
        // Negating in unsigned arithmetic keeps the lowest 64-bit value in range; its magnitude
        // does not fit a signed 64-bit integer.
        const std::uint64_t magnitude = negative ? 0 - std::uint64_t(units) : std::uint64_t(units);
        QString text = QString::number(qulonglong(magnitude / kCurrencyUnitsPerWhole));
        std::uint64_t fraction = magnitude % kCurrencyUnitsPerWhole;
        if (fraction != 0) {
            // Padding to four digits keeps the place of the decimals: 10500 units leave the
            // fraction 500, which becomes "0500", then "05", and the text is "1.05". The loop ends
            // because a nonzero fraction has a digit other than 0.
            QString decimals = QString::number(qulonglong(fraction)).rightJustified(4, u'0');
            while (decimals.endsWith(u'0'))
                decimals.chop(1);
            text += u'.' + decimals;
        }
        // The sign is kept apart from the whole part, which is 0 for small amounts: -5000 units
        // must give "-0.5".
        return negative ? u'-' + text : text;
    }
    case Kind::Date: {
        const auto when = dateTimeFrom1904Seconds(std::get<DateSeconds>(mValue).seconds);
        if (!when) return std::nullopt;
        return when->toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    case Kind::String:
        return std::get<QString>(mValue);
    case Kind::Color:
        // Only the digits are upper-cased and padded, not the prefix: 255 gives "&h000000FF".
        return QStringLiteral("&h") + QString::number(std::get<ColorBox>(mValue).color, 16)
                                          .toUpper()
                                          .rightJustified(8, u'0');
    case Kind::Object:
        break;
    }
    return std::nullopt;
}

bool Variant::toBool() const {
    switch (kind()) {
    case Kind::Boolean:
        return std::get<bool>(mValue);
    case Kind::String: {
        const QString text = std::get<QString>(mValue).trimmed();
        // "true" is the only word that counts; other texts must read as a nonzero number. So "1"
        // is true, while "0", "yes" and "" are false.
        if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
        const std::optional<double> number = parseNumber(text);
        return number && *number != 0.0;
    }
    case Kind::Nil:
    case Kind::Object:
        return false;
    default: {
        const std::optional<double> number = toDouble();
        return number && *number != 0.0;
    }
    }
}

bool Variant::operator==(const Variant& other) const {
    // Mixed number kinds are settled before the kind test below, which would call them different.
    // 15000 currency units equal the double 1.5 this way.
    if (isNumber() && other.isNumber() && kind() != other.kind()) {
        // Integers compare exactly; anything else by value as a double.
        const bool integers = (kind() == Kind::Int32 || kind() == Kind::Int64) &&
                              (other.kind() == Kind::Int32 || other.kind() == Kind::Int64);
        if (integers) return *toInt64() == *other.toInt64();
        return *toDouble() == *other.toDouble();
    }
    // No conversion happens past this point: the text "1", Boolean true and Int32 1 all differ,
    // and nil differs from "".
    if (kind() != other.kind()) return false;
    switch (kind()) {
    case Kind::Nil:
        return true;
    case Kind::Boolean:
        return std::get<bool>(mValue) == std::get<bool>(other.mValue);
    case Kind::Int32:
        return std::get<std::int32_t>(mValue) == std::get<std::int32_t>(other.mValue);
    case Kind::Int64:
        return std::get<std::int64_t>(mValue) == std::get<std::int64_t>(other.mValue);
    case Kind::Single:
        return std::get<float>(mValue) == std::get<float>(other.mValue);
    // Plain floating-point comparison, so a value holding NaN does not equal even its own copy.
    // Single and Date behave alike.
    case Kind::Double:
        return std::get<double>(mValue) == std::get<double>(other.mValue);
    case Kind::Currency:
        return std::get<CurrencyUnits>(mValue).units == std::get<CurrencyUnits>(other.mValue).units;
    case Kind::Date:
        return std::get<DateSeconds>(mValue).seconds == std::get<DateSeconds>(other.mValue).seconds;
    case Kind::String:
        return std::get<QString>(mValue) == std::get<QString>(other.mValue);
    case Kind::Color:
        return std::get<ColorBox>(mValue).color == std::get<ColorBox>(other.mValue).color;
    case Kind::Object:
        return std::get<ObjectRef>(mValue).object == std::get<ObjectRef>(other.mValue).object;
    }
    return false;
}

QDate dateEpoch1904() {
    return QDate(1904, 1, 1);
}

std::optional<QDateTime> dateTimeFrom1904Seconds(double seconds) {
    // The limit also keeps the day count small enough for the date arithmetic below.
    if (!std::isfinite(seconds) || std::fabs(seconds) > kMaxDateSeconds) return std::nullopt;
    // Rounding down keeps the rest within the day for dates before 1904: -1 second gives day -1
    // and rest 86399, thus 1903-12-31 23:59:59. Truncation would give day 0 and a negative rest,
    // which QTime wraps to the end of the wrong day.
    const double days = std::floor(seconds / kSecondsPerDay);
    const double rest = seconds - days * kSecondsPerDay;
    const QDate date = dateEpoch1904().addDays(imvaro::toInt64Saturating(days));
    const QTime time = QTime(0, 0).addSecs(imvaro::toIntSaturating(rest));
    return QDateTime(date, time);
}

double secondsSince1904(const QDateTime& local) {
    // Days and time of day are counted apart, not as elapsed time, so a day with a clock change
    // still counts 86,400 seconds and dateTimeFrom1904Seconds() finds the same wall-clock time
    // again. Milliseconds are dropped.
    const double days = double(dateEpoch1904().daysTo(local.date()));
    return days * kSecondsPerDay + double(QTime(0, 0).secsTo(local.time()));
}

} // namespace TamrinDataView
