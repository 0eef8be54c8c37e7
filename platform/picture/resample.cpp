// The Lanczos-3 resampler. Each output row is made in two steps that keep
// nothing but one row between them: the source rows under the row's taps are
// combined into one row of 16-bit samples with six bits below the point (so
// the second step works on more than 8 bits and nothing is clipped between
// the passes, as a true two-dimensional filter would not clip), then that row
// is filtered along its length into the output row. No intermediate picture
// is held, and the source is read row by row.
#include "platform/picture/resample.h"

#include "platform/core/bands.h"

#include <QColorSpace>
#include <QSysInfo>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <numbers>
#include <system_error>
#include <thread>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace imvaro::picture {

namespace {

constexpr double kLobes = 3.0;
// Bits below the point in the row between the passes.
constexpr int kColumnBits = 6;
constexpr int kVerticalShift = ResampleWeights::kShift - kColumnBits;
constexpr int kHorizontalShift = ResampleWeights::kShift + kColumnBits;
constexpr int kChannels = 4;
// A whole picture is shared out in bands of at least this much work (taps
// times pixels, about 10 ms on one core) and this many output rows, on at
// most this many threads.
constexpr std::int64_t kWorkPerBand = 40'000'000;
constexpr int kRowsPerBand = 32;
constexpr int kMaxBands = 8;
// Byte of the alpha channel in a 32-bit ARGB pixel in memory.
constexpr int kAlphaByte = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? 3 : 0;

std::int16_t saturate16(std::int32_t value) {
    return std::int16_t(std::clamp<std::int32_t>(value, INT16_MIN, INT16_MAX));
}

// One output row of the first pass: the taps' source rows combined.
void verticalPlain(const uchar* const* rows, const std::int16_t* weights, int taps, int begin,
                   int bytes, std::int16_t* column) {
    for (int b = begin; b < bytes; ++b) {
        std::int32_t sum = 1 << (kVerticalShift - 1);
        for (int k = 0; k < taps; ++k)
            sum += std::int32_t(weights[k]) * rows[k][b];
        column[b] = saturate16(sum >> kVerticalShift);
    }
}

// One output row of the second pass, from the combined row.
void horizontalPlain(const std::int16_t* column, const ResampleWeights& w, int width, bool alpha,
                     uchar* out) {
    for (int x = 0; x < width; ++x) {
        const std::int16_t* weights = &w.weights[std::size_t(x) * std::size_t(w.taps)];
        const std::int16_t* from = column + std::ptrdiff_t(w.first[std::size_t(x)]) * kChannels;
        int value[kChannels];
        for (int c = 0; c < kChannels; ++c) {
            std::int32_t sum = 1 << (kHorizontalShift - 1);
            for (int k = 0; k < w.taps; ++k)
                sum += std::int32_t(weights[k]) * from[k * kChannels + c];
            value[c] = std::clamp<int>(saturate16(sum >> kHorizontalShift), 0, 255);
        }
        for (int c = 0; c < kChannels; ++c)
            out[x * kChannels + c] =
                uchar(alpha ? std::min(value[c], value[kAlphaByte]) : value[c]);
    }
}

#if defined(__SSE2__)

// Two 16-bit weights as the pair _mm_madd_epi16 multiplies with.
__m128i weightPair(std::int16_t first, std::int16_t second) {
    return _mm_set1_epi32(
        int(std::uint32_t(std::uint16_t(first)) | (std::uint32_t(std::uint16_t(second)) << 16)));
}

void verticalFast(const uchar* const* rows, const std::int16_t* weights, int taps, int bytes,
                  std::int16_t* column) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i rounding = _mm_set1_epi32(1 << (kVerticalShift - 1));
    int b = 0;
    for (; b + 16 <= bytes; b += 16) {
        __m128i sum0 = rounding, sum1 = rounding, sum2 = rounding, sum3 = rounding;
        for (int k = 0; k < taps; k += 2) {
            const bool pair = k + 1 < taps;
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[k] + b));
            const __m128i c =
                pair ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[k + 1] + b)) : zero;
            const __m128i w = weightPair(weights[k], pair ? weights[k + 1] : 0);
            const __m128i low = _mm_unpacklo_epi8(a, c);
            const __m128i high = _mm_unpackhi_epi8(a, c);
            sum0 = _mm_add_epi32(sum0, _mm_madd_epi16(_mm_unpacklo_epi8(low, zero), w));
            sum1 = _mm_add_epi32(sum1, _mm_madd_epi16(_mm_unpackhi_epi8(low, zero), w));
            sum2 = _mm_add_epi32(sum2, _mm_madd_epi16(_mm_unpacklo_epi8(high, zero), w));
            sum3 = _mm_add_epi32(sum3, _mm_madd_epi16(_mm_unpackhi_epi8(high, zero), w));
        }
        sum0 = _mm_srai_epi32(sum0, kVerticalShift);
        sum1 = _mm_srai_epi32(sum1, kVerticalShift);
        sum2 = _mm_srai_epi32(sum2, kVerticalShift);
        sum3 = _mm_srai_epi32(sum3, kVerticalShift);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(column + b), _mm_packs_epi32(sum0, sum1));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(column + b + 8), _mm_packs_epi32(sum2, sum3));
    }
    verticalPlain(rows, weights, taps, b, bytes, column);
}

