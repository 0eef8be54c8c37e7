// The number format string interpreter behind column format strings and the
// default "0.0######" text of floating-point cells. Parsing a pattern and
// filling it are two steps: tokens first, then digits into placeholders.
#include "kit/grid/model/NumberFormat.h"

#include <QStringList>
#include <cmath>
#include <vector>

namespace TamrinDataView {

namespace {

// The pieces a pattern section is cut into. Digit stands for one "0" or "#", so formatSection()
// can count the places by counting tokens.
enum class TokenKind { Literal, Digit, DecimalPoint, Group, Percent, Exponent };

struct Token {
    TokenKind kind;
    QString text;          // literal text; for Exponent the letter
    bool zero = false;     // Digit: "0" (always shown) rather than "#"
    bool plusSign = false; // Exponent: "E+" shows "+" for positive exponents
};

// Splits at ";" outside quotes and escapes.
QStringList splitSections(const QString& format) {
    QStringList sections;
    QString current;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == u'\\' && !quoted && i + 1 < format.size()) {
            // The backslash is kept with its character, because tokenize() still has to see that
            // the character is literal. Quotes are kept below for the same reason.
            current += c;
            current += format.at(++i);
        } else if (c == u'"') {
            quoted = !quoted;
            current += c;
        } else if (c == u';' && !quoted) {
            sections << current;
            current.clear();
        } else {
            current += c;
        }
    }
    // The last section is added even when empty, so the result has at least one entry and
    // formatNumber() can take section 0 of an empty format.
    sections << current;
    return sections;
}

std::vector<Token> tokenize(const QString& section) {
    std::vector<Token> tokens;
    bool seenDecimal = false;
    bool seenExponent = false;
    // Adjacent literal characters are joined into one token, whether they were quoted, escaped or
    // plain.
    auto literal = [&tokens](const QString& text) {
        if (!tokens.empty() && tokens.back().kind == TokenKind::Literal)
            tokens.back().text += text;
        else
            tokens.push_back({TokenKind::Literal, text});
    };
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section.at(i);
        if (c == u'\\') {
            // A backslash at the very end has nothing to escape and produces no text.
            if (i + 1 < section.size()) literal(section.at(++i));
        } else if (c == u'"') {
            const qsizetype close = section.indexOf(u'"', i + 1);
            // A quote that is never closed takes the rest of the section as literal text.
            const qsizetype end = close < 0 ? section.size() : close;
            literal(section.mid(i + 1, end - i - 1));
            i = end;
        } else if (c == u'0' || c == u'#') {
            tokens.push_back({TokenKind::Digit, {}, c == u'0'});
        } else if (c == u'.' && !seenDecimal && !seenExponent) {
            seenDecimal = true;
            tokens.push_back({TokenKind::DecimalPoint, {}});
        } else if (c == u',' && !seenDecimal && !seenExponent) {
            tokens.push_back({TokenKind::Group, {}});
        } else if (c == u'%') {
            tokens.push_back({TokenKind::Percent, {}});
        } else if ((c == u'E' || c == u'e') && !seenExponent && i + 1 < section.size() &&
                   (section.at(i + 1) == u'+' || section.at(i + 1) == u'-')) {
            seenExponent = true;
            tokens.push_back({TokenKind::Exponent, QString(c), false, section.at(i + 1) == u'+'});
            ++i;
        } else {
            literal(QString(c));
        }
    }
    return tokens;
}

QString groupDigits(const QString& digits, const QString& separator) {
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        // A separator goes in wherever the digits still to come are a multiple of three: "1234567"
        // gets one with six left and one with three left, giving 1,234,567.
        if (i > 0 && (n - i) % 3 == 0) out += separator;
        out += digits.at(i);
    }
    return out;
}

