// When a painter's target takes plain copies of opaque pictures, the copy of
// what was gathered in bands, and the drawImage fallback otherwise.
#include "kit/canvas/OpaquePictureCopy.h"

#include "kit/foundation/BandHelpers.h"

#include <QPaintEngine>
#include <QRegion>
#include <QTransform>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <exception>

namespace TamrinCanvas {

namespace {

constexpr int kBytesPerPixel = 4;
// Device coordinates are whole when they lie this close to an integer: the
// rounding QPainter makes of them then cannot differ from ours.
constexpr double kWholeTolerance = 1e-6;
// Targets and places this many pixels or more from the origin are left to
// drawImage: the raster engine bounds its coordinates, and not below this.
constexpr double kCoordinateLimit = 32767.0;

bool whole(double v) {
    return std::abs(v - std::round(v)) <= kWholeTolerance && std::abs(v) < kCoordinateLimit;
}

// The part of device (in device pixels) the painter's own clip leaves, or
// nothing when that is not known: only a rectangle with whole edges is.
std::optional<QRect> painterClip(const QPainter& g, const QTransform& t, const QRect& device) {
    if (!g.hasClipping()) return device;
    // The bounding rectangle is exact; the region says whether the clip is
    // one rectangle, in points rounded to whole ones.
    const QRectF exact = t.mapRect(g.clipBoundingRect()).intersected(QRectF(device));
    if (exact.isEmpty()) return QRect();
    const QRegion logical = g.clipRegion();
    if (logical.rectCount() != 1) return std::nullopt;
    if (!whole(exact.left()) || !whole(exact.top()) || !whole(exact.right()) ||
        !whole(exact.bottom()))
        return std::nullopt;
    const QRectF rounded = t.mapRect(QRectF(logical.boundingRect())).intersected(QRectF(device));
    const double slack = t.m11() / 2.0 + kWholeTolerance;
    if (std::abs(rounded.left() - exact.left()) > slack ||
        std::abs(rounded.top() - exact.top()) > slack ||
        std::abs(rounded.right() - exact.right()) > slack ||
        std::abs(rounded.bottom() - exact.bottom()) > slack)
        return std::nullopt;
    return QRect(QPoint(int(std::round(exact.left())), int(std::round(exact.top()))),
                 QPoint(int(std::round(exact.right())) - 1, int(std::round(exact.bottom())) - 1));
}

std::atomic<bool> copyingAllowed{true};

} // namespace

bool OpaquePictureCopy::CopyingAllowed() {
    return copyingAllowed.load(std::memory_order_relaxed);
}

void OpaquePictureCopy::set_CopyingAllowed(bool allowed) {
    copyingAllowed.store(allowed, std::memory_order_relaxed);
}

OpaquePictureCopy::OpaquePictureCopy(QPainter& g)
    : mG(g)
    , mTarget(directTarget(g))
    , mExceptions(std::uncaught_exceptions()) {}

OpaquePictureCopy::~OpaquePictureCopy() {
    if (std::uncaught_exceptions() == mExceptions) flush();
}

std::optional<OpaquePictureCopy::Target> OpaquePictureCopy::directTarget(QPainter& g) {
    // Only the raster engine painting a picture in memory, in a format where
    // an opaque 32-bit picture is copied as it is (Qt sets the alpha byte of
    // some copies onto Format_ARGB32, not of others), and only while no one
    // else holds the picture: the engine writes where its bits are.
    if (!CopyingAllowed() || !g.isActive()) return std::nullopt;
    QPaintEngine* engine = g.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster) return std::nullopt;
    QPaintDevice* device = engine->paintDevice();
    if (!device || device->devType() != QInternal::Image) return std::nullopt;
    auto* image = static_cast<QImage*>(device);
    if (image->format() != QImage::Format_RGB32 &&
        image->format() != QImage::Format_ARGB32_Premultiplied)
        return std::nullopt;
    if (!image->isDetached() || image->width() > kCoordinateLimit ||
        image->height() > kCoordinateLimit)
        return std::nullopt;
    // Drawn as it is: fully, over or in place of what is there, with pixels
    // that land on whole device pixels at a whole scale.
    if (g.opacity() != 1.0) return std::nullopt;
    if (g.compositionMode() != QPainter::CompositionMode_SourceOver &&
        g.compositionMode() != QPainter::CompositionMode_Source)
        return std::nullopt;
    const QTransform& t = g.deviceTransform();
    if (t.type() > QTransform::TxScale || t.m11() != t.m22()) return std::nullopt;
    const double scale = t.m11();
    if (scale < 1.0 || scale != std::floor(scale)) return std::nullopt;

