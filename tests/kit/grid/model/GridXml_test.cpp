// The text forms of typed values (every kind reads back the value written),
// the strict reading of numbers from documents, texts XML cannot carry, and
// the parse flags that keep texts exact and bound the size.
#include "kit/grid/model/GridXml.h"
#include "tests/kit/grid/model/model_fixtures.h"

#include <QVector>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using TamrinDataView::Variant;
using namespace TamrinDataView::Internal;

namespace {

// Both ends of the 64-bit range serve twice below: as values to be written and as the bounds given
// to xmlWholeNumber.
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

// The value written as text and read back through a serialised document.
Variant throughDocument(const Variant& value) {
    // The value becomes one root element, is serialised to bytes and parsed into a second
    // document, so nothing can survive merely by staying in memory.
    pugi::xml_document written;
    // The element's name carries the kind, and reading back picks the conversion by it. Converting
    // to Latin-1 loses nothing for the plain ASCII names the tables below expect.
    pugi::xml_node element = written.append_child(xmlTypeName(value).toLatin1().constData());
    // The text is dereferenced unchecked, so callers must pass only values that have a text form.
    // The table loop below asserts this before it calls here.
    setXmlText(element, *xmlValueText(value));
    pugi::xml_document read;
    // A failed parse is recorded but does not stop the helper. pugixml then gives a null node with
    // an empty name, and the caller's comparison fails too.
    EXPECT_EQ(parseGridXml(gridXmlText(written), read), XmlReadStatus::Read);
    const pugi::xml_node back = read.first_child();
    return xmlValueFromText(QString::fromUtf8(back.name()), xmlText(back).value_or(QString()));
}

} // namespace

TEST(GridXml, EveryKindOfValueReadsBackAsWritten) {
    // The length of 3 is passed because a search for the terminator would stop at the embedded NUL
    // and leave just "x".
    const QString withNul = QString::fromUtf16(u"x\0y", 3);
    // U+D800 is the first half of a surrogate pair. Without its second half it has no valid UTF-8
    // form, so it cannot go into the document as an ordinary character.
    const QString loneSurrogate = QString(QChar(0xD800)) + "z";
    struct Case {
        Variant value;
        const char* name;
        const char* text; // nullptr: only the round trip is checked
    } cases[] = {
        {Variant(-7), "Integer", "-7"},
        {Variant(std::int64_t(42)), "Int64", "42"},
        {Variant(kMin), "Int64", "-9223372036854775808"},
        {Variant(kMax), "Int64", "9223372036854775807"},
        {Variant(1.7f), "Single", "1.7"},
        {Variant(std::numeric_limits<float>::max()), "Single", nullptr},
        {Variant(std::numeric_limits<float>::denorm_min()), "Single", nullptr},
        {Variant(0.1), "Double", "0.1"},
        {Variant(1.0 / 3.0), "Double", nullptr},
        {Variant(-1e300), "Double", nullptr},
        {Variant(std::numeric_limits<double>::denorm_min()), "Double", nullptr},
        {Variant(std::numeric_limits<double>::infinity()), "Double", "INF"},
        {Variant(-std::numeric_limits<double>::infinity()), "Double", "-INF"},
        {Variant(std::numeric_limits<float>::infinity()), "Single", "INF"},
        {Variant(-std::numeric_limits<float>::infinity()), "Single", "-INF"},
        {Variant::fromCurrencyUnits(kMax), "Currency", "922337203685477.5807"},
        {Variant::fromCurrency(-12.5), "Currency", "-12.5"},
        {Variant::fromDate(3792229509), "Date", "2024-03-02 13:05:09"},
        {Variant::fromDate(-86400.5), "Date", "-86400.5"},
        {Variant::fromDate(1e15), "Date", "1e+15"},
        {Variant(true), "Boolean", "True"},
        {Variant(false), "Boolean", "False"},
        {Variant::fromColor(0x00FF8000), "Color", "&h00FF8000"},
        {Variant("a\r\nb"), "String", "a\r\nb"},
        {Variant("   "), "String", "   "},
        {Variant("<&>\"' &lol9;"), "String", "<&>\"' &lol9;"},
        {Variant(QString::fromUtf8("\xF0\x9F\x98\x80 \x01\x1F")), "String", nullptr},
        {Variant(withNul), "String", nullptr},
        {Variant(loneSurrogate), "String", nullptr},
    };
    // Date texts count from 1904: 3792229509 seconds are 43891 days and 47109 seconds, which is
    // 2024-03-02 at 13:05:09. Dates that this form cannot express, such as -86400.5 with its half
    // second, are written as the bare number of seconds.
    for (const Case& c : cases) {
        EXPECT_EQ(xmlTypeName(c.value), c.name);
        const std::optional<QString> text = xmlValueText(c.value);
        // This has to be an assertion that ends the test, because the text is dereferenced right
        // after it and again inside throughDocument.
        ASSERT_TRUE(text) << c.name;
        if (c.text) {
            EXPECT_EQ(*text, QString::fromUtf8(c.text)) << c.name;
        }
        // An Int32 is written as "Integer" and comes back as Int64, the one change of kind allowed
        // here. The value comparison still holds for it, since numbers compare by value across
        // kinds: -7 equals -7.
        const Variant back = throughDocument(c.value);
        EXPECT_EQ(back.kind(),
                  c.value.kind() == Variant::Kind::Int32 ? Variant::Kind::Int64 : c.value.kind())
            << c.name << " " << text->toStdString();
        EXPECT_EQ(back, c.value) << c.name << " " << text->toStdString();
    }
    // These two compare the QString itself, so the check on the hardest texts does not rest on how
    // Variant defines equality.
    EXPECT_EQ(throughDocument(Variant(withNul)).toString(), withNul);
    EXPECT_EQ(throughDocument(Variant(loneSurrogate)).toString(), loneSurrogate);
    // NaN equals nothing, itself included: its kind and NaN come back.
    for (const Variant& nan : {Variant(std::numeric_limits<double>::quiet_NaN()),
                               Variant(std::numeric_limits<float>::quiet_NaN())}) {
        EXPECT_EQ(xmlValueText(nan), QStringLiteral("NaN"));
        const Variant back = throughDocument(nan);
        EXPECT_EQ(back.kind(), nan.kind());
        // The fallback of 0.0 makes a missing number fail the check, because zero is not NaN.
        EXPECT_TRUE(std::isnan(back.toDouble().value_or(0.0)));
    }
}

