// Parsing and serialising the grid's XML documents, the text forms of typed
// values and the strict reading of numbers from documents. Which elements a
// document holds is the data source's business, not this file's.
#include "kit/grid/model/GridXml.h"

#include "platform/core/parse.h"

#include <QDate>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace TamrinDataView::Internal {

namespace {

// Dates written as calendar text stay within four-digit years.
constexpr int kFirstCalendarYear = 1;
// calendarText keeps to this range because a fifth year digit would not fit the fixed pattern
// calendarSeconds reads back.
constexpr int kLastCalendarYear = 9999;
constexpr std::int64_t kSecondsPerHour = 3600;
constexpr std::int64_t kSecondsPerMinute = 60;
constexpr int kCurrencyDecimals = 4;
// Half a unit in the last place of FLT_MAX: decimal texts below FLT_MAX plus
// this still round to FLT_MAX, not to infinity.
constexpr double kFloatMaxRoundingLimit = double(std::numeric_limits<float>::max()) + 0x1p103;

const char* const kBase64Attribute = "Base64";
const char* const kTrue = "True";

// std::to_chars without a precision gives the fewest digits that read back to the same F, so the
// type matters: 0.1f becomes "0.1" as a float but "0.10000000149011612" once widened to double.
template <typename F> QString shortestText(F value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, int(result.ptr - buffer));
}

// These are the four characters XML itself counts as white space; a no-break space, for one, is
// not trimmed and makes a number invalid.
bool isBlank(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// The result points into the caller's characters, so it must not outlive them. A text of blanks
// only gives an empty view.
QStringView trimmedView(QStringView text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

// The shape of a decimal number that fills the whole (trimmed) text.
struct DecimalShape {
    bool valid = false;
    bool plainInteger = false; // no point, no exponent
    bool hasExponent = false;
    // Counts the digits written, trailing zeros included, so "1.50000" has five and takes the
    // rounding path in currencyUnits.
    qsizetype fractionDigits = 0;
};

// Scans once from left to right: sign, digits, point and digits, exponent. Only ASCII digits
// count, and every failure returns a default shape, whose valid is false.
DecimalShape decimalShape(QStringView text) {
    const qsizetype n = text.size();
    qsizetype i = 0;
    // Moves i past a run of digits and returns its length, which may be zero; the callers decide
    // whether an empty run is allowed.
    auto digits = [&] {
        const qsizetype start = i;
        while (i < n && text[i] >= u'0' && text[i] <= u'9')
            ++i;
        return i - start;
    };
    DecimalShape shape;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) ++i;
    const qsizetype whole = digits();
    bool point = false;
    if (i < n && text[i] == u'.') {
        point = true;
        ++i;
        shape.fractionDigits = digits();
    }
    // One side of the point may be empty, so "5." and ".5" pass, while ".", "-" and the empty text
    // do not.
    if (whole == 0 && shape.fractionDigits == 0) return {};
    bool exponent = false;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        exponent = true;
        ++i;
        if (i < n && (text[i] == u'+' || text[i] == u'-')) ++i;
        // An exponent mark needs digits after it: "1e" and "1e+" are refused as a whole instead of
        // being read as 1.
        if (digits() == 0) return {};
    }
    // Anything left over, as in "12x" or "1 2", means the number does not fill the text.
    if (i != n) return {};
    shape.valid = true;
    shape.plainInteger = !point && !exponent;
    shape.hasExponent = exponent;
    return shape;
}

