// The XMP packet of the grid's PDF files (PdfMetadata.h).
#include "kit/grid/output/PdfMetadata.h"

#include <pugixml.hpp>
#include <sstream>
#include <string>

namespace TamrinDataView::Internal {

namespace {
// Wraps a text as an rdf:Alt holding one "x-default" item, the form XMP prescribes for dc:title
// and dc:description, which may carry one text per language.
void languageAlternative(pugi::xml_node parent, const char* name, const QString& text) {
    pugi::xml_node li = parent.append_child(name).append_child("rdf:Alt").append_child("rdf:li");
    li.append_attribute("xml:lang") = "x-default";
    li.text() = text.toStdString().c_str();
}
} // namespace

QByteArray pdfXmpMetadata(const QString& title, const QString& author, const QString& subject,
                          const QString& creator) {
    pugi::xml_document doc;
    doc.append_child(pugi::node_pi).set_name("xpacket");
    // The three bytes in begin are the UTF-8 byte order mark, by which a scanner recognises the
    // packet's encoding, so the save below has to write UTF-8.
    doc.first_child().set_value("begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"");
    pugi::xml_node meta = doc.append_child("x:xmpmeta");
    meta.append_attribute("xmlns:x") = "adobe:ns:meta/";
    pugi::xml_node rdf = meta.append_child("rdf:RDF");
    rdf.append_attribute("xmlns:rdf") = "http://www.w3.org/1999/02/22-rdf-syntax-ns#";
    pugi::xml_node d = rdf.append_child("rdf:Description");
    d.append_attribute("rdf:about") = "";
    d.append_attribute("xmlns:dc") = "http://purl.org/dc/elements/1.1/";
    d.append_attribute("xmlns:xmp") = "http://ns.adobe.com/xap/1.0/";
    languageAlternative(d, "dc:title", title);
    // XMP defines dc:creator as an ordered list of names, hence rdf:Seq here and not the language
    // helper.
    d.append_child("dc:creator").append_child("rdf:Seq").append_child("rdf:li").text() =
        author.toStdString().c_str();
    languageAlternative(d, "dc:description", subject);
    d.append_child("xmp:CreatorTool").text() = creator.toStdString().c_str();
    // Nodes are saved in the order they were appended, so the closing instruction is added only
    // after the metadata is complete; "w" marks the packet as writable in place.
    pugi::xml_node end = doc.append_child(pugi::node_pi);
    end.set_name("xpacket");
    end.set_value("end=\"w\"");
    std::ostringstream out;
    // Without format_no_declaration pugixml would put an XML declaration ahead of the opening
    // xpacket instruction.
    doc.save(out, "  ", pugi::format_default | pugi::format_no_declaration, pugi::encoding_utf8);
    const std::string bytes = out.str();
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

} // namespace TamrinDataView::Internal
