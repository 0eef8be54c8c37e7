// Reading and writing the XML property list with pugixml, and the QSettings
// format registration. Which QVariant each element becomes is in the header.
#include "platform/prefs/PropertyList.h"

#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <pugixml.hpp>
#include <string>
#include <string_view>

namespace imvaro::prefs {

namespace {

// Deeper nesting than this is refused on both sides: it never comes from the
// application, and a reader that followed it could run out of stack.
constexpr int kMaxNestingDepth = 128;

// The text between "<!DOCTYPE " and ">", both of which pugixml adds on saving. The reader parses
// without keeping the doctype, so this value is never compared on the way in.
constexpr const char* kDoctype = "plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                                 "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\"";

// The spellings of the non-finite reals in a property list.
constexpr std::string_view kNaN = "nan";
// parseReal compares the whole text with this before it drops a leading plus sign, so the sign
// belongs to the spelling.
constexpr std::string_view kPlusInfinity = "+infinity";
constexpr std::string_view kMinusInfinity = "-infinity";

// ---- Values into the in-memory form ------------------------------------------

bool hasNul(const QString& text) {
    // QString carries its own length, so a NUL may sit anywhere in it, not only at the end.
    return text.contains(QChar(u'\0'));
}

// Turns a value into one of the few types that appendValue switches on, walking lists and
// dictionaries recursively. One refused item refuses the whole container and so the whole value;
// nothing is dropped silently. A new case here needs a matching one in appendValue and in
// readValue.
std::optional<QVariant> normalise(const QVariant& value, int depth) {
    if (depth > kMaxNestingDepth) return std::nullopt;
    switch (value.typeId()) {
    case QMetaType::QString: {
        // pugixml keeps text as C strings: a NUL would silently cut the text.
        QString text = value.toString();
        if (hasNul(text)) return std::nullopt;
        return QVariant(text);
    }
    case QMetaType::Bool:
        return QVariant(value.toBool());
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
        // The narrower integers all end as LongLong, the type id that appendValue looks for; an
        // Int left as it is would reach its default branch.
        return QVariant(qint64(value.toLongLong()));
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        const quint64 u = value.toULongLong();
        // 9223372036854775807 still fits and becomes qint64; 9223372036854775808 stays quint64.
        // parseInteger splits at the same point, so the type is the same before saving and after
        // loading.
        if (u <= quint64(std::numeric_limits<qint64>::max())) return QVariant(qint64(u));
        return QVariant(u);
    }
    case QMetaType::Float:
    case QMetaType::Double:
        // Widening a float keeps its exact value, not its short spelling: 0.1f is written as
        // 0.10000000149011612.
        return QVariant(value.toDouble());
    case QMetaType::QByteArray:
        return QVariant(value.toByteArray());
    case QMetaType::QStringList:
    case QMetaType::QVariantList: {
        QVariantList out;
        for (const QVariant& item : value.toList()) {
            std::optional<QVariant> n = normalise(item, depth + 1);
            // Skipping the item instead would shift the index of everything after it.
            if (!n) return std::nullopt;
            out.append(*n);
        }
        return QVariant(out);
    }
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash: {
        // A QVariantMap is sorted by key, so a hash loses its arbitrary order here and equal
        // contents give the same text in the file.
        QVariantMap out;
        auto add = [&](const QString& key, const QVariant& item) {
            // Keys are written through setText just as strings are, so the same NUL rule holds for
            // them.
            if (hasNul(key)) return false;
            std::optional<QVariant> n = normalise(item, depth + 1);
            if (!n) return false;
            out.insert(key, *n);
            return true;
        };
        if (value.typeId() == QMetaType::QVariantMap) {
            const QVariantMap in = value.toMap();
            for (auto it = in.cbegin(); it != in.cend(); ++it)
                if (!add(it.key(), it.value())) return std::nullopt;
        } else {
            const QVariantHash in = value.toHash();
            for (auto it = in.cbegin(); it != in.cend(); ++it)
                if (!add(it.key(), it.value())) return std::nullopt;
        }
        return QVariant(out);
    }
    default:
        return std::nullopt;
    }
}

// ---- Writing -------------------------------------------------------------------

std::string realText(double value) {
    // Both non-finite cases are taken out first because std::to_chars would spell infinity "inf",
    // not in the property-list way.
    if (std::isnan(value)) return std::string(kNaN);
    if (std::isinf(value)) return std::string(value > 0 ? kPlusInfinity : kMinusInfinity);
    // The shortest text that reads back as the same double: 0.1 stays "0.1".
    char buffer[64];
    // The shortest form of a double takes at most 24 characters, so 64 leave ample room. A whole
    // number comes out without a fraction, 2.0 as "2"; the <real> element, not the text, is what
    // keeps it a double.
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string();
}

// Text as character data, escaped here rather than by pugixml: pugixml leaves
// a carriage return as it is, and every reader turns "\r\n" into "\n".
std::string escaped(const QString& text) {
    // Working byte by byte is sound in UTF-8: each byte of a multi-byte character is 0x80 or
    // above, so none can be mistaken for a markup character. The text "a\r&b" becomes
    // "a&#13;&amp;b".
    const QByteArray utf8 = text.toUtf8();
    std::string out;
    out.reserve(size_t(utf8.size()));
    for (char c : utf8) {
        // Where char is signed, bytes from 0x80 up are negative and would pass the test for
        // control characters below without this cast.
        const auto u = static_cast<unsigned char>(c);
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (u < 0x20 && c != '\t' && c != '\n')
            out += "&#" + std::to_string(u) + ";";
        else
            out += c;
    }
    return out;
}

// The node then holds text that is already escaped, so the document must be saved with
// format_no_escapes; otherwise "&amp;" would reach the file as "&amp;amp;".
void setText(pugi::xml_node node, const QString& text) {
    node.text().set(escaped(text).c_str());
}

// Appends the element of a value made by normalise().
void appendValue(pugi::xml_node parent, const QVariant& value);

// Keys and values are written as alternating siblings, which is the pairing readDictionary
// expects. The map {b: 1, a: true} gives <key>a</key><true/><key>b</key><integer>1</integer>.
void appendDictionary(pugi::xml_node parent, const QVariantMap& map) {
    pugi::xml_node dict = parent.append_child("dict");
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        setText(dict.append_child("key"), it.key());
        appendValue(dict, it.value());
    }
}