// The value of a whole decimal text, finite, or nothing.
std::optional<double> finiteNumber(QStringView text) {
    const QStringView number = trimmedView(text);
    // The shape is checked first so that a text that merely starts with a number never reaches the
    // parser.
    if (!decimalShape(number).valid) return std::nullopt;
    const double value = imvaro::parseLeadingNumber(number);
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

// A real number's text: a decimal, or one of the forms the writer gives the
// values that have no decimal ("INF", "-INF", "NaN", in any case).
std::optional<double> realNumber(QStringView text) {
    // The special words are tried before the decimal reading, because decimalShape would refuse
    // their letters.
    const QStringView word = trimmedView(text);
    auto is = [&](const char* form) {
        return word.compare(QLatin1String(form), Qt::CaseInsensitive) == 0;
    };
    if (is("INF") || is("+INF")) return std::numeric_limits<double>::infinity();
    if (is("-INF")) return -std::numeric_limits<double>::infinity();
    if (is("NaN")) return std::numeric_limits<double>::quiet_NaN();
    return finiteNumber(word);
}

// Expects a value already known not to be finite; a finite one would come out as "INF" or "-INF"
// by its sign.
QString nonFiniteText(double value) {
    if (std::isnan(value)) return QStringLiteral("NaN");
    return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
}

// Returns the amount in ten-thousandths. "12.5" has whole part 12, then the digits 5, 0, 0, 0 are
// appended, giving 125000. Only texts with an exponent or more than four decimals go through
// double and are rounded.
std::optional<std::int64_t> currencyUnits(QStringView text) {
    const QStringView number = trimmedView(text);
    const DecimalShape shape = decimalShape(number);
    if (!shape.valid) return std::nullopt;
    if (shape.hasExponent || shape.fractionDigits > kCurrencyDecimals) {
        const std::optional<double> value = finiteNumber(number);
        if (!value) return std::nullopt;
        // std::round takes halves away from zero. "1.23456" becomes about 12345.6 and so 12346
        // units.
        const double units = std::round(*value * double(Variant::kCurrencyUnitsPerWhole));
        // 2^63 itself is out of range; anything below it converts exactly.
        if (!(std::fabs(units) < 0x1p63)) return std::nullopt;
        return std::int64_t(units);
    }
    // Whole part and up to four decimals, as one integer of units, exactly.
    const qsizetype point = number.indexOf(u'.');
    const QStringView whole = point < 0 ? number : number.left(point);
    const QStringView fraction = point < 0 ? QStringView() : number.mid(point + 1);
    // The sign is kept apart from the digits because a whole part of "-0" would lose it: "-0.5"
    // collects 5000 and only the return turns it into -5000.
    const bool negative = number.startsWith(u'-');
    std::int64_t units = 0;
    for (const QChar c : whole) {
        if (c == u'+' || c == u'-') continue;
        // The checked arithmetic makes an amount too large for 64 bits give nothing; plain signed
        // arithmetic would be undefined on overflow.
        if (__builtin_mul_overflow(units, 10, &units) ||
            __builtin_add_overflow(units, std::int64_t(c.unicode() - u'0'), &units))
            return std::nullopt;
    }
    // Always runs four times, with zeros for decimals that are not written, so the scale is the
    // same for "7", "7.5" and "7.2500".
    for (qsizetype k = 0; k < kCurrencyDecimals; ++k) {
        const std::int64_t digit = k < fraction.size() ? fraction[k].unicode() - u'0' : 0;
        if (__builtin_mul_overflow(units, 10, &units) ||
            __builtin_add_overflow(units, digit, &units))
            return std::nullopt;
    }
    return negative ? -units : units;
}

// "yyyy-MM-dd HH:mm:ss" as seconds since 1904-01-01 00:00:00 wall-clock.
// Worked out by hand, never through QDateTime, so no time zone or daylight
// saving rule can shift a written moment.
std::optional<double> calendarSeconds(QStringView text) {
    const QStringView t = trimmedView(text);
    static constexpr char kPattern[] = "dddd-dd-dd dd:dd:dd";
    // The sizeof counts the closing NUL, hence the minus one. With the length fixed here, the loop
    // below can index the pattern and the text with the same i.
    if (t.size() != qsizetype(sizeof kPattern - 1)) return std::nullopt;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const bool digit = t[i] >= u'0' && t[i] <= u'9';
        if (kPattern[i] == 'd' ? !digit : t[i] != QChar(kPattern[i])) return std::nullopt;
    }
    // Needs no check of its own: the pattern loop has already proved that each position read here
    // is an ASCII digit.
    auto field = [&](qsizetype at, qsizetype length) {
        int value = 0;
        for (qsizetype i = at; i < at + length; ++i)
            value = value * 10 + (t[i].unicode() - u'0');
        return value;
    };
    const QDate date(field(0, 4), field(5, 2), field(8, 2));
    const int hours = field(11, 2), minutes = field(14, 2), seconds = field(17, 2);
    // QDate refuses days such as 30 February and the year 0. The time must be a real clock time,
    // so 24:00:00 and a leap second of 60 are refused too.
    if (!date.isValid() || hours > 23 || minutes > 59 || seconds > 59) return std::nullopt;
    // Negative for dates before 1904, and the time of day is still added forwards: 1903-12-31
    // 23:00:00 is minus one day plus 82800 seconds, which is -3600.
    const std::int64_t days = dateEpoch1904().daysTo(date);
    return double(days * std::int64_t(kSecondsPerDay) + hours * kSecondsPerHour +
                  minutes * kSecondsPerMinute + seconds);
}

