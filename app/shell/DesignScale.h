// Design sizes from the font: the factor by which a window's design
// rectangles grow so that each control's text and the font's line height fit,
// and rectangles so scaled. Where each control sits is the window's own
// layout (anchors, locked edges); this only says how large the design is.
//
// Threads: main thread only (it reads widgets and their style).
#pragma once

#include <QFontMetrics>
#include <QRect>
#include <QWidget>
#include <vector>

namespace imvaro::DesignScale {

// The line height of the system font the designs were drawn for: a taller
// font scales a design by as much, so rows keep their room.
constexpr double kDesignLineHeight = 16;

struct Placed {
    QWidget* control = nullptr;
    QRect design;
};

// At least 1: the font's line height over the design's.
double lineFactor(const QFontMetrics& metrics);

// A pop-up's rows whose item data under this role is true are texts the
// control cuts with "…" itself (a user's preset labels): they do not widen
// the design.
inline constexpr int kElidedRowRole = Qt::UserRole + 0x2e1;

// The width a control needs for its own text with its style's frame,
// margins and indicator, at its own font; 0 for a control whose text is
// not its own measure (fields, word-wrapped labels, other kinds).
int neededWidth(const QWidget& control, QSize design);

// The height a label needs for its lines (wrapped at the design width); 0
// for other controls, whose height the line factor looks after.
int neededHeight(const QWidget& control, QSize design);

// Factors across and down: each the smallest, at least the line factor of
// the window's font, at which every control's needed width (height) fits
// its design width (height) scaled. Widths and heights grow apart, so that
// one long text widens a window without making it taller.
struct Factors {
    double across = 1;
    double down = 1;
    bool operator==(const Factors&) const = default;
};
Factors factorsFor(const std::vector<Placed>& controls, const QFontMetrics& windowMetrics);

QRect scaled(QRect design, Factors factors);
QSize scaled(QSize design, Factors factors);
// Both axes by one factor.
QRect scaled(QRect design, double factor);
QSize scaled(QSize design, double factor);

} // namespace imvaro::DesignScale