// Works in two passes over the tokens: the first counts places and flags, then the number is
// scaled and rounded to fit them, and the second writes the text. The magnitude must not be
// negative; the sign is the caller's concern.
QString formatSection(double magnitude, const std::vector<Token>& tokens, const QLocale& locale,
                      bool* allZero) {
    // Where each placeholder belongs: whole part, decimals, exponent.
    int intPlaces = 0, intMin = 0, fracPlaces = 0, fracMin = 0, expMin = 0, percents = 0;
    bool grouping = false, hasExponent = false, afterDecimal = false, seenIntZero = false;
    bool exponentPlus = false;
    for (const Token& t : tokens) {
        switch (t.kind) {
        case TokenKind::Digit:
            if (hasExponent) {
                expMin += 1;
            } else if (afterDecimal) {
                ++fracPlaces;
                // The minimum reaches to the last "0", so a "#" standing before it is shown as
                // well: "0.0#0" has three required decimals.
                if (t.zero) fracMin = fracPlaces;
            } else {
                ++intPlaces;
                // From the first "0" on, every whole-part placeholder is required: "#,##0" has
                // four places and a minimum of one, "0##" a minimum of three.
                seenIntZero = seenIntZero || t.zero;
                if (seenIntZero) ++intMin;
            }
            break;
        case TokenKind::DecimalPoint:
            afterDecimal = true;
            break;
        case TokenKind::Group:
            // A comma switches grouping on only after a whole-part placeholder.
            grouping = intPlaces > 0 || grouping;
            break;
        case TokenKind::Percent:
            ++percents;
            break;
        case TokenKind::Exponent:
            hasExponent = true;
            exponentPlus = t.plusSign;
            break;
        case TokenKind::Literal:
            break;
        }
    }
    // Each percent sign multiplies by one hundred, so two of them give ten thousand. This precedes
    // the exponent and the rounding, which must see the scaled value.
    for (int i = 0; i < percents; ++i)
        magnitude *= 100.0;

    int exponent = 0;
    // Zero is left out because its logarithm is minus infinity; it keeps exponent 0.
    if (hasExponent && magnitude > 0.0) {
        const int leading = intPlaces > 0 ? intPlaces : 1;
        // Picks the exponent that leaves as many whole digits as there are placeholders. For
        // 12345, "0.00E+00" gives exponent 4 and mantissa 1.2345, while three whole places give
        // exponent 2 and 123.45.
        exponent = int(std::floor(std::log10(magnitude))) - (leading - 1);
        double mantissa = magnitude / std::pow(10.0, exponent);
        // Rounding may carry into one more whole digit: 9.99 -> 10.0.
        if (QString::number(mantissa, 'f', fracPlaces).indexOf(u'.') > leading ||
            (fracPlaces == 0 && QString::number(mantissa, 'f', 0).size() > leading)) {
            // With "0.00E+00", 9.996 would round to "10.00"; raising the exponent to 1 makes the
            // mantissa 0.9996, which rounds to "1.00" and prints as 1.00E+01.
            ++exponent;
            mantissa = magnitude / std::pow(10.0, exponent);
        }
        magnitude = mantissa;
    }

    // QString::number ignores the locale and writes ".", so the split below can search for that
    // character; the user's separator is put in when the text is written.
    const QString rounded = QString::number(magnitude, 'f', fracPlaces);
    const qsizetype point = rounded.indexOf(u'.');
    QString whole = point < 0 ? rounded : rounded.left(point);
    QString decimals = point < 0 ? QString() : rounded.mid(point + 1);
    // Drops trailing zeros down to the required decimals: under "0.0######", 1234.5 becomes
    // "1234.5000000" and keeps just "5", while 3 keeps one "0".
    while (decimals.size() > fracMin && decimals.endsWith(u'0'))
        decimals.chop(1);
    // The whole part loses its leading zeros and is then padded to the minimum, so 0.5 prints as
    // 0.5 under "0.0" but as .5 under "#.0".
    while (whole.startsWith(u'0'))
        whole.remove(0, 1);
    if (whole.size() < intMin) whole = whole.rightJustified(intMin, u'0');
    *allZero = true;
    // Judged on the rounded digits, so that formatNumber() can leave the minus off a value such as
    // -0.001 shown as "0.00".
    for (const QChar c : whole + decimals)
        if (c != u'0') *allZero = false;

    QString exponentDigits = QString::number(std::abs(exponent));
    if (exponentDigits.size() < expMin)
        exponentDigits = exponentDigits.rightJustified(expMin, u'0');

    QString out;
    int intSeen = 0, fracSeen = 0;
    bool exponentWritten = false, inExponent = false, inDecimals = false;
    // Whole digits beyond the placeholders. It is negative when there are fewer digits than
    // places, and the leading "#" placeholders then write nothing.
    const qsizetype overflow = whole.size() - intPlaces;
    for (const Token& t : tokens) {
        switch (t.kind) {
        case TokenKind::Literal:
            out += t.text;
            break;
        case TokenKind::Percent:
            out += u'%';
            break;
        case TokenKind::Group:
            break;
        case TokenKind::DecimalPoint:
            // A pattern without whole-part placeholders still shows the whole part.
            if (intPlaces == 0)
                out += grouping ? groupDigits(whole, locale.groupSeparator()) : whole;
            inDecimals = true;
            out += locale.decimalPoint();
            break;
        case TokenKind::Exponent:
            inExponent = true;
            out += t.text;
            if (exponent < 0)
                out += u'-';
            else if (exponentPlus)
                out += u'+';
            break;
        case TokenKind::Digit:
            if (inExponent) {
                // The first exponent placeholder writes all the padded digits; the others only
                // added to the minimum width.
                if (!exponentWritten) out += exponentDigits;
                exponentWritten = true;
            } else if (inDecimals) {
                if (fracSeen < decimals.size()) out += decimals.at(fracSeen);
                ++fracSeen;
            } else if (grouping) {
                // The grouped number is written complete at the first placeholder, since
                // separators depend on the digit count and not on where the commas stand in the
                // pattern.
                if (intSeen == 0) out += groupDigits(whole, locale.groupSeparator());
                ++intSeen;
            } else {
                // The first placeholder takes every digit the pattern has no room for.
                if (intSeen == 0 && overflow > 0) out += whole.left(overflow);
                // For 1234 under "00" the overflow is 2: the first placeholder writes "12" and
                // then the digit at index 2, the second the one at index 3. Literals between
                // placeholders thus keep their place among the digits.
                const qsizetype index = overflow + intSeen;
                if (index >= 0 && index < whole.size()) out += whole.at(index);
                ++intSeen;
            }
            break;
        }
    }
    return out;
}

} // namespace

std::optional<QString> formatNumber(double value, const QString& format, const QLocale& locale) {
    if (!std::isfinite(value)) return std::nullopt;
    const QStringList sections = splitSections(format);
    // The section is chosen from the value before rounding, so 0.001 uses the positive pattern
    // even if it prints as zero. Sections after the third are ignored.
    qsizetype chosen = 0;
    if (value < 0.0 && sections.size() >= 2)
        chosen = 1;
    else if (value == 0.0 && sections.size() >= 3)
        chosen = 2;
    bool allZero = true;
    const QString text =
        formatSection(std::fabs(value), tokenize(sections.at(chosen)), locale, &allZero);
    // A negative section supplies its own marking, so -5 under "#;(#)" gives (5); only the first
    // section gets the minus added.
    if (value < 0.0 && chosen == 0 && !allZero) return u'-' + text;
    return text;
}

} // namespace TamrinDataView
