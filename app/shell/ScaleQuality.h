// The ranges of the three export settings (scale mode, scale, JPEG quality)
// that every window and the store share: what the size sheet's controls
// take, and the defaults an unusable value is read as. Pure rules; App, the
// size sheet and the batch window apply them.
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

// A first start, and what an unusable value is read as: 100 % at quality 85.
inline constexpr std::int64_t kDefaultMode = kPercentMode;
inline constexpr std::int64_t kDefaultScale = 100;
inline constexpr std::int64_t kDefaultQuality = 85;

struct Range {
    std::int64_t minimum = 0;
    std::int64_t maximum = 0;
    bool holds(std::int64_t value) const { return value >= minimum && value <= maximum; }
};

// The scale's range in a mode (the percent range for a mode of neither kind).
Range scaleRange(std::int64_t mode);
// A preset's size as a run takes it, in either mode: a preset by percent
// may enlarge, as the preset editor's new preset (500) does.
inline constexpr Range kPresetSizeRange{kScaleMinimum, kPixelsMaximum};
inline constexpr Range kQualityRange{kQualityMinimum, kQualityMaximum};

bool usableMode(std::int64_t mode);

struct Values {
    std::int64_t mode = kDefaultMode;
    std::int64_t scale = kDefaultScale;
    std::int64_t quality = kDefaultQuality;
    bool operator==(const Values&) const = default;
};

// The application's settings as they may be used and stored: each value out
// of its range (the scale in the mode's) is read as its default.
Values usableSettings(const Values& values);

// A preset's values as a run uses them: a missing or unusable mode, size or
// quality is read as its default; the size in kPresetSizeRange.
Values usablePreset(std::optional<std::int64_t> mode, std::optional<std::int64_t> size,
                    std::optional<std::int64_t> quality);

} // namespace ScaleQuality
