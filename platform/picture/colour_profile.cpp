// ICC profiles to sRGB with Little CMS 2.
//
// Little CMS's own 8-bit path takes 230–330 ms for a 24-megapixel picture,
// longer than decoding it. Almost every embedded RGB profile (Adobe RGB,
// Display P3, ProPhoto, camera profiles) is curves and a matrix, and so is
// sRGB, which makes the whole conversion "each channel through its own curve,
// the three results added": Little CMS is asked for the linear contribution
// of every value of every channel (3 × 256 colours), and each pixel is then
// three 16-bit table sums and a lookup through sRGB's curve, on a few threads.
// That form is used only when it agrees with Little CMS's own transform to
// within two levels on a grid of test colours; otherwise Little CMS converts
// every pixel itself. Grey pictures use one 256-entry table made by Little
// CMS; CMYK always goes through Little CMS.
#include "platform/picture/colour_profile.h"

#include "platform/core/bands.h"
#include "platform/core/logging.h"

#include <QSysInfo>
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <lcms2.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

namespace imvaro::picture {

namespace {

// Qt's 0xAARRGGBB word as bytes in memory, as Little CMS names it.
constexpr cmsUInt32Number kPixelType =
    QSysInfo::ByteOrder == QSysInfo::LittleEndian ? TYPE_BGRA_8 : TYPE_ARGB_8;
constexpr cmsUInt32Number kFlags = cmsFLAGS_BLACKPOINTCOMPENSATION;
// Profiles kept per thread; a folder usually shares one or two.
constexpr std::size_t kCacheSize = 8;
// Largest difference, in levels, between the table form and Little CMS, and
// between a profile and sRGB for it to count as sRGB.
constexpr int kTolerance = 2;
// Linear light in 16-bit fixed point: 1.0 is kOne, which leaves room for
// contributions up to 4 and down to -4 (ProPhoto's reach about 2 and -0.7).
constexpr int kLinearBits = 13;
constexpr std::int32_t kOne = (1 << kLinearBits) - 1;
// Pictures smaller than this are converted on the calling thread alone.
constexpr qsizetype kPixelsPerThread = 1 << 20;
constexpr unsigned kMaxThreads = 8;

QByteArray iccSignature() {
    return QByteArray("ICC_PROFILE\0", 12);
}

// ---- sRGB's curve -------------------------------------------------------------

double srgbEncoded(double linear) {
    linear = std::clamp(linear, 0.0, 1.0);
    return linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
}

struct SrgbCurve {
    std::array<uchar, std::size_t(kOne) + 1> levels{};
    SrgbCurve() {
        for (std::size_t i = 0; i < levels.size(); ++i)
            levels[i] =
                uchar(std::lround(srgbEncoded(double(i) / double(levels.size() - 1)) * 255));
    }
};

const SrgbCurve& srgbCurve() {
    static const SrgbCurve curve;
    return curve;
}

// ---- Conversions, cached per thread --------------------------------------------------

// Each channel's value as its linear contribution to the three sRGB channels
// (the fourth lane is padding, so one 64-bit load takes all three).
using Contribution = std::array<std::int16_t, 4>;
struct alignas(8) ChannelTables {
    std::array<std::array<Contribution, 256>, 3> channel{};
};

struct Conversion {
    enum Kind { Refused, Identity, Tables, Grey, Transform };
    Kind kind = Refused;
    std::shared_ptr<const ChannelTables> tables;
    std::array<uchar, 256> grey{};
    cmsHTRANSFORM transform = nullptr; // this thread's only
};

struct Entry {
    QByteArray profile;
    int variant = 0; // 1: CMYK samples, stored inverted
    Conversion conversion;
};

void logError(cmsContext, cmsUInt32Number, const char* text);

class ThreadCache {
public:
    ThreadCache()
        : mContext(cmsCreateContext(nullptr, nullptr)) {
        if (mContext) cmsSetLogErrorHandlerTHR(mContext, logError);
    }
    ~ThreadCache() {
        for (Entry& e : mEntries)
            if (e.conversion.transform) cmsDeleteTransform(e.conversion.transform);
        if (mContext) cmsDeleteContext(mContext);
    }
    ThreadCache(const ThreadCache&) = delete;
    ThreadCache& operator=(const ThreadCache&) = delete;

