// The batch window's pure rules; see BatchRules.h.
#include "app/batch/BatchRules.h"

#include "app/dialogs/PresetStore.h"
#include "app/shell/OutputNames.h"
#include "app/shell/ScaleQuality.h"
#include "platform/core/numeric.h"

#include <QPainter>
#include <algorithm>

namespace BatchRules {

namespace {

// The status mark leaves this much of the row's height free.
constexpr std::int64_t kMarkInset = 5;
// The row message ends this far before the right edge of the text area.
constexpr double kMessageRightGap = 10;

} // namespace

// Built from bytes throughout: going through QString would alter a name that is not UTF-8.
QByteArray outputName(const QByteArray& sourceName) {
    return OutputNames::nativeEntryName(sourceName) + ".jpg";
}

FolderItem outputFile(const FolderItem& destination, const QByteArray& sourceName) {
    // The editor's export rule, so both windows keep the file in the folder.
    return OutputNames::outputFileIn(destination, OutputNames::nativeEntryName(sourceName));
}

// An empty message is a value too: the controller writes it for a converted row, which clears the
// failure text of an earlier run. With no default case, the compiler can warn when a new outcome
// is left out.
QString messageFor(Outcome outcome) {
    switch (outcome) {
    case Outcome::Unreadable:
        return QStringLiteral("Image file not read");
    case Outcome::Exists:
        return QStringLiteral("Could not overwrite file");
    case Outcome::WriteFailed:
        return QStringLiteral("Failed to write file");
    case Outcome::Converted:
    case Outcome::Missing:
    case Outcome::Stopped:
        break;
    }
    return QString();
}

// These are the outcomes to which messageFor gives a text; keep the two in step. Missing and
// Stopped count as no failure here, so the controller sets them aside first, or they would be
// counted as good.
bool isFailure(Outcome outcome) {
    return outcome == Outcome::Unreadable || outcome == Outcome::Exists ||
           outcome == Outcome::WriteFailed;
}

// The order decides what is reported: an unread picture whose output also exists is Unreadable,
// not Exists. No value means the job may go on to write.
std::optional<Outcome> refusal(bool pictureRead, bool outputExists, bool overwrite) {
    if (!pictureRead) return Outcome::Unreadable;
    if (outputExists && !overwrite) return Outcome::Exists;
    return std::nullopt;
}

QString summaryText(std::int64_t good, std::int64_t bad) {
    return QString::number(good) + QStringLiteral(" files processed successfully. ") +
           QChar(u'\r') + QString::number(bad) + QStringLiteral(" files failed to be read.");
}

// A row 20 high at scale 2 gives (20 - 5) * 2 = 30. A row of 5 or less gives 0, for which
// statusMark returns a null image.
int statusMarkSide(std::int64_t rowHeight, double scaleFactor) {
    return std::max(0, imvaro::toIntSaturating(double(rowHeight - kMarkInset) * scaleFactor));
}

int statusMarkGap(double scaleFactor) {
    return std::max(0, imvaro::toIntSaturating(kMarkGapPoints * scaleFactor));
}

// The gap is a transparent strip on the right, part of the picture itself: side 15 and gap 4 give
// an image 19 wide and 15 high with the circle in its left square. A negative gap counts as 0.
QImage statusMark(int side, const QColor& color, int gap) {
    if (side < 1) return QImage();
    QImage mark(side + std::max(0, gap), side, QImage::Format_ARGB32_Premultiplied);
    if (mark.isNull()) return mark;
    // A new QImage holds undefined pixels, so it is cleared before the circle is drawn.
    mark.fill(Qt::transparent);
    QPainter painter(&mark);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(QRectF(0, 0, side, side));
    return mark;
}

PresetValues presetValues(const QVariantMap& preset) {
    const ScaleQuality::Values values =
        ScaleQuality::presetSettings(PresetStore::wholeNumberOf(preset, PresetStore::kModeKey),
                                     PresetStore::wholeNumberOf(preset, PresetStore::kSizeKey),
                                     PresetStore::wholeNumberOf(preset, PresetStore::kQualityKey));
    return PresetValues{values.mode, values.scale, values.quality};
}

// An applied preset is used whole; the application's values are not mixed into it, and count only
// when there is none.
PresetValues runValues(const std::optional<PresetValues>& applied, std::int64_t appMode,
                       std::int64_t appScale, std::int64_t appQuality) {
    if (applied) return *applied;
    const ScaleQuality::Values copied =
        ScaleQuality::editorSettings(ScaleQuality::Values{appMode, appScale, appQuality});
    return PresetValues{copied.mode, copied.scale, copied.quality};
}

QString windowTitle(const PresetValues& values) {
    // Mode 0 gives "Scale to 50% at 80% Quality", mode 1 "Scale to 800 Pixels at 80% Quality";
    // another mode shows the number without a unit.
    QString unit;
    if (values.Mode == 0)
        unit = QStringLiteral("%");
    else if (values.Mode == 1)
        unit = QStringLiteral(" Pixels");
    return QStringLiteral("Scale to ") + QString::number(values.Scale) + unit +
           QStringLiteral(" at ") + QString::number(values.Quality) + QStringLiteral("% Quality");
}

QString destinationLabel(const FolderItem& folder) {
    if (folder.isNull()) return QStringLiteral("Destination: None Selected");
    return QStringLiteral("Destination: ") + folder.name();
}

// A group of 200 in a window of 500 starts at 150; one wider than the window starts left of it,
// 200 in 100 at -50, and overhangs both sides equally.
int centredGroupLeft(double windowWidth, double groupWidth) {
    return imvaro::toIntSaturating(windowWidth / 2 - groupWidth / 2);
}

// The same two conditions make BatchController::Start return false.
bool processEnabled(std::int64_t listCount, bool running) {
    return !running && listCount > 0;
}

// In an area of 300 by 20, a text 120 wide with ascent 10 starts at 300 - 120 - 10 = 170 on
// baseline 10 + 5 = 15. Only the ascent is centred; descenders hang below. A text wider than the
// area less the gap gets a negative x.
MessagePlace messagePlace(double areaWidth, double areaHeight, double textWidth, double ascent) {
    return MessagePlace{areaWidth - textWidth - kMessageRightGap, areaHeight / 2 + ascent / 2};
}

} // namespace BatchRules
