// Plain text on one line: fonts sized in the units a painter draws in, the
// system font and its sizes, cutting a line to a width with "…" at its end,
// middle or start, and drawing it at a baseline. No rich text, no mnemonics,
// no wrapping; where a control places its text is the control's business.
#pragma once

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QPointF>
#include <QString>
#include <QStringView>
#include <cstdint>

class QPaintDevice;
class QPainter;

namespace imvaro::ui {

inline constexpr double kDefaultTextSize = 12.0; // what a size of 0 or less means
// Larger sizes draw at this one: a glyph that size is already far larger
// than any cell, and the rasteriser's memory grows with the square of it.
inline constexpr double kMaxTextSize = 4096.0;
// The ratio of the small system font to the regular one on the platforms the
// kit was drawn for (11 to 13); this platform has no small font of its own.
inline constexpr double kSmallSystemFontRatio = 11.0 / 13.0;

// The application's general font, and its size in logical pixels (the units
// of a widget at scale 1).
QFont systemFont();
double systemFontSize();
double smallSystemFontSize();

// The family named, or the system font for "", "System" (any letter case)
// and for families this machine does not have.
QFont familyFont(QStringView family);

// base at a size given in the painter's units on device: the pixel size on
// device is the size. Sizes not above 0 (and NaN) mean kDefaultTextSize;
// sizes above kMaxTextSize are drawn at it. A null device counts 96 dpi.
QFont fontForUnits(const QFont& base, double size, const QPaintDevice* device);
// The painter's units in one font point on device: a point size fontForUnits
// gave times this is the size it was given.
double unitsPerPoint(const QPaintDevice* device);

enum class ElideMode { End, Middle, Start };

inline constexpr char16_t kEllipsis = u'\u2026';

// The text on one line: line and paragraph breaks show as spaces.
QString oneLine(const QString& text);

// Whether every surrogate of the text is half of a pair (QString::isValidUtf16,
// at memory speed for a text without surrogates).
bool isWellFormedUtf16(const QString& text);
// The UTF-16 units isWellFormedUtf16 has read so far, all threads
// together: what a drawing cost, for tests.
std::uint64_t unitsCheckedUtf16();

// A start of text (fromEnd: an end) wider than width, or the whole text
// when none is: all that a band of that width can show of the text from
// that side. The cut parts no surrogate pair but may part a grapheme
// cluster; only the start (the end) is measured, however long the text.
QString lineWindow(QStringView text, const QFontMetricsF& metrics, double width, bool fromEnd);

// Whether text on one line is wider than width, measuring only a start of
// it a little wider than width (lineWindow).
bool widerThan(QStringView text, const QFontMetricsF& metrics, double width);

// The text cut at whole characters (grapheme clusters) so that it and "…"
// fit in width: "…" at the end, in the middle or at the start. The text
// itself when it fits; an empty text when not even "…" fits. A long text
// costs what its shown part costs (lineWindow), not its length.
QString truncateLine(const QString& text, const QFontMetricsF& metrics, double width,
                     ElideMode mode);

// Draws the text with its baseline starting at origin, in the font and
// colour given; the painter's pen and font are put back afterwards.
void drawLine(QPainter& painter, const QString& text, const QFont& font, const QColor& color,
              const QPointF& origin);

} // namespace imvaro::ui