    // Where the engine paints: its device, the system's clip (a widget's
    // part of the window), the painter's clip.
    const std::optional<QRect> own = painterClip(g, t, image->rect());
    if (!own) return std::nullopt;
    QRegion allowed(*own);
    if (!engine->systemClip().isEmpty()) allowed &= engine->systemClip();
    Target target;
    target.bits = image->bits(); // detached: where the engine paints
    target.stride = image->bytesPerLine();
    target.scale = scale;
    target.offset = QPointF(t.dx(), t.dy());
    target.clip.assign(allowed.begin(), allowed.end());
    return target;
}

void OpaquePictureCopy::draw(const QPointF& at, const QImage& picture) {
    if (mTarget && gather(at, picture)) return;
    flush();
    mG.drawImage(at, picture);
}

bool OpaquePictureCopy::gather(const QPointF& at, const QImage& picture) {
    // A plain copy: opaque, one picture pixel on one device pixel.
    if (picture.format() != QImage::Format_RGB32 || picture.devicePixelRatio() != mTarget->scale)
        return false;
    const double x = at.x() * mTarget->scale + mTarget->offset.x();
    const double y = at.y() * mTarget->scale + mTarget->offset.y();
    if (!whole(x) || !whole(y)) return false;
    const QRect placed(int(std::round(x)), int(std::round(y)), picture.width(), picture.height());
    bool used = false;
    for (const QRect& clip : mTarget->clip) {
        const QRect part = placed.intersected(clip);
        if (part.isEmpty()) continue;
        const qsizetype stride = picture.bytesPerLine();
        mPieces.push_back(Piece{picture.constBits() + (part.top() - placed.top()) * stride +
                                    (part.left() - placed.left()) * kBytesPerPixel,
                                stride, part});
        used = true;
    }
    if (used) mHeld.push_back(picture);
    return true;
}

void OpaquePictureCopy::flush() {
    if (mPieces.empty()) {
        mHeld.clear();
        return;
    }
    int top = mPieces.front().place.top();
    int bottom = mPieces.front().place.bottom() + 1;
    std::int64_t bytes = 0;
    for (const Piece& piece : mPieces) {
        top = std::min(top, piece.place.top());
        bottom = std::max(bottom, piece.place.bottom() + 1);
        bytes += std::int64_t(piece.place.width()) * piece.place.height() * kBytesPerPixel;
    }
    const std::int64_t lineBytes = std::max<std::int64_t>(1, bytes / (bottom - top));
    const int bandLines = int(std::clamp<std::int64_t>(kBandBytes / lineBytes, 1, bottom - top));
    const int bands = (bottom - top + bandLines - 1) / bandLines;

    // Each band is one thread's: the pieces in the order they were drawn, so
    // a later picture covers an earlier one where they overlap, as drawn.
    uchar* const bits = mTarget->bits;
    const qsizetype stride = mTarget->stride;
    const std::vector<Piece>& pieces = mPieces;
    const auto copyBand = [&](int band) {
        const int from = top + band * bandLines;
        const int to = std::min(bottom, from + bandLines);
        for (const Piece& piece : pieces) {
            const int first = std::max(from, piece.place.top());
            const int end = std::min(to, piece.place.bottom() + 1);
            const std::size_t length = std::size_t(piece.place.width()) * kBytesPerPixel;
            for (int line = first; line < end; ++line)
                std::memcpy(bits + line * stride + piece.place.left() * kBytesPerPixel,
                            piece.source + (line - piece.place.top()) * piece.sourceStride, length);
        }
    };
    if (bytes >= kSharedCopyBytes) {
        TamrinKit::BandHelpers::shared().run(bands, copyBand);
    } else {
        for (int band = 0; band < bands; ++band)
            copyBand(band);
    }
    mPieces.clear();
    mHeld.clear();
}

} // namespace TamrinCanvas