std::optional<QString> calendarText(double seconds) {
    // Whole seconds only: anything finer is written as a number.
    if (seconds != std::floor(seconds) || std::fabs(seconds) > 1e13) return std::nullopt;
    const auto total = std::int64_t(seconds);
    const std::int64_t perDay = std::int64_t(kSecondsPerDay);
    std::int64_t days = total / perDay;
    std::int64_t rest = total % perDay;
    // Integer division truncates toward zero, so a moment before 1904 leaves a negative rest. For
    // -3600 the division gives day 0 and rest -3600; this step makes it day -1 and rest 82800,
    // which is 1903-12-31 23:00:00.
    if (rest < 0) {
        rest += perDay;
        --days;
    }
    const QDate date = dateEpoch1904().addDays(days);
    if (!date.isValid() || date.year() < kFirstCalendarYear || date.year() > kLastCalendarYear)
        return std::nullopt;
    return QString::asprintf("%04d-%02d-%02d %02lld:%02lld:%02lld", date.year(), date.month(),
                             date.day(), qlonglong(rest / kSecondsPerHour),
                             qlonglong(rest % kSecondsPerHour / kSecondsPerMinute),
                             qlonglong(rest % kSecondsPerMinute));
}

std::optional<imvaro::ColorValue> colorFromText(QStringView text) {
    const QStringView t = trimmedView(text);
    // Ten characters at most means the "&h" prefix and one to eight hex digits, so no more than 32
    // bits are collected.
    if (t.size() < 3 || t.size() > 10 || t[0] != u'&' || (t[1] != u'h' && t[1] != u'H'))
        return std::nullopt;
    imvaro::ColorValue color = 0;
    for (const QChar c : t.mid(2)) {
        const int digit = (c >= u'0' && c <= u'9')   ? c.unicode() - u'0'
                          : (c >= u'a' && c <= u'f') ? c.unicode() - u'a' + 10
                          : (c >= u'A' && c <= u'F') ? c.unicode() - u'A' + 10
                                                     : -1;
        if (digit < 0) return std::nullopt;
        // Each digit moves the earlier ones up by four bits: "&hFF" gives 15, then 15 * 16 + 15 =
        // 255. Digits left out at the front count as zero.
        color = color << 4 | imvaro::ColorValue(digit);
    }
    return color;
}

// True for a NUL or a surrogate without its partner. setXmlText relies on this before it hands
// over a NUL-terminated UTF-8 string, which a NUL would cut short.
bool needsBase64(const QString& text) {
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c.unicode() == 0) return true;
        if (c.isHighSurrogate()) {
            if (i + 1 < n && text[i + 1].isLowSurrogate()) {
                // Steps over the low half of a proper pair; the check for lone low surrogates
                // would otherwise catch it.
                ++i;
                continue;
            }
            return true;
        }
        if (c.isLowSurrogate()) return true;
    }
    return false;
}

