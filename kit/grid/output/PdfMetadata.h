// The document information of the grid's PDF files as an XMP packet (Qt's
// PDF writer has no author or subject of its own). Pure: text in, bytes out;
// pugixml escapes every text.
#pragma once

#include <QByteArray>
#include <QString>

namespace TamrinDataView::Internal {

// dc:title, dc:creator (the author), dc:description (the subject) and
// xmp:CreatorTool (the creator), empty texts included, inside an xpacket.
QByteArray pdfXmpMetadata(const QString& title, const QString& author, const QString& subject,
                          const QString& creator);

} // namespace TamrinDataView::Internal
