// The height of a text laid out over lines no wider than a width, pure: the
// measurement behind a cell's text height. The wrapped text drawing lays its
// lines out the same way (same font, same breaks), so a height measured here
// is the height drawn.
#pragma once

#include <QFont>
#include <QString>
#include <cstdint>

namespace TamrinDataView::Internal {

// Lines break between words, inside a word only when it does not fit on a
// line of its own, and at every line feed (CR, LF, CR LF, U+2028, U+2029).
// The result is the sum of the lines' heights (ascent and descent, in the
// font's units) truncated toward zero; an empty text has one line. A width
// below 1 counts as 1.
std::int64_t wrappedTextHeight(const QString& text, double width, const QFont& font);

} // namespace TamrinDataView::Internal