    cmsContext context() const { return mContext; }
    QByteArray lastError;

    const Conversion& conversionFor(QByteArrayView profile, int variant);

private:
    Conversion build(QByteArrayView profile, int variant);

    cmsContext mContext;
    std::vector<Entry> mEntries; // most recently used first
};

ThreadCache& threadCache() {
    static thread_local ThreadCache cache;
    return cache;
}

void logError(cmsContext, cmsUInt32Number, const char* text) {
    threadCache().lastError = text ? QByteArray(text) : QByteArray();
}

struct ProfileCloser {
    void operator()(void* profile) const {
        if (profile) cmsCloseProfile(profile);
    }
};
using Profile = std::unique_ptr<void, ProfileCloser>;

struct TransformDeleter {
    void operator()(void* transform) const {
        if (transform) cmsDeleteTransform(transform);
    }
};
using Transform = std::unique_ptr<void, TransformDeleter>;

Profile openProfile(cmsContext context, QByteArrayView bytes) {
    if (bytes.isEmpty()) return nullptr;
    return Profile(cmsOpenProfileFromMemTHR(context, bytes.data(), cmsUInt32Number(bytes.size())));
}

ProfileSpace spaceOf(cmsHPROFILE profile) {
    if (!profile) return ProfileSpace::None;
    const cmsProfileClassSignature c = cmsGetDeviceClass(profile);
    if (c == cmsSigLinkClass || c == cmsSigAbstractClass || c == cmsSigNamedColorClass)
        return ProfileSpace::Other;
    switch (cmsGetColorSpace(profile)) {
    case cmsSigRgbData:
        return ProfileSpace::Rgb;
    case cmsSigGrayData:
        return ProfileSpace::Grey;
    case cmsSigCmykData:
        return ProfileSpace::Cmyk;
    default:
        return ProfileSpace::Other;
    }
}

// sRGB's primaries and white with a straight line for a curve.
Profile linearSrgb(cmsContext context) {
    const cmsCIExyY white = {0.3127, 0.3290, 1.0};
    const cmsCIExyYTRIPLE primaries = {
        {0.6400, 0.3300, 1.0}, {0.3000, 0.6000, 1.0}, {0.1500, 0.0600, 1.0}};
    cmsToneCurve* line = cmsBuildGamma(context, 1.0);
    if (!line) return nullptr;
    cmsToneCurve* curves[3] = {line, line, line};
    Profile p(cmsCreateRGBProfileTHR(context, &white, &primaries, curves));
    cmsFreeToneCurve(line);
    return p;
}

// The grey of sRGB: its curve, D50 white as the PCS has it.
Profile srgbGrey(cmsContext context) {
    const cmsFloat64Number parameters[5] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
    cmsToneCurve* curve = cmsBuildParametricToneCurve(context, 4, parameters);
    if (!curve) return nullptr;
    Profile p(cmsCreateGrayProfileTHR(context, cmsD50_xyY(), curve));
    cmsFreeToneCurve(curve);
    return p;
}

// Every 17th level of each channel, and every grey.
std::vector<std::array<uchar, 3>> testColours() {
    std::vector<std::array<uchar, 3>> colours;
    for (int r = 0; r <= 255; r += 17)
        for (int g = 0; g <= 255; g += 17)
            for (int b = 0; b <= 255; b += 17)
                colours.push_back({uchar(r), uchar(g), uchar(b)});
    for (int v = 0; v <= 255; ++v)
        colours.push_back({uchar(v), uchar(v), uchar(v)});
    return colours;
}

std::int32_t saturated16(std::int32_t v) {
    return std::clamp<std::int32_t>(v, INT16_MIN, INT16_MAX);
}

// The three contributions added with 16-bit saturation, clamped to [0, 1]
// and put through sRGB's curve: exactly applyTables' arithmetic, so the
// check against Little CMS checks what is applied.
QRgb viaTables(const ChannelTables& t, QRgb p) {
    const SrgbCurve& curve = srgbCurve();
    const Contribution& r = t.channel[0][std::size_t(qRed(p))];
    const Contribution& g = t.channel[1][std::size_t(qGreen(p))];
    const Contribution& b = t.channel[2][std::size_t(qBlue(p))];
    int level[3];
    for (std::size_t k = 0; k < 3; ++k) {
        const std::int32_t sum = saturated16(saturated16(r[k] + g[k]) + b[k]);
        level[k] = curve.levels[std::size_t(std::clamp(sum, 0, kOne))];
    }
    return qRgba(level[0], level[1], level[2], qAlpha(p));
}

QRgb rgbOf(const std::array<uchar, 3>& c) {
    return qRgb(c[0], c[1], c[2]);
}

std::array<uchar, 3> channelsOf(QRgb p) {
    return {uchar(qRed(p)), uchar(qGreen(p)), uchar(qBlue(p))};
}

Conversion buildRgb(cmsContext context, cmsHPROFILE in) {
    Conversion c;
    const Profile srgb(cmsCreate_sRGBProfileTHR(context));
    Transform exact(cmsCreateTransformTHR(context, in, TYPE_RGB_8, srgb.get(), TYPE_RGB_8,
                                          INTENT_PERCEPTUAL, kFlags));
    if (!exact) return c;
    const std::vector<std::array<uchar, 3>> colours = testColours();
    std::vector<std::array<uchar, 3>> expected(colours.size());
    cmsDoTransform(exact.get(), colours.data(), expected.data(), cmsUInt32Number(colours.size()));
    const auto within = [](const std::array<uchar, 3>& a, const std::array<uchar, 3>& b) {
        for (int k = 0; k < 3; ++k)
            if (std::abs(int(a[k]) - int(b[k])) > kTolerance) return false;
        return true;
    };
    bool identity = true;
    for (std::size_t i = 0; i < colours.size() && identity; ++i)
        identity = within(colours[i], expected[i]);
    if (identity) {
        c.kind = Conversion::Identity;
        return c;
    }

    // Each channel alone, into linear light with sRGB's primaries.
    const Profile linear = linearSrgb(context);
    const Transform toLinear(linear ? cmsCreateTransformTHR(context, in, TYPE_RGB_8, linear.get(),
                                                            TYPE_RGB_FLT, INTENT_PERCEPTUAL, kFlags)
                                    : nullptr);
    if (toLinear) {
        auto tables = std::make_shared<ChannelTables>();
        for (int channel = 0; channel < 3; ++channel) {
            std::array<std::array<uchar, 3>, 256> ramp{};
            for (int v = 0; v < 256; ++v)
                ramp[std::size_t(v)][std::size_t(channel)] = uchar(v);
            std::array<std::array<float, 3>, 256> light{};
            cmsDoTransform(toLinear.get(), ramp.data(), light.data(), 256);
            for (int v = 0; v < 256; ++v)
                for (int k = 0; k < 3; ++k)
                    tables->channel[std::size_t(channel)][std::size_t(v)][std::size_t(k)] =
                        std::int16_t(std::clamp<long>(
                            std::lround(double(light[std::size_t(v)][std::size_t(k)]) * kOne),
                            -4 * kOne, 4 * kOne));
        }
        bool agrees = true;
        for (std::size_t i = 0; i < colours.size() && agrees; ++i)
            agrees = within(channelsOf(viaTables(*tables, rgbOf(colours[i]))), expected[i]);
        if (agrees) {
            c.kind = Conversion::Tables;
            c.tables = std::move(tables);
            return c;
        }
    }
    // Not curves and a matrix (a table-based profile): Little CMS for every pixel.
    c.transform = cmsCreateTransformTHR(context, in, kPixelType, srgb.get(), kPixelType,
                                        INTENT_PERCEPTUAL, kFlags | cmsFLAGS_COPY_ALPHA);
    if (c.transform) c.kind = Conversion::Transform;
    return c;
}

Conversion buildGrey(cmsContext context, cmsHPROFILE in) {
    Conversion c;
    const Profile out = srgbGrey(context);
    const Transform t(out ? cmsCreateTransformTHR(context, in, TYPE_GRAY_8, out.get(), TYPE_GRAY_8,
                                                  INTENT_PERCEPTUAL, kFlags)
                          : nullptr);
    if (!t) return c;
    std::array<uchar, 256> ramp{};
    for (int v = 0; v < 256; ++v)
        ramp[std::size_t(v)] = uchar(v);
    cmsDoTransform(t.get(), ramp.data(), c.grey.data(), 256);
    bool identity = true;
    for (int v = 0; v < 256 && identity; ++v)
        identity = std::abs(int(c.grey[std::size_t(v)]) - v) <= kTolerance;
    c.kind = identity ? Conversion::Identity : Conversion::Grey;
    return c;
}

Conversion buildCmyk(cmsContext context, cmsHPROFILE in) {
    Conversion c;
    const Profile srgb(cmsCreate_sRGBProfileTHR(context));
    c.transform = cmsCreateTransformTHR(context, in, TYPE_CMYK_8_REV, srgb.get(), kPixelType,
                                        INTENT_PERCEPTUAL, kFlags);
    if (c.transform) c.kind = Conversion::Transform;
    return c;
}

Conversion ThreadCache::build(QByteArrayView bytes, int variant) {
    if (!mContext) return {};
    lastError.clear();
    const Profile profile = openProfile(mContext, bytes);
    Conversion c;
    const ProfileSpace space = spaceOf(profile.get());
    if (space == ProfileSpace::Rgb && variant == 0)
        c = buildRgb(mContext, profile.get());
    else if (space == ProfileSpace::Grey && variant == 0)
        c = buildGrey(mContext, profile.get());
    else if (space == ProfileSpace::Cmyk && variant == 1)
        c = buildCmyk(mContext, profile.get());
    if (c.kind == Conversion::Refused)
        qCWarning(lcPicture).nospace() << "colour profile not used (" << bytes.size() << " bytes"
                                       << (lastError.isEmpty() ? QByteArray() : ": " + lastError)
                                       << "); the picture keeps its numbers";
    return c;
}

const Conversion& ThreadCache::conversionFor(QByteArrayView profile, int variant) {
    for (auto it = mEntries.begin(); it != mEntries.end(); ++it) {
        if (it->variant == variant && it->profile == profile) {
            std::rotate(mEntries.begin(), it, it + 1);
            return mEntries.front().conversion;
        }
    }
    Entry entry{profile.toByteArray(), variant, build(profile, variant)};
    if (mEntries.size() >= kCacheSize) {
        if (mEntries.back().conversion.transform)
            cmsDeleteTransform(mEntries.back().conversion.transform);
        mEntries.pop_back();
    }
    mEntries.insert(mEntries.begin(), std::move(entry));
    return mEntries.front().conversion;
}

// ---- Pixels ------------------------------------------------------------------

// Runs the work on rows [first, last) in bands over a few threads; the
// tables it reads are made before the threads start and never change.
template <typename Rows> void inBands(int height, qsizetype pixels, const Rows& rows) {
    unsigned threads = unsigned(std::min<qsizetype>(kMaxThreads, pixels / kPixelsPerThread));
    threads = std::min(threads, std::max(1u, std::thread::hardware_concurrency()));
    if (threads <= 1) {
        rows(0, height);
        return;
    }
    const int band = (height + int(threads) - 1) / int(threads);
    // Every band has ended when this returns, also when one throws.
    imvaro::BandRunner::forPictures().run(int(threads), [&rows, band, height](int index) {
        const int first = index * band;
        const int last = std::min(height, first + band);
        if (first < last) rows(first, last);
    });
}

void applyTables(QImage& picture, const ChannelTables& t) {
    const int width = picture.width();
    uchar* const bits = picture.bits();
    const qsizetype stride = picture.bytesPerLine();
    inBands(picture.height(), qsizetype(width) * picture.height(), [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            auto* line = reinterpret_cast<QRgb*>(bits + stride * y);
#if defined(__SSE2__)
            // The three contributions as one 64-bit load each, added with
            // saturation in 16-bit lanes: half the work of the plain loop.
            const uchar* levels = srgbCurve().levels.data();
            const __m128i zero = _mm_setzero_si128();
            const __m128i one = _mm_set1_epi16(std::int16_t(kOne));
            for (int x = 0; x < width; ++x) {
                const QRgb p = line[x];
                const auto lanes = [&t](std::size_t channel, int value) {
                    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(
                        t.channel[channel][std::size_t(value)].data()));
                };
                __m128i sum = _mm_adds_epi16(_mm_adds_epi16(lanes(0, qRed(p)), lanes(1, qGreen(p))),
                                             lanes(2, qBlue(p)));
                sum = _mm_min_epi16(_mm_max_epi16(sum, zero), one);
                const auto w = std::uint64_t(_mm_cvtsi128_si64(sum));
                line[x] = (p & 0xFF000000u) | (QRgb(levels[w & 0xFFFF]) << 16) |
                          (QRgb(levels[(w >> 16) & 0xFFFF]) << 8) |
                          QRgb(levels[(w >> 32) & 0xFFFF]);
            }
#else
            for (int x = 0; x < width; ++x)
                line[x] = viaTables(t, line[x]);
#endif
        }
    });
}

