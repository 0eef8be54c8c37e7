// Number format strings as column texts use them, in an English locale.
#include "kit/grid/model/NumberFormat.h"

#include <gtest/gtest.h>
#include <limits>

using TamrinDataView::formatNumber;

TEST(NumberFormat, FormatsThePatternsOfColumnTexts) {
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    struct Case {
        double value;
        const char* format;
        const char* text;
    } cases[] = {
        {3, "0.0######", "3.0"},
        {0.125, "0.0######", "0.125"},
        {3.14159265, "0.0######", "3.1415927"},
        {-2.5, "0.0######", "-2.5"},
        {-0.00000001, "0.0######", "0.0"},
        {1234567.891, "#,##0.00", "1,234,567.89"},
        {0.5, "#.##", ".5"},
        {5.25, ".##", "5.25"},
        {0.256, "0%", "26%"},
        {7, "000", "007"},
        {12345, "0.00E+00", "1.23E+04"},
        {0.000123, "0.0e-0", "1.2e-4"},
        {9.999, "0.00E+00", "1.00E+01"},
        {-5, "#;(#)", "(5)"},
        {0, "#;(#);\"zero\"", "zero"},
        {-5, "$#,##0.00", "-$5.00"},
        {5551234, "###-####", "555-1234"},
        {42, "\\#0", "#42"},
    };
    // Rounding comes before the sign and the exponent are settled. With "0.00E+00", 9.999 rounds
    // to 10.00 and must become 1.00E+01, and -0.00000001 rounds to zero and loses its minus sign.
    // A percent sign scales by 100 first, so 0.256 is 25.6 and prints as 26%. Literals inside the
    // digits keep their place: 5551234 fills "###-####" from the right.
    for (const Case& c : cases)
        EXPECT_EQ(formatNumber(c.value, QString::fromUtf8(c.format), english), c.text)
            << c.value << " with " << c.format;
}

TEST(NumberFormat, UsesTheLocaleSeparatorsAndRefusesNonFiniteValues) {
    const QLocale german(QLocale::German, QLocale::Germany);
    EXPECT_EQ(formatNumber(1234.5, QStringLiteral("#,##0.00"), german), "1.234,50");
    // No locale is passed here, as infinity and NaN give no text at all and separators play no
    // part.
    EXPECT_FALSE(formatNumber(std::numeric_limits<double>::infinity(), QStringLiteral("0")));
    EXPECT_FALSE(formatNumber(std::numeric_limits<double>::quiet_NaN(), QStringLiteral("0")));
}