void horizontalFast(const std::int16_t* column, const ResampleWeights& w, int width, bool alpha,
                    uchar* out) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i rounding = _mm_set1_epi32(1 << (kHorizontalShift - 1));
    const __m128i top = _mm_set1_epi16(255);
    const int taps = w.taps;
    for (int x = 0; x < width; ++x) {
        const std::int16_t* weights = &w.weights[std::size_t(x) * std::size_t(taps)];
        const std::int16_t* from = column + std::ptrdiff_t(w.first[std::size_t(x)]) * kChannels;
        __m128i sum = rounding;
        int k = 0;
        for (; k + 1 < taps; k += 2) {
            // Two pixels, their channels interleaved: a0 b0 a1 b1 a2 b2 a3 b3.
            const __m128i two =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + k * kChannels));
            const __m128i paired = _mm_unpacklo_epi16(two, _mm_unpackhi_epi64(two, two));
            sum =
                _mm_add_epi32(sum, _mm_madd_epi16(paired, weightPair(weights[k], weights[k + 1])));
        }
        if (k < taps) {
            const __m128i one = _mm_unpacklo_epi16(
                _mm_loadl_epi64(reinterpret_cast<const __m128i*>(from + k * kChannels)), zero);
            sum = _mm_add_epi32(sum, _mm_madd_epi16(one, weightPair(weights[k], 0)));
        }
        __m128i value = _mm_packs_epi32(_mm_srai_epi32(sum, kHorizontalShift), zero);
        value = _mm_min_epi16(_mm_max_epi16(value, zero), top);
        if (alpha)
            value = _mm_min_epi16(value, _mm_shufflelo_epi16(value, _MM_SHUFFLE(3, 3, 3, 3)));
        const int pixel = _mm_cvtsi128_si32(_mm_packus_epi16(value, value));
        std::memcpy(out + x * kChannels, &pixel, sizeof pixel);
    }
}

#endif

} // namespace

double lanczos3(double x) {
    if (x == 0) return 1;
    if (std::abs(x) >= kLobes) return 0;
    const double px = std::numbers::pi * x;
    return kLobes * std::sin(px) * std::sin(px / kLobes) / (px * px);
}

