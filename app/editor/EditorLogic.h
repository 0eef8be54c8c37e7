// The editor window's rules that need no widget: the scale factors, the texts
// of its labels, entry names, the thumbnail list's geometry, the crop
// selection's normalising and clipping, the pointer-to-pixel mapping and the
// names an export writes. The window that applies them is Editor.h; the
// scaled size itself is the picture pipeline's (PictureStuff::scaledSize).
#pragma once

#include "app/shell/OutputNames.h"
#include "platform/files/FolderItem.h"

#include <QPoint>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace EditorLogic {

// ---- Scale and labels ---------------------------------------------------------

// The factors from a picture to its render along each side, taken from the
// whole-number size the render has (PictureStuff::scaledSize), so that they
// are the real ratios: 531 × 400 fitted to 500 renders 500 × 376, factors
// 500 / 531 and 0.94. Both 0 when either size is empty.
struct ScaleFactors {
    double x = 0.0;
    double y = 0.0;
    bool operator==(const ScaleFactors&) const = default;
};
ScaleFactors scaleFactors(QSize picture, QSize rendered);

// A number in the pattern "###,###.##": thousands separated by ",", at most
// two decimals (rounded, trailing zeros dropped), "0" before the point of a
// value below 1.
QString formatNumber(double value);
// "New File Size:" + the size in units of 1024 bytes + "K".
QString sizeLabel(std::int64_t jpegBytes);
// "Width: 800  Height: 600".
QString dimensionLabel(QSize size);
// "Loading 3 of 12".
QString loadingLabel(std::int64_t done, std::int64_t total);
// "Error Creating File x.jpg.": the text of the box for a file an export
// did not create.
QString errorCreatingFile(const QString& fileName);

// ---- Names ----------------------------------------------------------------------

// Entry and export names are the shell's (app/shell/OutputNames.h), shared
// with the batch window.
using OutputNames::entryName;
using OutputNames::outputFileIn;

// What an in-place rename stores for the typed text: the text unchanged;
// nothing, so the old name stays, for an empty text. A name that would
// lead out of the export folder is refused where it is exported
// (outputFileIn).
std::optional<QString> renamedTo(const QString& text);

// ---- Thumbnail list ----------------------------------------------------------

// One row of the list: its picture at most 120 pixels, its name below.
inline constexpr int kRowHeight = 140;
inline constexpr int kListWidth = 140;
// Left edge of a list picture is this centre line less half its width.
inline constexpr int kPictureCentre = 72;
// Gap above a row's picture.
inline constexpr int kPictureTop = 5;
// Height of the rename field.
inline constexpr int kRenameFieldHeight = 22;
// The rename timer tests the row this far above the pointer: the name sits
// at the foot of its row, so the band that counts for a row runs from below
// its picture into the top of the row after it.
inline constexpr int kRenamePointerLift = 20;

// The row under a point of the list, for the list's scroll offset; rows
// count from 0 at the top of the content.
std::int64_t rowAt(std::int64_t scrollValue, std::int64_t y);
// Baseline of a row's name, for the height of its list picture.
double nameBaseline(double rowTop, std::int64_t previewheight);
// Top of the rename field over a row, truncated toward zero.
int renameFieldTop(double rowTop, std::int64_t previewheight);
// The list's scroll range: max(0, count × 140 − list height).
int listScrollMaximum(std::int64_t count, int listHeight);

// ---- Keys --------------------------------------------------------------------------

// The character codes the window tells its keys apart by.
inline constexpr int kBackspaceKey = 8;
inline constexpr int kEscapeKey = 27;
inline constexpr int kUpArrowKey = 30;
inline constexpr int kDownArrowKey = 31;

// ---- Crop selection ----------------------------------------------------------

// Left, top, width, height in pixels of the full picture.
using Selection = std::array<std::int64_t, 4>;

// The selection as a release leaves it: negative extents turned round, then
// clipped to the picture at the top left and the bottom right. Width or
// height may end at 0 or below, which is no selection.
Selection normalisedSelection(Selection sel, QSize picture);
// True when the selection covers at least one pixel.
inline bool isSelection(const Selection& sel) {
    return sel[2] >= 1 && sel[3] >= 1;
}

// The picture position under a point of the preview canvas:
// (scroll + point − offset) / s, along each side by its own factor. Nothing
// when a factor is 0 or not finite, so no such factor ever reaches a
// division or a conversion to whole numbers.
std::optional<QPointF> pictureAt(QPoint point, QPoint scroll, QPoint offset, ScaleFactors s);
// A rectangle of picture pixels as the preview shows it (each side times its
// factor, in fractions of preview pixels).
QRectF shownRect(const Selection& sel, ScaleFactors s);

} // namespace EditorLogic
