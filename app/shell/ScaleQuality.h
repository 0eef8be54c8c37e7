// The ranges of the three export settings (scale mode, scale, JPEG quality)
// that the size sheet's controls take, the defaults of a first start, and how
// the editor and the batch copy a setting. Pure rules; App, the size sheet,
// the editor and the batch window apply them.
#pragma once

#include <cstdint>
#include <optional>

namespace ScaleQuality {

inline constexpr std::int64_t kPercentMode = 0;
inline constexpr std::int64_t kFitToSizeMode = 1;

// A scale runs from 2, up to 100 % by percent and 2000 pixels to fit.
inline constexpr std::int64_t kScaleMinimum = 2;
inline constexpr std::int64_t kPercentMaximum = 100;
inline constexpr std::int64_t kPixelsMaximum = 2000;
inline constexpr std::int64_t kQualityMinimum = 2;
inline constexpr std::int64_t kQualityMaximum = 100;

// A first start: 100 % at quality 85 (a stored 0 is read so).
inline constexpr std::int64_t kDefaultMode = kPercentMode;
inline constexpr std::int64_t kDefaultScale = 100;
inline constexpr std::int64_t kDefaultQuality = 85;

struct Range {
    std::int64_t minimum = 0;
    std::int64_t maximum = 0;
};

// The scale's range in a mode (the percent range for a mode of neither kind).
Range scaleRange(std::int64_t mode);

bool usableMode(std::int64_t mode);

struct Values {
    std::int64_t mode = kDefaultMode;
    std::int64_t scale = kDefaultScale;
    std::int64_t quality = kDefaultQuality;
    bool operator==(const Values&) const = default;
};

// The application's settings as loaded: a stored 0 (or a text without a
// number) is the default, a scale of 100 and a quality of 85; every other
// value, a negative or oversized one included, is kept as it is. The size
// rule and the encoder bound what would make no picture.
Values loadedSettings(const Values& stored);

// What an editor copies of the application's settings as it opens, and what
// a batch run without a preset converts with: a scale and a quality above 0
// as they are, else 100; the mode as it is.
Values editorSettings(const Values& app);

// A preset's values as a run uses them: its mode, size and quality as they
// are; a missing one is read as its default (mode 0, 100, 85).
Values presetSettings(std::optional<std::int64_t> mode, std::optional<std::int64_t> size,
                      std::optional<std::int64_t> quality);

} // namespace ScaleQuality
