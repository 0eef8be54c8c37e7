// Finding and loading the GraphicsMagick module. Where it is looked for comes
// from the build: IMVARO_MAGICK_FROM_BIN is the installed module folder
// relative to the installed executable's, IMVARO_BUILD_TREE the build tree,
// which holds the module at its top.
#include "platform/picture/magick_module.h"

#include "platform/core/logging.h"
#include "platform/picture/limits.h"

#include <atomic>
#include <dlfcn.h>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

#ifndef IMVARO_MAGICK_FROM_BIN
#define IMVARO_MAGICK_FROM_BIN "../lib/imvaro"
#endif

namespace imvaro::picture {

namespace {

struct Loaded {
    const ImvaroMagickApi* api = nullptr;
    void* handle = nullptr;
};

Loaded loadFrom(const std::filesystem::path& path) {
    Loaded out;
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return out;
    // Local: the module's libraries stay out of the process's own symbol
    // lookups (libtiff's are looked up through the handle).
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        qCWarning(lcPicture) << "GraphicsMagick module" << path.c_str()
                             << "does not load:" << (why ? why : "");
        return out;
    }
    const auto entry = reinterpret_cast<ImvaroMagickEntry>(dlsym(handle, IMVARO_MAGICK_ENTRY));
    const ImvaroMagickApi* api = entry ? entry(kImvaroMagickVersion) : nullptr;
    if (!api || api->version != kImvaroMagickVersion) {
        qCWarning(lcPicture) << "GraphicsMagick module" << path.c_str()
                             << "is not one of this version";
        dlclose(handle);
        return out;
    }
    api->start(kMaxPixels, kMaxSide, kMaxPixels * kMagickBytesPerPixel);
    out.api = api;
    out.handle = handle;
    return out;
}

std::vector<std::filesystem::path> candidates() {
    std::vector<std::filesystem::path> out;
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return out;
    const std::filesystem::path folder = executable.parent_path();
    out.push_back(folder / kMagickModuleName);
    out.push_back((folder / IMVARO_MAGICK_FROM_BIN / kMagickModuleName).lexically_normal());
#ifdef IMVARO_BUILD_TREE
    // Only an executable of this build tree (a test, a benchmark) looks there.
    const std::string tree = IMVARO_BUILD_TREE "/";
    if (executable.native().rfind(tree, 0) == 0)
        out.push_back(std::filesystem::path(IMVARO_BUILD_TREE) / kMagickModuleName);
#endif
    return out;
}

const Loaded& processModule() {
    static const Loaded loaded = [] {
        for (const std::filesystem::path& path : candidates()) {
            const Loaded one = loadFrom(path);
            if (one.api) return one;
        }
        qCWarning(lcPicture) << "no GraphicsMagick module found: pictures only it reads stay "
                                "unread";
        return Loaded{};
    }();
    return loaded;
}

std::atomic<bool> gOverridden{false};
std::atomic<const ImvaroMagickApi*> gOverride{nullptr};

} // namespace

const ImvaroMagickApi* loadMagickModule(const std::filesystem::path& path) {
    return loadFrom(path).api;
}

const ImvaroMagickApi* magickModule() {
    if (gOverridden.load()) return gOverride.load();
    return processModule().api;
}

void* magickModuleHandle() {
    if (gOverridden.load()) return nullptr;
    return processModule().handle;
}

ScopedMagickModule::ScopedMagickModule(const ImvaroMagickApi* module)
    : mBefore(gOverride.load())
    , mWasSet(gOverridden.load()) {
    gOverride.store(module);
    gOverridden.store(true);
}

ScopedMagickModule::~ScopedMagickModule() {
    gOverride.store(mBefore);
    gOverridden.store(mWasSet);
}

} // namespace imvaro::picture