// The byte order is written out by hand, so it does not depend on the machine: "A" gives 41 00 in
// hex. xmlText puts the units together in the same order.
QByteArray utf16LittleEndian(const QString& text) {
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    for (const QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

// Collects what pugixml serialises. pugixml may deliver the document in several chunks, so write
// appends; the byte array is only referenced and must outlive the writer.
class ByteArrayWriter : public pugi::xml_writer {
public:
    explicit ByteArrayWriter(QByteArray& out)
        : mOut(out) {}
    void write(const void* data, std::size_t size) override {
        mOut.append(static_cast<const char*>(data), qsizetype(size));
    }

private:
    QByteArray& mOut;
};

} // namespace

// ---- Parsing and serialising ------------------------------------------------------------

XmlReadStatus parseGridXml(const QByteArray& text, pugi::xml_document& document,
                           const XmlLimits& limits) {
    // Cleared before the first check, so a refused text never leaves the previous document's nodes
    // behind.
    document.reset();
    if (text.size() > limits.maxBytes) return XmlReadStatus::TooLarge;
    // The documents are UTF-8, where a NUL byte is never part of XML; pugixml
    // would take it for the end of the text.
    if (text.contains('\0')) return XmlReadStatus::Malformed;
    // load_buffer works on its own copy, so text need not outlive the document.
    const pugi::xml_parse_result result = document.load_buffer(
        text.constData(), std::size_t(text.size()), kGridXmlParseFlags, pugi::encoding_utf8);
    if (!result) {
        // After an error pugixml keeps the nodes it had parsed so far; they are dropped so that no
        // caller sees half a document.
        document.reset();
        return XmlReadStatus::Malformed;
    }
    return XmlReadStatus::Read;
}

QByteArray gridXmlText(const pugi::xml_document& document) {
    QByteArray out;
    ByteArrayWriter writer(out);
    document.save(writer, "", pugi::format_raw, pugi::encoding_utf8);
    return out;
}

// ---- Typed value texts --------------------------------------------------------------

QString xmlTypeName(const Variant& value) {
    // These names must stay in step with the ones xmlValueFromText compares against, or a written
    // value reads back as nil.
    switch (value.kind()) {
    case Variant::Kind::Int32:
        return QStringLiteral("Integer");
    case Variant::Kind::Int64:
        return QStringLiteral("Int64");
    case Variant::Kind::Single:
        return QStringLiteral("Single");
    case Variant::Kind::Double:
        return QStringLiteral("Double");
    case Variant::Kind::Currency:
        return QStringLiteral("Currency");
    case Variant::Kind::Date:
        return QStringLiteral("Date");
    case Variant::Kind::String:
        return QStringLiteral("String");
    case Variant::Kind::Boolean:
        return QStringLiteral("Boolean");
    case Variant::Kind::Color:
        return QStringLiteral("Color");
    case Variant::Kind::Nil:
    case Variant::Kind::Object:
        break;
    }
    return QString();
}

std::optional<QString> xmlValueText(const Variant& value) {
    switch (value.kind()) {
    case Variant::Kind::Single:
    case Variant::Kind::Double: {
        const double number = *value.toDouble();
        if (!std::isfinite(number)) return nonFiniteText(number);
        // Narrowed back to float first, so the shortest text is that of the float and not the
        // longer one of its double.
        if (value.kind() == Variant::Kind::Single) return shortestText(float(number));
        return shortestText(number);
    }
    case Variant::Kind::Date: {
        const double seconds = *value.toDouble();
        if (!std::isfinite(seconds)) return std::nullopt;
        // Dates with a fraction of a second or outside the four-digit years fall through to a
        // plain number of seconds, which xmlValueFromText accepts as the second form.
        if (std::optional<QString> text = calendarText(seconds)) return text;
        return shortestText(seconds);
    }
    case Variant::Kind::Int32:
    case Variant::Kind::Int64:
    case Variant::Kind::Currency:
    case Variant::Kind::String:
    case Variant::Kind::Boolean:
    case Variant::Kind::Color:
        return value.toText();
    case Variant::Kind::Nil:
    case Variant::Kind::Object:
        break;
    }
    return std::nullopt;
}

Variant xmlValueFromText(const QString& typeName, const QString& text) {
    auto is = [&](const char* name) {
        return typeName.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
    };
    // Both names are read over the full 64-bit range, so the "Integer" name alone does not limit a
    // number to 32 bits.
    if (is("Integer") || is("Int64")) {
        const std::optional<std::int64_t> whole =
            xmlWholeNumber(text, std::numeric_limits<std::int64_t>::min(),
                           std::numeric_limits<std::int64_t>::max());
        return whole ? Variant(*whole) : Variant();
    }
    if (is("Single")) {
        const std::optional<double> number = realNumber(text);
        if (!number) return Variant();
        // Infinities and NaN leave here, because the range check below would turn them into nil.
        if (!std::isfinite(*number)) return Variant(float(*number));
        if (!(std::fabs(*number) < kFloatMaxRoundingLimit)) return Variant();
        // The shortest text of FLT_MAX, "3.4028235e+38", is slightly more than FLT_MAX when read
        // as a double. The clamp brings such values back to the limit before the conversion to
        // float.
        const double bounded = std::clamp(*number, -double(std::numeric_limits<float>::max()),
                                          double(std::numeric_limits<float>::max()));
        return Variant(float(bounded));
    }
    if (is("Double")) {
        const std::optional<double> number = realNumber(text);
        return number ? Variant(*number) : Variant();
    }
    if (is("Currency")) {
        const std::optional<std::int64_t> units = currencyUnits(text);
        return units ? Variant::fromCurrencyUnits(*units) : Variant();
    }
    if (is("Date")) {
        if (const std::optional<double> seconds = calendarSeconds(text))
            return Variant::fromDate(*seconds);
        // Uses finiteNumber and not realNumber, so "INF" or "NaN" as a date gives nil, just as
        // xmlValueText refuses to write one.
        const std::optional<double> seconds = finiteNumber(text);
        return seconds ? Variant::fromDate(*seconds) : Variant();
    }
    // Taken as it stands, without trimming: blanks are part of a string value.
    if (is("String")) return Variant(text);
    if (is("Boolean")) return Variant(Variant(text).toBool());
    if (is("Color")) {
        const std::optional<imvaro::ColorValue> color = colorFromText(text);
        return color ? Variant::fromColor(*color) : Variant();
    }
    return Variant();
}

// ---- Texts that XML cannot carry ------------------------------------------------------

void setXmlText(pugi::xml_node element, const QString& text) {
    // An empty text adds no child, and xmlText then returns nothing for the element, so a caller
    // has to treat that result as the empty text where the difference matters.
    if (text.isEmpty()) return;
    if (needsBase64(text)) {
        element.append_attribute(kBase64Attribute).set_value(kTrue);
        element.append_child(pugi::node_pcdata)
            .set_value(utf16LittleEndian(text).toBase64().constData());
        return;
    }
    element.append_child(pugi::node_pcdata).set_value(text.toUtf8().constData());
}

std::optional<QString> xmlText(const pugi::xml_node& element) {
    const pugi::xml_node first = element.first_child();
    // An element without children gives a null node, whose type is neither of these, so it ends
    // here too. Later siblings are not looked at.
    if (first.type() != pugi::node_pcdata && first.type() != pugi::node_cdata) return std::nullopt;
    const char* raw = first.value();
    // A missing attribute has the value "", so ordinary texts take this path. The comparison is
    // case-sensitive: "true" does not switch on decoding.
    if (std::strcmp(element.attribute(kBase64Attribute).value(), kTrue) != 0)
        return QString::fromUtf8(raw);
    QByteArray encoded(raw);
    // The strict decoding below stops at any character outside the Base64 alphabet, so line breaks
    // and blanks inside the text are removed first.
    encoded.replace(' ', QByteArray()).replace('\n', QByteArray()).replace('\r', QByteArray());
    encoded.replace('\t', QByteArray());
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(encoded, QByteArray::AbortOnBase64DecodingErrors);
    // Two bytes make one UTF-16 unit, so an odd count cannot be a whole text.
    if (!decoded || decoded.decoded.size() % 2 != 0) return std::nullopt;
    const QByteArray& bytes = decoded.decoded;
    QString text(bytes.size() / 2, Qt::Uninitialized);
    // Low byte first. The casts to an unsigned byte stop values from 0x80 up from being
    // sign-extended into the other half.
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = QChar(char16_t(std::uint8_t(bytes[2 * i]) | std::uint8_t(bytes[2 * i + 1]) << 8));
    return text;
}

// ---- Numbers in attributes ------------------------------------------------------------

std::optional<std::int64_t> xmlWholeNumber(QStringView text, std::int64_t lo, std::int64_t hi) {
    const QStringView number = trimmedView(text);
    const DecimalShape shape = decimalShape(number);
    if (!shape.valid) return std::nullopt;
    const double value = imvaro::parseLeadingNumber(number);
    // Checked as a double before any conversion to an integer.
    if (!std::isfinite(value) || std::trunc(value) < double(lo) || std::trunc(value) > double(hi))
        return std::nullopt;
    const std::int64_t whole = imvaro::parseWholeNumber(number);
    // A plain integer at the very edge of 64 bits may have saturated: only
    // the exact numeral of the limit is the limit.
    if (shape.plainInteger && (whole == std::numeric_limits<std::int64_t>::max() ||
                               whole == std::numeric_limits<std::int64_t>::min())) {
        // Brings the numeral to the form QString::number gives, without plus sign or leading
        // zeros. "+09223372036854775807" then matches the limit, while "9223372036854775808"
        // differs from it and is refused.
        QString digits = number.toString();
        if (digits.startsWith(u'+')) digits.remove(0, 1);
        const bool negative = digits.startsWith(u'-');
        if (negative) digits.remove(0, 1);
        while (digits.size() > 1 && digits.startsWith(u'0'))
            digits.remove(0, 1);
        if ((negative ? u'-' + digits : digits) != QString::number(qlonglong(whole)))
            return std::nullopt;
    }
    // Compared again as integers, because bounds beyond 2^53 may have been rounded in the
    // comparison as doubles.
    if (whole < lo || whole > hi) return std::nullopt;
    return whole;
}

bool isXmlName(const QString& text) {
    if (text.isEmpty()) return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // Digits, hyphens and points are allowed only after the first character: "a-2" passes,
        // "2a" does not. A colon is refused everywhere, so no name can carry a namespace prefix.
        const bool ok =
            c.isLetter() || c == u'_' || (i > 0 && (c.isDigit() || c == u'-' || c == u'.'));
        if (!ok || c.isSurrogate()) return false;
    }
    return true;
}

} // namespace TamrinDataView::Internal