ResampleWeights lanczos3Weights(int from, int to, double extent) {
    ResampleWeights out;
    if (from < 1 || to < 1) return out;
    if (!(extent > 0 && extent <= from)) extent = from;
    const double ratio = extent / double(to);
    // Shrinking widens the kernel so it averages over every source pixel.
    const double stretch = std::max(ratio, 1.0);
    const double support = kLobes * stretch;
    const auto outputs = static_cast<std::size_t>(to);
    std::vector<std::vector<int>> taps(outputs);
    std::vector<int> firsts(outputs);
    int widest = 1;
    std::vector<double> weights;
    for (int i = 0; i < to; ++i) {
        const double centre = (i + 0.5) * ratio;
        const int left = int(std::floor(centre - support));
        const int right = int(std::ceil(centre + support));
        const int low = std::clamp(left, 0, from - 1);
        const int high = std::clamp(right, 0, from - 1);
        weights.assign(std::size_t(high - low + 1), 0.0);
        for (int j = left; j <= right; ++j) {
            // Past an edge the edge pixel repeats.
            const int at = std::clamp(j, 0, from - 1);
            weights[std::size_t(at - low)] += lanczos3((j + 0.5 - centre) / stretch);
        }
        double total = 0;
        for (const double w : weights)
            total += w;
        std::vector<int> fixed(weights.size());
        for (std::size_t k = 0; k < weights.size(); ++k)
            fixed[k] = int(std::lround(weights[k] / total * ResampleWeights::kOne));
        // Taps that round to nothing at the ends cost time and change nothing.
        std::size_t begin = 0, end = fixed.size();
        while (end - begin > 1 && fixed[begin] == 0)
            ++begin;
        while (end - begin > 1 && fixed[end - 1] == 0)
            --end;
        std::vector<int> kept(fixed.begin() + std::ptrdiff_t(begin),
                              fixed.begin() + std::ptrdiff_t(end));
        // Rounding leaves the sum a little off one: the largest tap takes
        // the difference, so a flat picture stays exactly flat.
        int sum = 0;
        std::size_t largest = 0;
        for (std::size_t k = 0; k < kept.size(); ++k) {
            sum += kept[k];
            if (std::abs(kept[k]) > std::abs(kept[largest])) largest = k;
        }
        kept[largest] += ResampleWeights::kOne - sum;
        firsts[std::size_t(i)] = low + int(begin);
        widest = std::max(widest, int(kept.size()));
        taps[std::size_t(i)] = std::move(kept);
    }
    out.taps = widest;
    out.first.resize(outputs);
    out.weights.assign(outputs * std::size_t(widest), 0);
    for (std::size_t i = 0; i < outputs; ++i) {
        // Every output has `widest` taps; one near the end starts earlier,
        // with zero weights in front, so no tap reads past the source.
        const int first = std::min(firsts[i], from - widest);
        const std::size_t offset = std::size_t(firsts[i] - first);
        for (std::size_t k = 0; k < taps[i].size(); ++k)
            out.weights[i * std::size_t(widest) + offset + k] = std::int16_t(taps[i][k]);
        out.first[i] = first;
    }
    return out;
}

namespace {

// One output row from the source rows under its vertical taps.
void makeRow(const uchar* const* rows, const std::int16_t* weights, int taps,
             const ResampleWeights& across, int sourceWidth, int width, bool alpha, bool fast,
             std::int16_t* column, uchar* line) {
    const int bytes = sourceWidth * kChannels;
#if defined(__SSE2__)
    if (fast) {
        verticalFast(rows, weights, taps, bytes, column);
        horizontalFast(column, across, width, alpha, line);
        return;
    }
#else
    (void)fast;
#endif
    verticalPlain(rows, weights, taps, 0, bytes, column);
    horizontalPlain(column, across, width, alpha, line);
}

} // namespace

