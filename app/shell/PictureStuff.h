// The picture pipeline: reading files upright, thumbnails, the scaled and
// watermarked render, JPEG export, and the editor's picture list entry. The
// editor's preview, its exports and the batch worker all call these same
// functions. Every function runs on the thread that calls it and shares no
// state: what a render or an export needs of the settings comes in as a
// value the caller took once (WatermarkSettings, ExportPlan), never from App.
// Failures answer a null QImage or false and show nothing.
#pragma once

#include "app/shell/WatermarkSettings.h"
#include "platform/files/FileReplacement.h"
#include "platform/files/FolderItem.h"
#include "platform/picture/jpeg_codec.h"

#include <QDateTime>
#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

namespace PictureStuff {

using imvaro::FolderItem;

// ---- Reading (PictureReading.cpp) ------------------------------------------

// The upright picture of a file through the three decoders in order, or null.
QImage GetAsCorrectedPicture(const FolderItem& file);
// An upright preview at most 120 pixels on its longer side, or null. At a
// pixel ratio above 1 it has that many more pixels (at most 120 × ratio) and
// the ratio as its device pixel ratio, so it still measures 120 points.
QImage AsCGImageThumb(const FolderItem& file, double pixelRatio = 1);

// First decoder: TurboJPEG for JPEG content, Qt's reader for the rest, with
// the file's orientation applied.
QImage AsCGImage(const FolderItem& file);
// Second decoder: Qt's reader, no orientation correction.
QImage AsNSImage(const FolderItem& file);
// Third decoder: GraphicsMagick with the extension's coder, no correction.
QImage asGMImage(const FolderItem& file);
// GraphicsMagick's orientation applied to the picture (decoded from the file
// when null); the picture as it stood when that fails.
QImage CheckAndRotate(const FolderItem& file, const QImage& picture);
// The extension is one of "tif", "tiff", "xmb", "jpg", "jpeg", "gif" (any case).
bool isCommonImageFormat(const FolderItem& file);

// The decoders GetAsCorrectedPicture runs, in its order. Tests swap them with
// ScopedDecoders to check the fall-through rules. The swap is not guarded:
// make it only while no other thread reads pictures (a single-threaded test).
struct Decoders {
    std::function<QImage(const FolderItem&)> AsCGImage;
    std::function<QImage(const FolderItem&)> AsNSImage;
    std::function<QImage(const FolderItem&)> asGMImage;
    std::function<QImage(const FolderItem&, const QImage&)> CheckAndRotate;
};

// The four real decoders above.
Decoders standardDecoders();

// Replaces the decoders for its lifetime; an empty member keeps the real one.
class ScopedDecoders {
public:
    explicit ScopedDecoders(Decoders replacement);
    ~ScopedDecoders();
    ScopedDecoders(const ScopedDecoders&) = delete;
    ScopedDecoders& operator=(const ScopedDecoders&) = delete;

private:
    Decoders mDecoders;
    const Decoders* mPrevious = nullptr;
};

// ---- Rendering (PictureRendering.cpp) --------------------------------------

// The one size rule: the size a scale setting gives, in whole numbers, so
// that no pixel is lost to rounding (531 × 400 fitted to 500 is 500 × 376,
// 29 % of 100 is 29): mode 0 takes scale percent of each side, mode 1 fits
// the longer side to scale pixels and never enlarges; every side is at least
// 1, so any other mode, or a scale of 0 or below, gives 1 × 1. Empty for an
// empty source or a size beyond what a JPEG or our pixel cap can hold.
// Preview, export and batch render to exactly this size, and every factor
// between a picture and its render is taken from it.
QSize scaledSize(QSize source, std::int64_t mode, std::int64_t scale);

// The picture resampled to exactly this size onto an opaque white depth-24
// picture, with the watermark drawn when it is on; null when the picture is
// null or the size is empty or beyond the caps.
QImage renderScaledImage(const QImage& picture, QSize size, const WatermarkSettings& watermark);
// The picture over opaque white, as RGB32 at its pixel ratio: where it is
// transparent the white shows, as an export writes it. A picture without an
// alpha channel comes back as it is; null when the copy cannot be made.
QImage onWhite(const QImage& picture);
// Draws the watermark onto the picture at its alignment, in its blend mode.
void watermarkit(QImage& picture, const WatermarkSettings& watermark);
// Top-left corner of the watermark on a picture for the alignments.
QPoint watermarkPosition(QSize picture, QSize watermark, std::int64_t halign, std::int64_t valign);

// ---- Export (PictureExport.cpp) ---------------------------------------------

// Everything an export writes besides the picture, taken once on the main
// thread by whoever starts the export and handed on as a plain value, so a
// worker can own its copy while the settings change.
struct ExportPlan {
    // The size rule (scaledSize): 0 percent, 1 fit the longer side.
    std::int64_t mode = 0;
    std::int64_t scale = 100;
    std::int64_t quality = 85; // 0..100; the codec clamps what is outside
    WatermarkSettings watermark;
    // The written file takes the creation date handed to ExportImage.
    bool preserveDate = false;

