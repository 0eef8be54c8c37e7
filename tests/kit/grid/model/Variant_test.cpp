// The grid's typed value: kinds and their type codes, conversions that can
// fail, text forms and equality; and the 1904 date epoch.
#include "kit/grid/model/OptionList.h"
#include "kit/grid/model/Variant.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using TamrinDataView::Variant;

TEST(Variant, KeepsItsKindsApartWithTheirTypeCodes) {
    struct Case {
        Variant value;
        std::int64_t code;
    } cases[] = {
        {Variant(), 0},
        {Variant(QString()), 8},
        {Variant(std::int32_t(2)), 2},
        {Variant(std::int64_t(2)), 3},
        {Variant(std::uint32_t(4000000000u)), 3},
        {Variant(0.5f), 4},
        {Variant(0.5), 5},
        {Variant::fromCurrency(1.25), 6},
        {Variant::fromDate(0), 7},
        {Variant(true), 11},
        {Variant::fromColor(0x00FF0000), 16},
        {Variant::fromObject(std::make_shared<TamrinDataView::OptionList>()), 9},
    };
    // The unsigned 4000000000 is too large for 32 signed bits, so it is held as a 64-bit integer
    // with code 3, while the 32-bit 2 has code 2.
    for (const Case& c : cases)
        EXPECT_EQ(c.value.VarType(), c.code) << c.value.toString().toStdString();
    EXPECT_TRUE(Variant().isNil());
    EXPECT_FALSE(Variant(QString()).isNil()) << "nil and the empty text are different values";
    EXPECT_NE(Variant(), Variant(QString()));
}

TEST(Variant, ConversionsThatCannotReadTheValueAnswerNothing) {
    EXPECT_EQ(Variant(QStringLiteral(" 12 ")).toInt64(), 12);
    EXPECT_EQ(Variant(QStringLiteral("2.75")).toDouble(), 2.75);
    // A text with a fraction still reads as an integer, cut toward zero: 2.75 gives 2.
    EXPECT_EQ(Variant(QStringLiteral("2.75")).toInt64(), 2);
    EXPECT_FALSE(Variant(QStringLiteral("Apple")).toDouble());
    EXPECT_FALSE(Variant(QStringLiteral("Apple")).toInt64());
    EXPECT_FALSE(Variant(QStringLiteral("nan")).toDouble());
    EXPECT_FALSE(Variant().toDouble());
    EXPECT_FALSE(Variant(std::numeric_limits<double>::quiet_NaN()).toInt64());
    // A number too large for 64 bits is held at the nearest end of the range, unlike NaN above,
    // which has no nearest integer and gives nothing.
    EXPECT_EQ(Variant(1e300).toInt64(), std::numeric_limits<std::int64_t>::max());
    const auto list = std::make_shared<TamrinDataView::OptionList>();
    EXPECT_FALSE(Variant::fromObject(list).toText());
    EXPECT_EQ(Variant::fromObject(list).toObject<TamrinDataView::OptionList>(), list);
    // Asking for a type other than the stored one gives a null pointer, so the object is never
    // handed out under the wrong type.
    EXPECT_FALSE(Variant::fromObject(list).toObject<QString>());
}

TEST(Variant, TextFormsOfEachKind) {
    EXPECT_EQ(Variant(true).toString(), "True");
    EXPECT_EQ(Variant(std::int64_t(-9000000000)).toString(), "-9000000000");
    // The text is the shortest one for a float. Widened to double first, the same value would show
    // as 0.10000000149011612.
    EXPECT_EQ(Variant(0.1f).toString(), "0.1");
    EXPECT_EQ(Variant::fromCurrency(-12.5).toString(), "-12.5");
    // Currency counts in units of a ten-thousandth, so 10000 units are 1 and no trailing zeros are
    // written.
    EXPECT_EQ(Variant::fromCurrencyUnits(10000).toString(), "1");
    EXPECT_EQ(Variant::fromColor(0x00FF8000).toString(), "&h00FF8000");
    // 86400 seconds are one full day and 3661 are one hour, one minute and one second, which leads
    // to the second of January.
    EXPECT_EQ(Variant::fromDate(86400.0 + 3661.0).toString(), "1904-01-02 01:01:01");
}

TEST(Variant, NumbersCompareByValueAcrossKindsTextsDoNot) {
    EXPECT_EQ(Variant(2), Variant(std::int64_t(2)));
    EXPECT_EQ(Variant(2), Variant(2.0));
    // Only numeric kinds are compared across kinds. A text that looks like a number stays
    // different, and so does True beside 1.
    EXPECT_NE(Variant(2), Variant(QStringLiteral("2")));
    EXPECT_NE(Variant(true), Variant(1));
    EXPECT_NE(Variant(std::numeric_limits<double>::quiet_NaN()),
              Variant(std::numeric_limits<double>::quiet_NaN()));
}

TEST(Variant, DatesCountWallClockSecondsFrom1904) {
    const QDateTime when(QDate(2024, 2, 29), QTime(13, 30));
    const double seconds = TamrinDataView::secondsSince1904(when);
    // 13:30 is 13.5 hours, or 48600 seconds. Taking them away must leave whole days of 86400
    // seconds, which a time zone or daylight saving offset in the count would break.
    EXPECT_EQ(std::fmod(seconds - 13.5 * 3600, 86400.0), 0.0);
    EXPECT_EQ(TamrinDataView::dateTimeFrom1904Seconds(seconds), when);
    // Negative counts run back before the epoch: one second earlier is still 1903.
    EXPECT_EQ(TamrinDataView::dateTimeFrom1904Seconds(-1)->date(), QDate(1903, 12, 31));
    EXPECT_FALSE(TamrinDataView::dateTimeFrom1904Seconds(std::numeric_limits<double>::infinity()));
}
