// Resampling a picture to an exact size with a separable Lanczos-3 filter:
// for each output pixel, a weighted sum over the source pixels within three
// source pixels of its centre (widened by the reduction factor when the
// picture shrinks, so every source pixel counts and nothing aliases), the
// columns first, then the row. Weights are computed once per size pair as
// 14-bit fixed point summing exactly to one, so a flat picture stays flat;
// samples past an edge repeat the edge pixel. The work runs in integers on
// SSE2 where the machine has it, and the plain loops give the same bytes.
#pragma once

#include <QImage>
#include <QSize>
#include <QSizeF>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace imvaro::picture {

// The Lanczos-3 kernel: sinc(x) · sinc(x / 3) within |x| < 3, else 0.
double lanczos3(double x);

// The taps of one pass from `from` samples to `to`, in fixed point.
struct ResampleWeights {
    static constexpr int kShift = 14;
    static constexpr int kOne = 1 << kShift;
    // Taps per output sample, the same for all (zero weights fill the rest).
    int taps = 0;
    // For each output sample, its first source sample (first + taps <= from).
    std::vector<int> first;
    // to × taps weights; each output's sum is exactly kOne.
    std::vector<std::int16_t> weights;
};

// The weights for resampling `from` samples to `to` (both at least 1). The
// picture's content may end inside the last sample (a DCT-scaled decode of a
// side that is no multiple of the block rounds up): `extent` (0 < extent <=
// from, 0 for from) is where it ends, so the output covers the content and
// not the rounding.
ResampleWeights lanczos3Weights(int from, int to, double extent = 0);

enum class ResampleLoops { Fast, Plain };

// The picture at exactly the size, in RGB32 or, for a picture with alpha,
// premultiplied ARGB32 (colours never exceed their alpha). Null for a null
// picture or an empty size, or when memory runs out. A picture already at
// the size comes back converted only. Plain runs the scalar loops, which give
// the same bytes as the fast ones; the tests compare them.
QImage resampleLanczos3(const QImage& picture, QSize size,
                        ResampleLoops loops = ResampleLoops::Fast);

// The same filter fed one source row at a time, top to bottom, for a decoder
// that makes rows in order: it holds only the rows its taps still need and
// makes each output row as soon as they are in. Its result has the bytes
// resampleLanczos3 gives for the whole picture.
class RowResampler {
public:
    // Rows of from.width() pixels, RGB32 or, with alpha, premultiplied ARGB32;
    // extent as in lanczos3Weights (empty: the whole rows).
    RowResampler(QSize from, QSize to, bool alpha, QSizeF extent = {},
                 ResampleLoops loops = ResampleLoops::Fast);
    ~RowResampler();
    RowResampler(const RowResampler&) = delete;
    RowResampler& operator=(const RowResampler&) = delete;

    // False when the sizes are empty or memory ran out.
    bool ok() const { return !mOut.isNull(); }
    // Takes the next source row (copied); false once all are in or when not ok.
    bool push(const uchar* row);
    // The output once every source row is in, else null.
    QImage take();

    // The source rows one band of the output reads, [top, bottom).
    struct SourceRows {
        int top = 0;
        int bottom = 0;
    };
    // feed(rows, push) calls push(row) for each source row of rows, in order
    // from rows.top, and answers false when it could not.
    using BandFeed =
        std::function<bool(SourceRows rows, const std::function<void(const uchar*)>& push)>;
    // The whole output made at once in bands of output rows (at least 32
    // each) on the pictures' team of the band runner (platform/core), each
    // band fed its own source rows by feed, on any thread, several at once;
    // the bytes push() gives. Only before any push(). False when a feed
    // answered false; what a feed throws is thrown here once every band has
    // ended. take() then gives the output.
    bool makeInBands(const BandFeed& feed);

    // One run of output rows, fed its source rows in order (resample.cpp).
    struct Rows;

private:
    QSize mFrom, mTo;
    bool mAlpha = false;
    bool mFast = true;
    ResampleWeights mAcross, mDown;
    std::unique_ptr<Rows> mRows;
    QImage mOut;
    bool mMade = false;
};

} // namespace imvaro::picture
