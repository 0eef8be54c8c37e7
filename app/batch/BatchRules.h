// The batch window's rules that need no widget and no thread: output names,
// the outcome of one file and its message, the summary text, the
// status marks, the window's title and labels, the re-centred button group
// and when Process may be pressed. The worker that applies them is
// BatchWorker.h, the run's controller BatchController.h.
#pragma once

#include "platform/files/FolderItem.h"

#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>
#include <QVariantMap>
#include <cstdint>
#include <optional>

namespace BatchRules {

using imvaro::FolderItem;

// ---- Names -----------------------------------------------------------------

// The output name of a source, from its name's bytes: the bytes before its
// first "." with ".jpg" ("holiday.raw.png" gives "holiday.jpg"), or, as the
// editor names its entries, the whole name when that part is empty
// ("README" gives "README.jpg", ".profile" gives ".profile.jpg"). Bytes that
// are not UTF-8 are kept, so sources of distinct names keep distinct outputs.
QByteArray outputName(const QByteArray& sourceName);

// The output file of a source in the destination: outputName directly inside
// it; nil for a nil destination or a name that would land elsewhere.
FolderItem outputFile(const FolderItem& destination, const QByteArray& sourceName);

// ---- Outcomes -------------------------------------------------------------------------

enum class Outcome {
    Converted,   // written; green mark, empty message
    Unreadable,  // "Image file not read"
    Exists,      // "Could not overwrite file"
    WriteFailed, // "Failed to write file"
    Missing,     // the listed file is gone: no mark, no message, not counted
    Stopped,     // its decode was stopped by Cancel: nothing written, as Missing
};

// The row message of an outcome: the empty text for Converted, Missing and
// Stopped.
QString messageFor(Outcome outcome);
// True for the outcomes that count as failures (a red mark).
bool isFailure(Outcome outcome);

// The refusal, in its order, before anything is written: an unreadable
// picture first (the output is not looked at), then an existing output
// while overwriting is off; nothing when the file may be written.
std::optional<Outcome> refusal(bool pictureRead, bool outputExists, bool overwrite);

// decimal(good) + " files processed successfully. " + CR + decimal(bad) +
// " files failed to be read."; bad counts all three kinds of failure.
QString summaryText(std::int64_t good, std::int64_t bad);

// ---- Status marks -------------------------------------------------------------------

inline const QColor kGoodMarkColor = QColor(0, 200, 0);
inline const QColor kBadMarkColor = QColor(200, 0, 0);

// Side of a status mark: trunc((rowHeight − 5) × scaleFactor), at least 0.
int statusMarkSide(std::int64_t rowHeight, double scaleFactor);
// Room between a status mark and the row's name, in points: the grid puts
// the name right after the row picture, so the picture carries it.
inline constexpr double kMarkGapPoints = 3;
// The gap in pixels at a scale factor: trunc(kMarkGapPoints × scaleFactor).
int statusMarkGap(double scaleFactor);
// A transparent picture side + gap wide and side high holding one filled
// ellipse over its left side × side square; null for a side below 1.
QImage statusMark(int side, const QColor& color, int gap = 0);

// ---- Window -----------------------------------------------------------------------------

// The values of a preset as the window keeps them.
struct PresetValues {
    std::int64_t Mode = 0;
    std::int64_t Scale = 0;
    std::int64_t Quality = 0;
};
// "Mode", "Size" and "Quality" made whole and used as they are (a "Fit to
// Size 2500" preset fits to 2500); one that is missing is read as its
// default: mode 0, 100, 85.
PresetValues presetValues(const QVariantMap& preset);
// What a run converts with: the applied preset's values, or without one the
// application's current mode, scale and quality as an editor copies them
// (a scale or quality not above 0 is 100).
PresetValues runValues(const std::optional<PresetValues>& applied, std::int64_t appMode,
                       std::int64_t appScale, std::int64_t appQuality);

// "Scale to 640 Pixels at 85% Quality": "%" in mode 0, " Pixels" in mode 1,
// nothing for any other mode.
QString windowTitle(const PresetValues& values);
// "Destination: " + the folder's name, or "Destination: None Selected".
QString destinationLabel(const FolderItem& folder);

// Left edge of the button group centred in the window: trunc(window / 2 −
// group / 2), in floating point, truncated toward zero.
int centredGroupLeft(double windowWidth, double groupWidth);

// Whether Process may be pressed: exactly when the list has rows, outside a
// run. Without a preset a run uses the current settings (runValues).
bool processEnabled(std::int64_t listCount, bool running);

// Where the row message is drawn in the cell's text area: its left edge
// width − textWidth − 10, its baseline height / 2 + ascent / 2.
struct MessagePlace {
    double x = 0;
    double baseline = 0;
};
MessagePlace messagePlace(double areaWidth, double areaHeight, double textWidth, double ascent);
// Room kept between a name cut with "…" and the message's left edge, in points.
inline constexpr double kNameMessageGap = 6;

} // namespace BatchRules
