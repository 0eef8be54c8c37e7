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
#include <cstdint>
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

// The weights for resampling `from` samples to `to` (both at least 1).
ResampleWeights lanczos3Weights(int from, int to);

enum class ResampleLoops { Fast, Plain };

// The picture at exactly the size, in RGB32 or, for a picture with alpha,
// premultiplied ARGB32 (colours never exceed their alpha). Null for a null
// picture or an empty size, or when memory runs out. A picture already at
// the size comes back converted only. Plain runs the scalar loops, which give
// the same bytes as the fast ones; the tests compare them.
QImage resampleLanczos3(const QImage& picture, QSize size,
                        ResampleLoops loops = ResampleLoops::Fast);

} // namespace imvaro::picture
