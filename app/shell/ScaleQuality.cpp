// The export settings' ranges and defaults; see ScaleQuality.h.
#include "app/shell/ScaleQuality.h"

namespace ScaleQuality {

// Any mode other than kFitToSizeMode falls into the percent branch, so a stray mode of 7 still
// gets a usable 2 to 100.
Range scaleRange(std::int64_t mode) {
    return Range{kScaleMinimum, mode == kFitToSizeMode ? kPixelsMaximum : kPercentMaximum};
}

bool usableMode(std::int64_t mode) {
    return mode == kPercentMode || mode == kFitToSizeMode;
}

// Only an exact 0 is replaced: a scale of -5 stays -5 here and becomes 100 later, in
// editorSettings.
Values loadedSettings(const Values& stored) {
    Values loaded = stored;
    if (loaded.scale == 0) loaded.scale = kDefaultScale;
    if (loaded.quality == 0) loaded.quality = kDefaultQuality;
    return loaded;
}

// The fallback for quality is 100, not kDefaultQuality: a quality of -3 gives 100.
Values editorSettings(const Values& app) {
    constexpr std::int64_t kUnset = 100;
    return Values{app.mode, app.scale > 0 ? app.scale : kUnset,
                  app.quality > 0 ? app.quality : kUnset};
}

// Only an absent value is replaced, so a preset that holds a size of 0 keeps it.
Values presetSettings(std::optional<std::int64_t> mode, std::optional<std::int64_t> size,
                      std::optional<std::int64_t> quality) {
    return Values{mode.value_or(kDefaultMode), size.value_or(kDefaultScale),
                  quality.value_or(kDefaultQuality)};
}

} // namespace ScaleQuality