// A Double may be NaN or infinite and still has a text, but a Date may not. Nil and objects have
// no text either, and they also have no type name to use as an element.
TEST(GridXml, ValuesWithoutAFormAreLeftOut) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const Variant& v :
         {Variant(), Variant::fromObject(std::make_shared<int>(1)), Variant::fromDate(nan),
          Variant::fromDate(std::numeric_limits<double>::infinity())})
        EXPECT_FALSE(xmlValueText(v)) << int(v.kind());
    EXPECT_EQ(xmlTypeName(Variant()), "");
    EXPECT_EQ(xmlTypeName(Variant::fromObject(std::make_shared<int>(1))), "");
}

TEST(GridXml, TextsThatAreNotValuesOfTheKindReadAsNil) {
    struct Case {
        const char* name;
        const char* text;
        Variant expected; // nil: rejected
    } cases[] = {
        {"Integer", "12.9", Variant(std::int64_t(12))},
        {"integer", " -3 ", Variant(std::int64_t(-3))},
        {"Int64", "1e3", Variant(std::int64_t(1000))},
        {"Integer", "12abc", Variant()},
        {"Integer", "", Variant()},
        {"Integer", "9223372036854775808", Variant()},
        {"Integer", "-9223372036854775809", Variant()},
        {"Integer", "1e999", Variant()},
        {"Integer", "0x10", Variant()},
        {"Double", "inf", Variant(std::numeric_limits<double>::infinity())},
        {"double", " -Inf ", Variant(-std::numeric_limits<double>::infinity())},
        {"Single", "+INF", Variant(std::numeric_limits<float>::infinity())},
        {"Double", "infinity", Variant()},
        {"Double", "-nan", Variant()},
        {"Currency", "INF", Variant()},
        {"Date", "INF", Variant()},
        {"Double", "-1e999", Variant()},
        {"Double", "1,5", Variant()},
        {"Single", "1e39", Variant()},
        {"Single", "3.4028235e38", Variant(std::numeric_limits<float>::max())},
        {"Currency", "922337203685477.5808", Variant()},
        {"Currency", "1.23456", Variant::fromCurrencyUnits(12346)},
        {"Currency", "-0.0001", Variant::fromCurrencyUnits(-1)},
        {"Date", "2023-02-30 00:00:00", Variant()},
        {"Date", "2023-02-28 24:00:00", Variant()},
        {"Date", "1904-01-01 00:00:01", Variant::fromDate(1)},
        {"Color", "&hGG", Variant()},
        {"Color", "&h123456789", Variant()},
        {"Color", "&hff", Variant::fromColor(0xFF)},
        {"Boolean", "true", Variant(true)},
        {"Boolean", "no", Variant(false)},
        {"Picture", "abc", Variant()},
    };
    // The kind is checked apart from the value because an Int64 and a Double holding the same
    // number compare equal. Among the rows, "12.9" as Integer is cut to 12, while "1.23456" as
    // Currency is 12345.6 units and rounds to 12346. "3.4028235e38" lies slightly above the
    // largest float but rounds to it, whereas "1e39" is out of range.
    for (const Case& c : cases) {
        const Variant v = xmlValueFromText(c.name, c.text);
        EXPECT_EQ(v.kind(), c.expected.kind()) << c.name << " " << c.text;
        EXPECT_EQ(v, c.expected) << c.name << " " << c.text;
    }
}

