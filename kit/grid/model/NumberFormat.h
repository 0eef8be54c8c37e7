// Number format strings of the grid's column texts: the small pattern
// language ("#,##0.00", "0.0######", "0%", "0.00E+00", "#;(#);zero") turned
// into text with the user's decimal and grouping separators. A pure function,
// used by CellText; it knows nothing of cells or columns.
#pragma once

#include <QLocale>
#include <QString>
#include <optional>

namespace TamrinDataView {

// The number pattern of a Double or Single cell without a column format:
// at least one decimal, at most seven, trailing zeros after the first dropped.
inline const QString kDefaultFloatFormat = QStringLiteral("0.0######");

// Placeholders: "0" a digit always shown, "#" a digit shown when needed, "."
// the decimal point, "," grouping of the whole part, "%" times one hundred,
// "E+", "E-", "e+", "e-" scientific notation; "\x" and "..." are literal, and
// ";" separates the patterns for positive, negative and zero values. Every
// other character is copied. Without a negative pattern a negative number
// gets a leading "-". Answers nothing for NaN and infinities.
std::optional<QString> formatNumber(double value, const QString& format,
                                    const QLocale& locale = QLocale());

} // namespace TamrinDataView