bool allGrey(const QImage& picture) {
    for (int y = 0; y < picture.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            if (qRed(line[x]) != qGreen(line[x]) || qGreen(line[x]) != qBlue(line[x])) return false;
    }
    return true;
}

void applyGrey(QImage& picture, const std::array<uchar, 256>& grey) {
    for (int y = 0; y < picture.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            const int v = grey[std::size_t(qGreen(line[x]))];
            line[x] = qRgba(v, v, v, qAlpha(line[x]));
        }
    }
}

} // namespace

QByteArray jpegIccProfile(QByteArrayView jpeg) {
    if (jpeg.size() < 4 || uchar(jpeg[0]) != 0xFF || uchar(jpeg[1]) != 0xD8) return {};
    const QByteArray signature = iccSignature();
    std::vector<QByteArrayView> chunks;
    int count = 0;
    qsizetype pos = 2;
    while (pos + 4 <= jpeg.size()) {
        if (uchar(jpeg[pos]) != 0xFF) return {};
        const uchar marker = uchar(jpeg[pos + 1]);
        if (marker == 0xFF) {
            ++pos;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
            pos += 2;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) break; // profiles come before the scans
        const qsizetype length = (qsizetype(uchar(jpeg[pos + 2])) << 8) | uchar(jpeg[pos + 3]);
        if (length < 2 || pos + 2 + length > jpeg.size()) return {};
        const QByteArrayView payload = jpeg.sliced(pos + 4, length - 2);
        if (marker == 0xE2 && payload.size() >= 14 && payload.startsWith(signature)) {
            const int sequence = uchar(payload[12]);
            const int total = uchar(payload[13]);
            if (total == 0 || (count && total != count) || sequence < 1 || sequence > total)
                return {};
            if (!count) {
                count = total;
                chunks.assign(std::size_t(count), QByteArrayView());
            }
            if (!chunks[std::size_t(sequence - 1)].isNull()) return {}; // repeated
            chunks[std::size_t(sequence - 1)] = payload.sliced(14);
        }
        pos += 2 + length;
    }
    QByteArray profile;
    for (const QByteArrayView& chunk : chunks) {
        if (chunk.isNull()) return {}; // missing
        profile.append(chunk);
    }
    return profile;
}

