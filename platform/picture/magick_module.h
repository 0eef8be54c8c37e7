// GraphicsMagick behind a module of our own: a shared library
// (platform/modules/magick) linked to GraphicsMagick++ and loaded with
// dlopen the first time a picture needs the last-resort reader, so a process
// that never meets such a picture neither loads nor starts GraphicsMagick and
// the seventy-odd libraries it brings in. The module's interface is plain C:
// one entry point hands out a table of functions, and no C++ object or
// exception crosses it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

extern "C" {

// The entry point's name and the table's version; a module of another
// version is not used.
#define IMVARO_MAGICK_ENTRY "imvaro_magick_module"
enum { kImvaroMagickVersion = 1 };

typedef struct ImvaroMagickImage ImvaroMagickImage;

typedef struct ImvaroMagickInfo {
    std::int64_t columns;
    std::int64_t rows;
    int matte;       // it carries alpha
    int cmyk;        // its colour space is CMYK (its profile is not for RGB)
    int orientation; // GraphicsMagick's orientation type, 0 undefined
    const char* icc; // its ICC profile, owned by the image; null when none
    std::size_t iccBytes;
} ImvaroMagickInfo;

typedef struct ImvaroMagickApi {
    int version;
    // Starts GraphicsMagick with these limits (pixels, side, bytes of its
    // pixel cache), without signal handlers of its own, on one thread.
    void (*start)(std::int64_t maxPixels, std::int64_t maxSide, std::int64_t memoryBytes);
    // The first frame of the bytes decoded with exactly the coder ("TIFF");
    // only its header when headerOnly. Null on failure, with why in `error`
    // (always ended, cut to errorBytes).
    ImvaroMagickImage* (*read)(const char* bytes, std::size_t size, const char* coder,
                               int headerOnly, char* error, std::size_t errorBytes);
    void (*info)(const ImvaroMagickImage* image, ImvaroMagickInfo* out);
    // Every pixel as 8-bit channels in the map's order ("BGRA") into out,
    // columns × rows × strlen(map) bytes; 0 on failure, with why in `error`.
    int (*pixels)(ImvaroMagickImage* image, const char* map, void* out, char* error,
                  std::size_t errorBytes);
    void (*release)(ImvaroMagickImage* image);
} ImvaroMagickApi;

typedef const ImvaroMagickApi* (*ImvaroMagickEntry)(int version);
}

namespace imvaro::picture {

// The module's file name.
inline constexpr const char* kMagickModuleName = "libimvaro_magick.so";

// The module at the path loaded and started, or null when it is missing,
// does not load, has no entry point or is of another version. Each call
// loads the library again (dlopen counts); the readers use magickModule().
const ImvaroMagickApi* loadMagickModule(const std::filesystem::path& path);

// GraphicsMagick keeps Q16 pixels of four 16-bit channels in its cache, and
// for a picture of a colour table (a GIF's) a 16-bit index beside each: its
// memory limit is this much a pixel of the caps.
inline constexpr std::int64_t kMagickBytesPerPixel = 10;

// The process's module, loaded on the first call from beside the executable,
// then from the installed library folder relative to it, then (for an
// executable inside the build tree) from the build tree. Null when none
// loads: the readers then read nothing through GraphicsMagick.
const ImvaroMagickApi* magickModule();

// The handle dlopen gave for the process's module, for looking up symbols
// of the libraries it brought in; null when none is loaded.
void* magickModuleHandle();

// While it lives, magickModule() answers the given module (null: none), for
// tests of what the readers do without one. Made and dropped on one thread
// while no reader runs.
class ScopedMagickModule {
public:
    explicit ScopedMagickModule(const ImvaroMagickApi* module);
    ~ScopedMagickModule();
    ScopedMagickModule(const ScopedMagickModule&) = delete;
    ScopedMagickModule& operator=(const ScopedMagickModule&) = delete;

private:
    const ImvaroMagickApi* mBefore;
    bool mWasSet;
};

} // namespace imvaro::picture