TEST(GridXml, WholeNumbersAreCheckedForTheirRangeBeforeConversion) {
    struct Case {
        const char* text;
        std::int64_t lo, hi;
        std::optional<std::int64_t> expected;
    } cases[] = {
        {"20", 0, 100, 20},
        {" 7 ", 0, 100, 7},
        {"99.9", 0, 100, 99},
        {"-0.5", 0, 100, 0},
        {"101", 0, 100, {}},
        {"-1", 0, 100, {}},
        {"1e308", 0, 100, {}},
        {"nan", 0, 100, {}},
        {"inf", 0, 100, {}},
        {"5px", 0, 100, {}},
        {"", 0, 100, {}},
        {"+3", 0, 100, 3},
        {"9223372036854775807", kMin, kMax, kMax},
        {"-9223372036854775808", kMin, kMax, kMin},
        {"00009223372036854775807", kMin, kMax, kMax},
        {"9223372036854775808", kMin, kMax, {}},
    };
    // Fractions are cut toward zero, so "99.9" gives 99 and "-0.5" gives 0, which is inside 0 to
    // 100. The rows at the 64-bit ends need exact integer reading: as a double,
    // 9223372036854775807 becomes 9223372036854775808, and the last accepted value could not be
    // told from the first refused one.
    for (const Case& c : cases)
        EXPECT_EQ(xmlWholeNumber(QString::fromUtf8(c.text), c.lo, c.hi), c.expected) << c.text;
}

TEST(GridXml, ParsingKeepsTextsExactAndRefusesWhatIsNotAWholeDocument) {
    pugi::xml_document doc;
    // Each part holds something a parser may normally alter: a line feed reference in an
    // attribute, a text of spaces only, a literal CR LF, and the same pair as references.
    ASSERT_EQ(parseGridXml("<r a=\"x&#10;y\"><s>   </s><t>a\r\nb</t><u>a&#13;&#10;b</u></r>", doc),
              XmlReadStatus::Read);
    const pugi::xml_node r = doc.child("r");
    EXPECT_STREQ(r.attribute("a").value(), "x\ny");
    // By default pugixml drops text nodes made only of white space, which would turn a cell of
    // three spaces into an empty one.
    EXPECT_STREQ(r.child("s").first_child().value(), "   ");
    // Usual XML line end handling would shorten this literal pair to a single "\n".
    EXPECT_STREQ(r.child("t").first_child().value(), "a\r\nb");
    EXPECT_STREQ(r.child("u").first_child().value(), "a\r\nb");

    XmlLimits small;
    // The text is well formed and 23 bytes long, so the limit of 10 is the only ground for
    // refusing it.
    small.maxBytes = 10;
    EXPECT_EQ(parseGridXml("<TableData></TableData>", doc, small), XmlReadStatus::TooLarge);
    // The explicit length of 10 keeps the bytes after the NUL. Without it the array would end at
    // "<r>a" and the test would check an unclosed element instead.
    EXPECT_EQ(parseGridXml(QByteArray("<r>a\0b</r>", 10), doc), XmlReadStatus::Malformed);
    EXPECT_EQ(parseGridXml("<r><s></r>", doc), XmlReadStatus::Malformed);
    EXPECT_EQ(parseGridXml("", doc), XmlReadStatus::Malformed);
    // The same document held the successfully parsed tree from the start of the test, so this also
    // shows that old content does not outlive a failed parse.
    EXPECT_FALSE(doc.first_child()) << "a refused text leaves the document empty";
}

TEST(GridXml, FormatKeysBecomeElementsOnlyWhenTheyAreNames) {
    // Letters outside ASCII count as name characters, hence the conversion from UTF-8 before the
    // check.
    for (const char* name : {"Bold", "TextSize", "_x", "a.b-c", "Größe"})
        EXPECT_TRUE(isXmlName(QString::fromUtf8(name))) << name;
    // A digit or a hyphen is refused here for standing first. The hyphen in "a.b-c" above is
    // accepted because it comes later.
    for (const char* name : {"", "1st", "a b", "a<b", "-x", "a/b"})
        EXPECT_FALSE(isXmlName(QString::fromUtf8(name))) << name;
}