QImage resampleLanczos3(const QImage& picture, QSize size, ResampleLoops loops) {
    if (picture.isNull() || size.isEmpty()) return {};
    try {
        const bool alpha = picture.hasAlphaChannel();
        const QImage source = picture.convertToFormat(alpha ? QImage::Format_ARGB32_Premultiplied
                                                            : QImage::Format_RGB32);
        if (source.isNull() || source.size() == size) return source;
        QImage out(size, source.format());
        if (out.isNull()) return {};
        out.setColorSpace(source.colorSpace());
        const ResampleWeights across = lanczos3Weights(source.width(), size.width());
        const ResampleWeights down = lanczos3Weights(source.height(), size.height());
        // Rows are independent: large pictures (the editor's shown one)
        // are shared out in bands, each band with its own row between the
        // passes. Pointers are taken here, so the bands touch no QImage.
        const uchar* sourceBits = source.constBits();
        const qsizetype sourceStride = source.bytesPerLine();
        uchar* outBits = out.bits();
        const qsizetype outStride = out.bytesPerLine();
        const std::int64_t work = std::int64_t(size.height()) * source.width() * down.taps +
                                  std::int64_t(size.height()) * size.width() * across.taps;
        const int bands = int(std::clamp<std::int64_t>(
            std::min<std::int64_t>(work / kWorkPerBand, size.height() / kRowsPerBand), 1,
            std::clamp(int(std::thread::hardware_concurrency()), 1, kMaxBands)));
        const std::size_t columnSize = static_cast<std::size_t>(source.width()) * kChannels;
        const auto bandCount = static_cast<std::size_t>(bands);
        std::vector<std::vector<std::int16_t>> columns(bandCount,
                                                       std::vector<std::int16_t>(columnSize));
        std::vector<std::vector<const uchar*>> rowSets(
            bandCount, std::vector<const uchar*>(static_cast<std::size_t>(down.taps)));
        const bool fast = loops == ResampleLoops::Fast;
        const auto band = [&](int index) {
            std::vector<const uchar*>& rows = rowSets[std::size_t(index)];
            const int top = int(std::int64_t(size.height()) * index / bands);
            const int bottom = int(std::int64_t(size.height()) * (index + 1) / bands);
            for (int y = top; y < bottom; ++y) {
                const int first = down.first[std::size_t(y)];
                for (int k = 0; k < down.taps; ++k)
                    rows[std::size_t(k)] = sourceBits + (first + k) * sourceStride;
                makeRow(rows.data(), &down.weights[std::size_t(y) * std::size_t(down.taps)],
                        down.taps, across, source.width(), size.width(), alpha, fast,
                        columns[std::size_t(index)].data(), outBits + y * outStride);
            }
        };
        // Every band has ended when this returns, also when one throws.
        imvaro::BandRunner::forPictures().run(bands, band);
        return out;
    } catch (const std::bad_alloc&) {
        return {};
    }
}

// Output rows [top, bottom) from the source rows pushed in order from
// sourceTop: a ring holds the rows the taps still need, and each output row
// is made as soon as its last tap row is in.
struct RowResampler::Rows {
    Rows(const RowResampler& owner, uchar* outBits, qsizetype outStride, int top, int bottom,
         int sourceTop, int sourceBottom)
        : owner(owner)
        , outBits(outBits)
        , outStride(outStride)
        , bottom(bottom)
        , sourceTop(sourceTop)
        , sourceBottom(sourceBottom)
        , stride(std::size_t(owner.mFrom.width()) * kChannels)
        , made(top) {
        const ResampleWeights& down = owner.mDown;
        // Output y is made once its last tap row is in; by then the ring
        // must still hold its first: as many rows as the widest such span.
        int lastNeeded = 0;
        int ring = down.taps;
        for (int y = top; y < bottom; ++y) {
            const int first = down.first[std::size_t(y)];
            lastNeeded = std::max(lastNeeded, first + down.taps - 1);
            ring = std::max(ring, lastNeeded - first + 1);
        }
        rings.assign(std::size_t(ring) * stride, 0);
        ringRows = ring;
        column.assign(stride, 0);
        rows.assign(std::size_t(down.taps), nullptr);
    }

