// The progress bar that keeps its raw value and shows it clamped.
#include "app/shell/ProgressBar.h"

#include <algorithm>
#include <limits>

namespace imvaro {

namespace {

int toShownInt(std::int64_t value) {
    return int(std::clamp<std::int64_t>(value, 0, std::numeric_limits<int>::max()));
}

} // namespace

ProgressBar::ProgressBar(QWidget* parent)
    : QProgressBar(parent) {
    setTextVisible(false);
    updateShown();
}

void ProgressBar::set_Maximum(std::int64_t value) {
    mMaximum = value;
    updateShown();
}

void ProgressBar::set_Value(std::int64_t value) {
    mValue = value;
    updateShown();
}

void ProgressBar::updateShown() {
    const int maximum = toShownInt(mMaximum);
    setRange(0, maximum);
    setValue(std::clamp(toShownInt(mValue), 0, maximum));
}

} // namespace imvaro
