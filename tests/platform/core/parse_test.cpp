/*
 * Checks how a number at the start of a text is read, as a 64-bit integer and as a double. Both
 * parsers ignore what follows the number, and text that starts with none gives 0. The integer form
 * drops the fraction toward zero and stops at the int64 limits, while the double form keeps the
 * fraction and overflows to infinity.
 */
#include "platform/core/parse.h"

#include <QString>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace imvaro;

TEST(Parse, WholeNumberOfStoredTexts) {
    struct Case {
        const char16_t* text;
        std::int64_t value;
    };
    // An exponent counts only when digits follow it: "2.5E+2x" is 2.5 times 100, so 250, while
    // "3e+" stays 3. It applies before the fraction is dropped, otherwise 2.5 would become 2 and
    // give 200.
    const Case cases[] = {
        {u"100", 100},
        {u"12.9", 12},
        {u"-3.7", -3},
        {u"-0.5", 0},
        {u"+7", 7},
        {u"  42", 42},
        {u"85%", 85},
        {u"5.", 5},
        {u".5", 0},
        {u"1e3", 1000},
        {u"2.5E+2x", 250},
        {u"3e", 3},
        {u"3e+", 3},
        {u"", 0},
        {u"abc", 0},
        {u"-", 0},
        {u".", 0},
        {u"x12", 0},
        {u"nan", 0},
        {u"inf", 0},
        {u"-infinity", 0},
        {u"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
        {u"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
        {u"9007199254740993", 9007199254740993LL}, // exact, not through a double
        {u"99999999999999999999999", std::numeric_limits<std::int64_t>::max()},
        {u"-99999999999999999999999", std::numeric_limits<std::int64_t>::min()},
        {u"1e400", std::numeric_limits<std::int64_t>::max()},
        {u"-1e400", std::numeric_limits<std::int64_t>::min()},
        {u"1e-400", 0},
        {u"0.0001e99999999999999999999", std::numeric_limits<std::int64_t>::max()},
        {u"1e-99999999999999999999999", 0},
        {u"\u0661\u0662", 0}, // digits of another script are not decimal digits here
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseWholeNumber(QStringView(c.text)), c.value)
            << QString::fromUtf16(c.text).toStdString();
}

TEST(Parse, LeadingNumberKeepsTheFraction) {
    EXPECT_DOUBLE_EQ(parseLeadingNumber(u"0.29"), 0.29);
    EXPECT_DOUBLE_EQ(parseLeadingNumber(u"-12.5 px"), -12.5);
    EXPECT_EQ(parseLeadingNumber(u"nan"), 0.0);
    EXPECT_TRUE(std::isinf(parseLeadingNumber(u"1e999")));
    EXPECT_EQ(parseLeadingNumber(u"1e-999"), 0.0);
}
