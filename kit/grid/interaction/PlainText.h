// Texts from cells and owners shown by Qt widgets that would read markup:
// a tool tip takes text that looks like HTML as rich text, so a help tag is
// handed to it escaped. Pure; the help tag itself is
// DataViewInternals_helptags.cpp.
#pragma once

#include <QString>

namespace TamrinDataView::Internal {

// The tool tip that shows text exactly as written: text Qt would not take
// for markup as it is, anything else escaped (line breaks and runs of
// spaces kept). Empty stays empty (no tool tip).
QString plainToolTip(const QString& text);

} // namespace TamrinDataView::Internal