void appendValue(pugi::xml_node parent, const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::QString:
        setText(parent.append_child("string"), value.toString());
        break;
    case QMetaType::Bool:
        // The element's name is the whole value; it has no text.
        parent.append_child(value.toBool() ? "true" : "false");
        break;
    case QMetaType::LongLong:
        // Digits and a minus sign need no escaping, so numbers go in without setText.
        parent.append_child("integer").text().set(std::to_string(value.toLongLong()).c_str());
        break;
    case QMetaType::ULongLong:
        parent.append_child("integer").text().set(std::to_string(value.toULongLong()).c_str());
        break;
    case QMetaType::Double:
        parent.append_child("real").text().set(realText(value.toDouble()).c_str());
        break;
    case QMetaType::QByteArray:
        // The Base64 alphabet holds no markup character, so this text needs no escaping either.
        parent.append_child("data").text().set(value.toByteArray().toBase64().constData());
        break;
    case QMetaType::QVariantList: {
        pugi::xml_node array = parent.append_child("array");
        for (const QVariant& item : value.toList())
            appendValue(array, item);
        break;
    }
    case QMetaType::QVariantMap:
        appendDictionary(parent, value.toMap());
        break;
    // Where assertions are compiled out, nothing is appended here. Inside a dictionary that leaves
    // a key without its value, and readDictionary then refuses the whole file.
    default:
        Q_ASSERT_X(false, "appendValue", "value not normalised");
    }
}

// Gathers the saved document in memory, so that the device gets it in a single write whose length
// can be checked.
class ByteWriter final : public pugi::xml_writer {
public:
    void write(const void* data, size_t size) override {
        // pugixml may hand over the document in several chunks, so each is added to the end.
        mBytes.append(static_cast<const char*>(data), qsizetype(size));
    }
    const QByteArray& bytes() const { return mBytes; }

private:
    QByteArray mBytes;
};

// ---- Reading -------------------------------------------------------------------

