// The blend-mode compositor: draws one picture onto another at a point in one
// of the 28 Core Graphics blend modes, with the per-pixel formulas as free
// functions. Scaling and where the watermark goes are in app/shell.
//
// Conventions of every function here:
// - Pixels are premultiplied: a colour component c stands for C·α, where C is
//   the plain colour. "Source" is the picture drawn, "destination" (the
//   backdrop) the picture drawn on.
// - Only the pixels under the source's rectangle change, whatever the mode:
//   clear, copy, source in and the other Porter–Duff modes erase or replace
//   the destination inside that rectangle and leave everything outside it
//   alone, as drawing an image does in Core Graphics (and in QPainter).
// - An opaque destination (QImage::Format_RGB32 and the other formats without
//   alpha) is read with α = 1 and stores the computed premultiplied colour
//   with its alpha dropped, i.e. the result laid over black: "clear" gives
//   black, "destination out" darkens. This is what QPainter shows on RGB32.
#pragma once

#include <QImage>
#include <QPainter>
#include <QPoint>
#include <cstdint>
#include <optional>

namespace imvaro::picture {

// Core Graphics' blend-mode numbers (CGBlendMode), as stored in the settings.
enum class BlendMode : int {
    Normal = 0,
    Multiply = 1,
    Screen = 2,
    Overlay = 3,
    Darken = 4,
    Lighten = 5,
    ColorDodge = 6,
    ColorBurn = 7,
    SoftLight = 8,
    HardLight = 9,
    Difference = 10,
    Exclusion = 11,
    Hue = 12,
    Saturation = 13,
    Color = 14,
    Luminosity = 15,
    Clear = 16,
    Copy = 17,
    SourceIn = 18,
    SourceOut = 19,
    SourceAtop = 20,
    DestinationOver = 21,
    DestinationIn = 22,
    DestinationOut = 23,
    DestinationAtop = 24,
    XOR = 25,
    PlusDarker = 26,
    PlusLighter = 27,
};
inline constexpr int kBlendModeCount = 28;

// The mode of a stored number; a number outside 0..27 (a damaged preference)
// draws as normal rather than failing.
BlendMode blendModeFromNumber(std::int64_t number);

// A plain (not premultiplied) colour, components in [0, 1].
struct RgbColor {
    double r = 0;
    double g = 0;
    double b = 0;
};

// A premultiplied pixel, components in [0, 1], colour components ≤ a.
struct PremultipliedColor {
    double r = 0;
    double g = 0;
    double b = 0;
    double a = 0;
};

// ---- Blend functions B(Cb, Cs) on plain colours -----------------------------

// B of the separable modes (normal to exclusion) for one component, with
// backdrop Cb and source Cs; other modes answer Cs.
double separableBlend(BlendMode mode, double backdrop, double source);

// The non-separable helpers of the W3C compositing model.
double Lum(RgbColor c);
RgbColor ClipColor(RgbColor c);
RgbColor SetLum(RgbColor c, double lum);
double Sat(RgbColor c);
RgbColor SetSat(RgbColor c, double sat);

// B of hue, saturation, color and luminosity; other modes answer the source.
RgbColor nonSeparableBlend(BlendMode mode, RgbColor backdrop, RgbColor source);

// ---- Compositing one pixel --------------------------------------------------

// The pixel that drawing `source` over `destination` in the mode leaves.
PremultipliedColor blendPixel(BlendMode mode, PremultipliedColor source,
                              PremultipliedColor destination);
// The same on 8-bit premultiplied ARGB32 values, rounded to nearest.
QRgb blendPixel(BlendMode mode, QRgb source, QRgb destination);

// The QPainter composition that computes exactly our formula for the mode,
// or none where we composite with our own loop.
std::optional<QPainter::CompositionMode> qtCompositionMode(BlendMode mode);

// ---- Compositing pictures ---------------------------------------------------

// Draws the whole source, of any format, with its top-left corner at topLeft
// at its natural size, clipped to the destination. The destination keeps its
// format. Null pictures draw nothing.
void drawBlended(QImage& destination, const QImage& source, QPoint topLeft, BlendMode mode);

} // namespace imvaro::picture
