// Opaque pictures drawn one after another onto a painter, with the pixels
// QPainter::drawImage gives them. Where the painter's target is a picture in
// memory that such a draw only copies into, the pictures are gathered and
// copied at flush(), the target shared out in bands of scanlines between the
// calling thread and the band helpers (kit/foundation/BandHelpers.h); on any
// other target, or for a picture that is not a plain copy, each is drawn at
// once. Nothing here knows the canvas or the grid.
#pragma once

#include <QImage>
#include <QPainter>
#include <QRect>
#include <cstdint>
#include <optional>
#include <vector>

namespace TamrinCanvas {

class OpaquePictureCopy {
public:
    // Copies smaller than this, in bytes, stay on the calling thread: a
    // partial repaint of a few rows is done before helpers would wake. A
    // whole frame (8 MB at 1920 x 1080) is well above it.
    static constexpr std::int64_t kSharedCopyBytes = 2 * 1024 * 1024;
    // The bytes of one band, about 17 scanlines of a 3840-pixel frame:
    // enough bands that helpers coming late still find work, and a wait for
    // a band already begun is short.
    static constexpr std::int64_t kBandBytes = 256 * 1024;

    // g's state (transform, clip, opacity, composition mode) is read here
    // and must stay as it is until the last flush.
    explicit OpaquePictureCopy(QPainter& g);
    // Flushes, unless an exception is on its way.
    ~OpaquePictureCopy();
    OpaquePictureCopy(const OpaquePictureCopy&) = delete;
    OpaquePictureCopy& operator=(const OpaquePictureCopy&) = delete;

    // Whether g's target takes plain copies: only then are pictures gathered.
    bool copiesDirectly() const { return mTarget.has_value(); }

    // Off, every copy made from then on draws each picture with drawImage,
    // as on a target that takes no copies (tests compare the two). On by
    // default.
    static bool CopyingAllowed();
    static void set_CopyingAllowed(bool allowed);

    // As g.drawImage(at, picture), in order with what was drawn before.
    void draw(const QPointF& at, const QImage& picture);
    // Puts what was gathered onto g's target. Call it before anything else
    // is drawn on g.
    void flush();

private:
    // g's target as raw memory, where a drawn opaque picture is a copy.
    struct Target {
        uchar* bits = nullptr;
        qsizetype stride = 0;
        double scale = 1.0;      // device pixels per unit of g, whole
        QPointF offset;          // where g's origin lies, in device pixels
        std::vector<QRect> clip; // what may be painted, in device pixels
    };
    // A gathered picture's part inside one clip rectangle.
    struct Piece {
        const uchar* source = nullptr; // the part's top-left pixel
        qsizetype sourceStride = 0;
        QRect place; // in device pixels
    };
    static std::optional<Target> directTarget(QPainter& g);
    bool gather(const QPointF& at, const QImage& picture);

    QPainter& mG;
    std::optional<Target> mTarget;
    std::vector<QImage> mHeld; // keeps the gathered pictures' pixels alive
    std::vector<Piece> mPieces;
    int mExceptions = 0; // in flight at construction
};

} // namespace TamrinCanvas
