// The one number parser: a hand-written scan of the decimal grammar, then
// std::from_chars for the value (locale-free, no exceptions, no errno).
#include "platform/core/parse.h"

#include "platform/core/numeric.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string>

namespace imvaro {

namespace {

bool isDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}
bool isBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// Where the parts of the leading number lie in the text; all empty when the
// text does not begin with one.
struct NumberSpan {
    qsizetype begin = 0; // at the sign or the first digit
    qsizetype end = 0;   // one past the last character of the number
    bool negative = false;
    qsizetype integerBegin = 0; // the digits before the point
    qsizetype integerEnd = 0;
    bool hasFractionOrExponent = false;
    bool valid = false;
};

NumberSpan scanNumber(QStringView text) {
    NumberSpan span;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && isBlank(text[i].unicode()))
        ++i;
    span.begin = i;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        span.negative = text[i] == u'-';
        ++i;
    }
    span.integerBegin = i;
    while (i < n && isDigit(text[i].unicode()))
        ++i;
    span.integerEnd = i;
    qsizetype fractionDigits = 0;
    if (i < n && text[i] == u'.') {
        qsizetype j = i + 1;
        while (j < n && isDigit(text[j].unicode()))
            ++j;
        fractionDigits = j - i - 1;
        // "5." is the number 5; a lone "." is no number at all.
        if (fractionDigits > 0 || span.integerEnd > span.integerBegin) {
            i = j;
            span.hasFractionOrExponent = fractionDigits > 0;
        }
    }
    if (span.integerEnd == span.integerBegin && fractionDigits == 0) return {};
    // An exponent counts only with at least one digit: "3e" is 3.
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype j = i + 1;
        if (j < n && (text[j] == u'+' || text[j] == u'-')) ++j;
        const qsizetype digitsBegin = j;
        while (j < n && isDigit(text[j].unicode()))
            ++j;
        if (j > digitsBegin) {
            i = j;
            span.hasFractionOrExponent = true;
        }
    }
    span.end = i;
    span.valid = true;
    return span;
}

// The scanned characters are all ASCII, so narrowing them is exact.
std::string narrow(QStringView text, qsizetype begin, qsizetype end) {
    std::string out;
    out.reserve(std::size_t(end - begin));
    for (qsizetype i = begin; i < end; ++i)
        out.push_back(char(text[i].unicode()));
    return out;
}

// The digits before the point, exactly, saturating beyond 64 bits.
std::int64_t exactInteger(QStringView text, const NumberSpan& span) {
    constexpr std::uint64_t kPositiveLimit =
        std::uint64_t(std::numeric_limits<std::int64_t>::max());
    const std::uint64_t limit = span.negative ? kPositiveLimit + 1 : kPositiveLimit;
    std::uint64_t magnitude = 0;
    for (qsizetype i = span.integerBegin; i < span.integerEnd; ++i) {
        const std::uint64_t digit = std::uint64_t(text[i].unicode() - u'0');
        if (magnitude > (limit - digit) / 10) {
            magnitude = limit;
            break;
        }
        magnitude = magnitude * 10 + digit;
    }
    if (!span.negative) return std::int64_t(magnitude);
    return magnitude == kPositiveLimit + 1 ? std::numeric_limits<std::int64_t>::min()
                                           : -std::int64_t(magnitude);
}

double valueOf(QStringView text, const NumberSpan& span) {
    // from_chars takes no leading "+".
    const qsizetype begin = span.negative ? span.begin : span.integerBegin;
    const std::string digits = narrow(text, begin, span.end);
    double value = 0.0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    (void)end;
    if (error == std::errc::result_out_of_range) {
        // from_chars leaves the value alone on overflow and underflow alike;
        // tell them apart by where the first significant digit sits.
        // Any exponent beyond a million is as good as a million here; the
        // clamp keeps the sums below from overflowing.
        constexpr std::int64_t kExponentClamp = 1000000;
        std::int64_t exponent = 0;
        const std::size_t e = digits.find_first_of("eE");
        if (e != std::string::npos) {
            std::size_t i = e + 1;
            const bool negativeExponent = i < digits.size() && digits[i] == '-';
            if (i < digits.size() && (digits[i] == '-' || digits[i] == '+')) ++i;
            for (; i < digits.size(); ++i)
                exponent = std::min(exponent * 10 + (digits[i] - '0'), kExponentClamp);
            if (negativeExponent) exponent = -exponent;
        }
        const std::size_t point = digits.find('.');
        const std::size_t mantissaEnd = e == std::string::npos ? digits.size() : e;
        std::int64_t position = 0; // decimal place of the first significant digit, 1 = units
        const std::size_t first = digits.find_first_of("123456789");
        if (first != std::string::npos && first < mantissaEnd) {
            const std::size_t pointAt =
                point == std::string::npos || point > mantissaEnd ? mantissaEnd : point;
            position = first < pointAt ? std::int64_t(pointAt - first)
                                       : -std::int64_t(first - pointAt - 1);
        }
        const bool overflow = exponent + position > 0;
        if (!overflow) return span.negative ? -0.0 : 0.0;
        const double inf = std::numeric_limits<double>::infinity();
        return span.negative ? -inf : inf;
    }
    return error == std::errc() ? value : 0.0;
}

} // namespace

double parseLeadingNumber(QStringView text) {
    const NumberSpan span = scanNumber(text);
    return span.valid ? valueOf(text, span) : 0.0;
}

std::int64_t parseWholeNumber(QStringView text) {
    const NumberSpan span = scanNumber(text);
    if (!span.valid) return 0;
    if (!span.hasFractionOrExponent) return exactInteger(text, span);
    return toInt64Saturating(valueOf(text, span));
}

} // namespace imvaro
