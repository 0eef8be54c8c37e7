// The export settings' ranges and defaults; see ScaleQuality.h.
#include "app/shell/ScaleQuality.h"

namespace ScaleQuality {

Range scaleRange(std::int64_t mode) {
    return Range{kScaleMinimum, mode == kFitToSizeMode ? kPixelsMaximum : kPercentMaximum};
}

bool usableMode(std::int64_t mode) {
    return mode == kPercentMode || mode == kFitToSizeMode;
}

Values usableSettings(const Values& values) {
    Values usable;
    usable.mode = usableMode(values.mode) ? values.mode : kDefaultMode;
    usable.scale = scaleRange(usable.mode).holds(values.scale) ? values.scale : kDefaultScale;
    usable.quality = kQualityRange.holds(values.quality) ? values.quality : kDefaultQuality;
    return usable;
}

Values usablePreset(std::optional<std::int64_t> mode, std::optional<std::int64_t> size,
                    std::optional<std::int64_t> quality) {
    Values usable;
    if (mode && usableMode(*mode)) usable.mode = *mode;
    if (size && kPresetSizeRange.holds(*size)) usable.scale = *size;
    if (quality && kQualityRange.holds(*quality)) usable.quality = *quality;
    return usable;
}

} // namespace ScaleQuality