std::string_view trimmed(std::string_view text) {
    // The result is a view into the caller's text, which must outlive it. "\n\t42 " gives "42",
    // and text of nothing but whitespace gives an empty view.
    constexpr std::string_view space = " \t\r\n";
    const size_t first = text.find_first_not_of(space);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

// All character data of an element, CDATA sections included.
std::string elementText(const pugi::xml_node& node) {
    // The parser splits text into several nodes around a CDATA section, so the pieces are joined
    // in order: "ab<![CDATA[<]]>c" gives "ab<c".
    std::string text;
    for (const pugi::xml_node& child : node.children())
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
            text += child.value();
    return text;
}

// elementText passes over child elements, so without this test <string>a<b/>c</string> would be
// read as "ac".
bool hasElementChild(const pugi::xml_node& node) {
    for (const pugi::xml_node& child : node.children())
        if (child.type() == pugi::node_element) return true;
    return false;
}

std::optional<QVariant> parseInteger(std::string_view text) {
    // std::from_chars does not accept a leading plus sign, so "+7" is parsed as "7".
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    const char* const end = text.data() + text.size();
    qint64 signedValue = 0;
    auto [p, ec] = std::from_chars(text.data(), end, signedValue);
    // The end must be reached as well: "12abc" parses as 12 but stops early, and is refused.
    if (ec == std::errc() && p == end && !text.empty()) return QVariant(signedValue);
    // Only a number too large for qint64 gets a second try as quint64. "9223372036854775808"
    // succeeds there, "18446744073709551616" overflows again and is refused, and a negative number
    // below the range is refused at once.
    if (ec == std::errc::result_out_of_range && !text.empty() && text.front() != '-') {
        quint64 unsignedValue = 0;
        auto [q, uec] = std::from_chars(text.data(), end, unsignedValue);
        if (uec == std::errc() && q == end) return QVariant(unsignedValue);
    }
    return std::nullopt;
}

std::optional<QVariant> parseReal(std::string_view text) {
    if (text == kNaN) return QVariant(std::numeric_limits<double>::quiet_NaN());
    if (text == kPlusInfinity) return QVariant(std::numeric_limits<double>::infinity());
    if (text == kMinusInfinity) return QVariant(-std::numeric_limits<double>::infinity());
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    const char* const end = text.data() + text.size();
    double value = 0;
    // std::from_chars ignores the locale, so the decimal separator is always a point: "1,5" stops
    // at the comma and is refused. A number beyond the range of double, such as "1e999", is
    // refused too.
    auto [p, ec] = std::from_chars(text.data(), end, value);
    if (ec == std::errc() && p == end && !text.empty()) return QVariant(value);
    return std::nullopt;
}

std::optional<QVariant> parseData(const std::string& text) {
    // Writers wrap Base64 into indented lines; the whitespace carries nothing.
    QByteArray compact;
    compact.reserve(qsizetype(text.size()));
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') compact.append(c);
    // By default Qt skips characters outside the alphabet; with this flag damaged data is refused
    // instead of being decoded into other bytes.
    auto decoded = QByteArray::fromBase64Encoding(compact, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return std::nullopt;
    return QVariant(*decoded);
}

std::optional<QVariant> readValue(const pugi::xml_node& node, int depth);

// Fills the map from the key and value pairs of a <dict>; false when a key
// has no value or anything in it is not a property-list value.
bool readDictionary(const pugi::xml_node& dict, QVariantMap& map, int depth) {
    // Holds the key still waiting for its value; whether it is set decides what the next element
    // must be.
    std::optional<QString> key;
    for (const pugi::xml_node& child : dict.children()) {
        // Whitespace and stray text between the elements are passed over.
        if (child.type() != pugi::node_element) continue;
        if (!key) {
            if (std::string_view(child.name()) != "key" || hasElementChild(child)) return false;
            key = QString::fromUtf8(elementText(child));
            continue;
        }
        std::optional<QVariant> value = readValue(child, depth + 1);
        if (!value) return false;
        // When a key occurs twice, the later value replaces the earlier one.
        map.insert(*key, *value);
        key.reset();
    }
    // A key left over at the end had no value. On false the map may be partly filled, so both
    // callers pass a local one and discard it.
    return !key;
}

std::optional<QVariant> readValue(const pugi::xml_node& node, int depth) {
    // Tested on entry, before any child is visited, so the recursion through readDictionary and
    // back is bounded as well.
    if (depth > kMaxNestingDepth) return std::nullopt;
    const std::string_view name = node.name();
    if (name == "array") {
        QVariantList list;
        for (const pugi::xml_node& child : node.children()) {
            if (child.type() != pugi::node_element) continue;
            std::optional<QVariant> item = readValue(child, depth + 1);
            if (!item) return std::nullopt;
            list.append(*item);
        }
        return QVariant(list);
    }
    if (name == "dict") {
        QVariantMap map;
        if (!readDictionary(node, map, depth)) return std::nullopt;
        return QVariant(map);
    }
    // Arrays and dictionaries are done; the remaining kinds hold text or nothing.
    if (hasElementChild(node)) return std::nullopt;
    // A string keeps its surrounding whitespace, which is part of the value; numbers are trimmed
    // below.
    if (name == "string") return QVariant(QString::fromUtf8(elementText(node)));
    if (name == "true" || name == "false") return QVariant(name == "true");
    const std::string text = elementText(node);
    if (name == "integer") return parseInteger(trimmed(text));
    if (name == "real") return parseReal(trimmed(text));
    if (name == "data") return parseData(text);
    // An element of any other name, <date> for one, ends here and fails the whole read, since no
    // caller skips a refused value.
    return std::nullopt;
}

} // namespace

std::optional<QVariant> toPropertyListValue(const QVariant& value) {
    return normalise(value, 0);
}

bool readPropertyList(QIODevice& device, QSettings::SettingsMap& map) {
    const QByteArray bytes = device.readAll();
    pugi::xml_document doc;
    // parse_ws_pcdata_single keeps a <string> of nothing but spaces.
    const pugi::xml_parse_result parsed =
        doc.load_buffer(bytes.constData(), size_t(bytes.size()),
                        pugi::parse_default | pugi::parse_ws_pcdata_single);
    if (!parsed) return false;
    // From here on the shape is checked: a <plist> root holding exactly one element, a <dict>.
    const pugi::xml_node plist = doc.document_element();
    if (std::string_view(plist.name()) != "plist") return false;
    pugi::xml_node top;
    for (const pugi::xml_node& child : plist.children()) {
        if (child.type() != pugi::node_element) continue;
        if (top) return false; // one value only
        top = child;
    }
    if (!top || std::string_view(top.name()) != "dict") return false;
    // Filled apart from the caller's map, which therefore stays untouched unless the whole
    // document was read.
    QVariantMap values;
    if (!readDictionary(top, values, 0)) return false;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        map.insert(it.key(), it.value());
    return true;
}

bool writePropertyList(QIODevice& device, const QSettings::SettingsMap& map) {
    // Every value is checked before the document is built, so a refusal returns before anything is
    // written to the device.
    QVariantMap values;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        std::optional<QVariant> value = toPropertyListValue(it.value());
        // normalise checks the keys of nested dictionaries only; the top-level ones are checked
        // here. One bad entry fails the whole write.
        if (!value || hasNul(it.key())) return false;
        values.insert(it.key(), *value);
    }

    pugi::xml_document doc;
    // XML requires this order: declaration, doctype, root element. Without a declaration node
    // pugixml would write its own, which names no encoding.
    pugi::xml_node declaration = doc.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    doc.append_child(pugi::node_doctype).set_value(kDoctype);
    pugi::xml_node plist = doc.append_child("plist");
    plist.append_attribute("version") = "1.0";
    appendDictionary(plist, values);

    ByteWriter writer;
    // format_no_escapes is the counterpart of escaped(): all text in the tree must be ready to
    // write as it stands.
    doc.save(writer, "\t", pugi::format_indent | pugi::format_no_escapes, pugi::encoding_utf8);
    // A short write counts as a failure, as does an error, which QIODevice reports as -1.
    return device.write(writer.bytes()) == writer.bytes().size();
}

QSettings::Format propertyListFormat() {
    // A static local is initialised once even when threads race to it. Repeated registration would
    // use up Qt's limited number of custom formats.
    static const QSettings::Format format = QSettings::registerFormat(
        QStringLiteral("plist"), readPropertyList, writePropertyList, Qt::CaseSensitive);
    return format;
}

} // namespace imvaro::prefs