ProfileSpace profileSpace(QByteArrayView bytes) {
    ThreadCache& cache = threadCache();
    const Profile profile = openProfile(cache.context(), bytes);
    return spaceOf(profile.get());
}

ProfileUse convertToSrgb(QImage& picture, QByteArrayView profile) {
    if (profile.isEmpty()) return ProfileUse::NoProfile;
    if (picture.isNull() ||
        (picture.format() != QImage::Format_RGB32 && picture.format() != QImage::Format_ARGB32))
        return ProfileUse::Refused;
    try {
        ThreadCache& cache = threadCache();
        const Conversion& c = cache.conversionFor(profile, 0);
        switch (c.kind) {
        case Conversion::Refused:
            return ProfileUse::Refused;
        case Conversion::Identity:
            return ProfileUse::AlreadySrgb;
        case Conversion::Tables:
            applyTables(picture, *c.tables);
            return ProfileUse::Converted;
        case Conversion::Grey:
            if (!allGrey(picture)) {
                qCWarning(lcPicture) << "grey colour profile on a colour picture; not used";
                return ProfileUse::Refused;
            }
            applyGrey(picture, c.grey);
            return ProfileUse::Converted;
        case Conversion::Transform: {
            uchar* bits = picture.bits();
            cmsDoTransformLineStride(c.transform, bits, bits, cmsUInt32Number(picture.width()),
                                     cmsUInt32Number(picture.height()),
                                     cmsUInt32Number(picture.bytesPerLine()),
                                     cmsUInt32Number(picture.bytesPerLine()), 0, 0);
            return ProfileUse::Converted;
        }
        }
    } catch (...) {
        logCaughtFailure(lcPicture, "convertToSrgb");
    }
    return ProfileUse::Refused;
}

