// The picture pipeline: reading files upright, thumbnails, the scaled and
// watermarked render, JPEG export, and the editor's picture list entry. The
// editor's preview, its exports and the batch worker all call these same
// functions. Every function runs on the thread that calls it and shares no
// state; failures answer a null QImage or false and show nothing.
#pragma once

#include "app/shell/App.h"
#include "platform/files/FolderItem.h"

#include <QDateTime>
#include <QImage>
#include <QString>
#include <cstdint>
#include <optional>

namespace PictureStuff {

using imvaro::FolderItem;

// ---- Reading (PictureReading.cpp) ------------------------------------------

// The upright picture of a file through the three decoders in order, or null.
QImage GetAsCorrectedPicture(const FolderItem& file);
// An upright preview at most 120 pixels on its longer side, or null.
QImage AsCGImageThumb(const FolderItem& file);

QImage AsCGImage(const FolderItem& file);
QImage AsNSImage(const FolderItem& file);
QImage asGMImage(const FolderItem& file);
QImage CheckAndRotate(const FolderItem& file, const QImage& picture);
bool isCommonImageFormat(const FolderItem& file);

// ---- Rendering (PictureRendering.cpp) --------------------------------------

// The picture scaled by a factor onto an opaque white depth-24 picture, with
// the watermark drawn when it is on; null when the size cannot be made.
QImage renderScaledImage(const QImage& picture, double factor);
QImage renderScaledImage(const QImage& picture, double factor, const WatermarkSettings& watermark);
// Draws the watermark onto the picture at its alignment, in its blend mode.
void watermarkit(QImage& picture, const WatermarkSettings& watermark);

// ---- Export (PictureExport.cpp) ---------------------------------------------

// Renders, compresses at the quality and replaces the target file; true only
// when the new file is completely in place.
bool ExportImage(const QImage& picture, const FolderItem& target, bool watermark, double factor,
                 std::int64_t quality, const std::optional<QDateTime>& creationDate);

// ---- Picture list entry (PictureItem.cpp) -----------------------------------

class pictureItem {
public:
    static constexpr int kPreviewSide = 120;

    std::optional<QDateTime> creationDate;
    FolderItem file;
    QString name;
    QImage pimage;
    QImage preview;
    std::int64_t previewheight = 0;

    virtual ~pictureItem() = default;

    virtual QImage image();
    virtual void set_image(const QImage& picture);
    virtual bool init(const QImage& picture, const QImage& preview, const QString& name,
                      const std::optional<QDateTime>& creationDate, const FolderItem& file);
};

} // namespace PictureStuff