    QSize sizeFor(QSize source) const { return scaledSize(source, mode, scale); }
};

// Renders the picture at the plan's size and quality, with its watermark,
// and publishes it at the target as `how` says (platform/files/
// FileReplacement.h): Published only when the new file is completely in
// place; Failed also when the picture cannot be rendered or encoded. The
// creation date goes onto the new file when the plan preserves dates and a
// date is given. Every export and the batch write through here.
imvaro::PublishResult ExportImage(const QImage& picture, const FolderItem& target,
                                  const ExportPlan& plan,
                                  const std::optional<QDateTime>& creationDate,
                                  const imvaro::Publishing& how);
// The same replacing the target (its mode kept): true when Published.
bool ExportImage(const QImage& picture, const FolderItem& target, const ExportPlan& plan,
                 const std::optional<QDateTime>& creationDate);

// Encodes an already rendered picture (renderScaledImage's result) as the
// plan's JPEG and publishes it, as ExportImage does after its render.
imvaro::PublishResult ExportRendered(const QImage& rendered, const FolderItem& target,
                                     const ExportPlan& plan,
                                     const std::optional<QDateTime>& creationDate,
                                     const imvaro::Publishing& how);
bool ExportRendered(const QImage& rendered, const FolderItem& target, const ExportPlan& plan,
                    const std::optional<QDateTime>& creationDate);

// ---- Conversion from a file (PictureConversion.cpp) -------------------------
// For a file converted without its picture on screen (the batch worker, Export
// All past the shown entry): a JPEG is decoded at a reduced DCT scale where the
// output is small enough, resampled to the exact output size in its stored
// orientation while it decodes, and only then turned upright, so neither the
// decoded picture nor a second buffer for a turned photo is ever held whole. The result differs
// from the full decode's render by a few levels at most, never in size.

// How a JPEG is decoded for one output size.
struct DecodePlan {
    // {1, 1}, or TurboJPEG's 1/2, 1/4 or 1/8.
    imvaro::picture::JpegScale scale;
    // The output size: scaledSize of the upright picture.
    QSize target;
};

// The plan for a JPEG stored at that size with that orientation value: the
// cheapest of 1/8, 1/4 and 1/2 whose decoded picture is still larger than
// the target along each side by the margin that scale needs for the filter
// after it to be as sharp as from the whole picture (twice for 1/8 and 1/4,
// 1.8 times for 1/2), else the whole picture. 3/8 is never used: it decodes
// more slowly than 1/2, which leaves room wherever it does.
DecodePlan planDecode(QSize stored, int orientation, std::int64_t mode, std::int64_t scale);

struct FileRender {
    // False when no decoder could read the file.
    bool read = false;
    // A decode was stopped by the caller's DecodeStop scope
    // (platform/picture/decode_stop.h), or the file was not read and the
    // stop has been asked by then: not read, tried no other way, and no
    // failure of the file's.
    bool stopped = false;
    // renderScaledImage's result at scaledSize of the upright picture; null
    // when the file was not read or the size is empty or beyond the caps.
    QImage rendered;
};

// The file's picture rendered at the size rule's output size with the
// watermark. JPEG through the plan above (CMYK and YCCK too); a JPEG it
// cannot decode so (errors, no readable metadata) and every other format go through
// GetAsCorrectedPicture and renderScaledImage as before.
// The filter runs beside the decode on a thread of its own unless `filter`
// says Decoder: the batch, whose lanes keep every core busy, takes one thread
// per file. The bytes are the same either way.
FileRender
renderFromFile(const FolderItem& file, std::int64_t mode, std::int64_t scale,
               const WatermarkSettings& watermark,
               imvaro::picture::FilterThread filter = imvaro::picture::FilterThread::Own);

// renderFromFile, then ExportRendered; Failed (false) when the file was not read.
imvaro::PublishResult ExportFromFile(const FolderItem& source, const FolderItem& target,
                                     const ExportPlan& plan,
                                     const std::optional<QDateTime>& creationDate,
                                     const imvaro::Publishing& how);
bool ExportFromFile(const FolderItem& source, const FolderItem& target, const ExportPlan& plan,
                    const std::optional<QDateTime>& creationDate);

// ---- Picture list entry (PictureItem.cpp) -----------------------------------

// The list picture of a picture with no file: the whole picture stretched
// to fit a transparent square of 120 points, centred, at the pixel ratio.
QImage squarePreview(const QImage& picture, double pixelRatio = 1);

class pictureItem {
public:
    static constexpr int kPreviewSide = 120;

    std::optional<QDateTime> creationDate;
    FolderItem file;
    // The file the entry came from, kept through every edit (which drops
    // `file`): a run never writes over it. Set by init when a file is given.
    FolderItem origin;
    QString name;
    QImage pimage;
    QImage preview;
    std::int64_t previewheight = 0; // in points: the preview's height at its pixel ratio

    virtual ~pictureItem() = default;

    virtual QImage image();
    virtual void set_image(const QImage& picture);
    virtual bool init(const QImage& picture, const QImage& preview, const QString& name,
                      const std::optional<QDateTime>& creationDate, const FolderItem& file);
};

} // namespace PictureStuff