ProfileUse cmykToSrgb(QImage& picture, QByteArrayView profile) {
    if (picture.isNull() || picture.format() != QImage::Format_RGB32) return ProfileUse::Refused;
    const int width = picture.width();
    uchar* const bits = picture.bits();
    const qsizetype stride = picture.bytesPerLine();
    const qsizetype pixels = qsizetype(width) * picture.height();
    const bool profiled =
        !profile.isEmpty() && threadCache().conversionFor(profile, 1).kind == Conversion::Transform;
    if (profiled) {
        // Each band through its own thread's transform; the transform writes
        // colour only, so the alpha byte, where black's sample was, is set.
        inBands(picture.height(), pixels, [&](int first, int last) {
            const Conversion& c = threadCache().conversionFor(profile, 1);
            if (c.kind != Conversion::Transform) throw std::runtime_error("CMYK transform lost");
            uchar* const top = bits + stride * first;
            cmsDoTransformLineStride(c.transform, top, top, cmsUInt32Number(width),
                                     cmsUInt32Number(last - first), cmsUInt32Number(stride),
                                     cmsUInt32Number(stride), 0, 0);
            for (int y = first; y < last; ++y) {
                auto* line = reinterpret_cast<QRgb*>(bits + stride * y);
                for (int x = 0; x < width; ++x)
                    line[x] |= 0xFF000000u;
            }
        });
        return ProfileUse::Converted;
    }
    inBands(picture.height(), pixels, [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            uchar* const line = bits + stride * y;
            for (int x = 0; x < width; ++x) {
                uchar* const p = line + 4 * x;
                const unsigned k = p[3];
                reinterpret_cast<QRgb*>(line)[x] =
                    qRgb(int(p[0] * k / 255), int(p[1] * k / 255), int(p[2] * k / 255));
            }
        }
    });
    return profile.isEmpty() ? ProfileUse::NoProfile : ProfileUse::Refused;
}

} // namespace imvaro::picture