    bool push(const uchar* row) {
        if (sourceTop + received >= sourceBottom) return false;
        std::memcpy(&rings[std::size_t(received % ringRows) * stride], row, stride);
        ++received;
        const ResampleWeights& down = owner.mDown;
        while (made < bottom) {
            const int first = down.first[std::size_t(made)];
            if (first + down.taps > sourceTop + received) break;
            for (int k = 0; k < down.taps; ++k)
                rows[std::size_t(k)] =
                    &rings[std::size_t((first - sourceTop + k) % ringRows) * stride];
            makeRow(rows.data(), &down.weights[std::size_t(made) * std::size_t(down.taps)],
                    down.taps, owner.mAcross, owner.mFrom.width(), owner.mTo.width(), owner.mAlpha,
                    owner.mFast, column.data(), outBits + made * outStride);
            ++made;
        }
        return true;
    }
    bool done() const { return made == bottom; }

    const RowResampler& owner;
    uchar* const outBits;
    const qsizetype outStride;
    const int bottom;
    const int sourceTop;
    const int sourceBottom;
    const std::size_t stride;
    std::vector<uchar> rings;
    int ringRows = 1;
    std::vector<std::int16_t> column;
    std::vector<const uchar*> rows;
    int received = 0;
    int made;
};

RowResampler::RowResampler(QSize from, QSize to, bool alpha, QSizeF extent, ResampleLoops loops)
    : mFrom(from)
    , mTo(to)
    , mAlpha(alpha)
    , mFast(loops == ResampleLoops::Fast) {
    if (from.isEmpty() || to.isEmpty()) return;
    try {
        mAcross = lanczos3Weights(from.width(), to.width(), extent.width());
        mDown = lanczos3Weights(from.height(), to.height(), extent.height());
        mOut = QImage(to, alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
        if (mOut.isNull()) return;
        mRows = std::make_unique<Rows>(*this, mOut.bits(), mOut.bytesPerLine(), 0, to.height(), 0,
                                       from.height());
    } catch (const std::bad_alloc&) {
        mOut = QImage();
    }
}

RowResampler::~RowResampler() = default;

bool RowResampler::push(const uchar* row) {
    if (mOut.isNull() || mMade) return false;
    return mRows->push(row);
}

bool RowResampler::makeInBands(const BandFeed& feed) {
    if (mOut.isNull() || mMade || mRows->received != 0) return false;
    imvaro::BandRunner& team = imvaro::BandRunner::forPictures();
    const int bands =
        std::clamp(mTo.height() / kRowsPerBand, 1, std::min(team.helperCount() + 1, kMaxBands));
    // Pointers are taken here, so the bands touch no QImage; each band
    // writes its own output rows only.
    uchar* const outBits = mOut.bits();
    const qsizetype outStride = mOut.bytesPerLine();
    std::vector<char> fed(std::size_t(bands), 0);
    const auto band = [&](int index) {
        const int top = int(std::int64_t(mTo.height()) * index / bands);
        const int bottom = int(std::int64_t(mTo.height()) * (index + 1) / bands);
        SourceRows source{mDown.first[std::size_t(top)], 0};
        for (int y = top; y < bottom; ++y)
            source.bottom = std::max(source.bottom, mDown.first[std::size_t(y)] + mDown.taps);
        Rows rows(*this, outBits, outStride, top, bottom, source.top, source.bottom);
        const bool taken = feed(source, [&rows](const uchar* row) { rows.push(row); });
        fed[std::size_t(index)] = taken && rows.done();
    };
    // Every band has ended when this returns, also when one throws.
    team.run(bands, band);
    if (!std::all_of(fed.begin(), fed.end(), [](char one) { return one != 0; })) return false;
    mMade = true;
    return true;
}

QImage RowResampler::take() {
    if (mOut.isNull() || !(mMade || mRows->done())) return {};
    mMade = true;
    return std::exchange(mOut, QImage());
}

} // namespace imvaro::picture
