// The kit's shared team of band helpers.
#include "kit/foundation/BandHelpers.h"

#include <algorithm>
#include <thread>

namespace TamrinKit {

BandHelpers& BandHelpers::shared() {
    static BandHelpers team(
        std::clamp(int(std::thread::hardware_concurrency()) - 1, 0, kMaxSharedHelpers));
    return team;
}

} // namespace TamrinKit
