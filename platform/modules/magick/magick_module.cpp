// The GraphicsMagick module (libimvaro_magick.so): the only code that links
// GraphicsMagick++. It decodes with Magick++ behind the plain C table of
// platform/picture/magick_module.h; every exception is caught here and
// answered as a null image or 0 with its text, so none crosses into the
// loading program.
#include "platform/picture/magick_module.h"

#include <Magick++.h>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <string>

struct ImvaroMagickImage {
    Magick::Image image;
    Magick::Blob icc;
};

namespace {

void say(const char* what, char* error, std::size_t errorBytes) {
    if (!error || errorBytes == 0) return;
    std::strncpy(error, what, errorBytes - 1);
    error[errorBytes - 1] = '\0';
}

void sayCurrent(char* error, std::size_t errorBytes) {
    try {
        throw;
    } catch (const std::exception& failure) {
        say(failure.what(), error, errorBytes);
    } catch (...) {
        say("an exception of unknown type", error, errorBytes);
    }
}

void start(std::int64_t maxPixels, std::int64_t maxSide, std::int64_t memoryBytes) {
    static std::once_flag once;
    std::call_once(once, [&] {
        using namespace MagickLib;
        // Without signal handlers of its own: GraphicsMagick would otherwise
        // take over SIGTERM, SIGINT and the like for the whole application.
        ExceptionInfo exception;
        GetExceptionInfo(&exception);
        InitializeMagickEx(nullptr, MAGICK_OPT_NO_SIGNAL_HANDER, &exception);
        DestroyExceptionInfo(&exception);
        SetMagickResourceLimit(PixelsResource, magick_int64_t(maxPixels));
        SetMagickResourceLimit(WidthResource, magick_int64_t(maxSide));
        SetMagickResourceLimit(HeightResource, magick_int64_t(maxSide));
        SetMagickResourceLimit(MemoryResource, magick_int64_t(memoryBytes));
        SetMagickResourceLimit(MapResource, magick_int64_t(memoryBytes));
        // A picture that does not fit the memory limit fails instead of
        // moving its pixel cache into temporary files.
        SetMagickResourceLimit(DiskResource, 0);
        // Calls come from the pipeline's own threads; an OpenMP team under
        // each of them would only oversubscribe the cores.
        SetMagickResourceLimit(ThreadsResource, 1);
    });
}

ImvaroMagickImage* read(const char* bytes, std::size_t size, const char* coder, int headerOnly,
                        char* error, std::size_t errorBytes) {
    try {
        auto out = std::make_unique<ImvaroMagickImage>();
        Magick::Image& image = out->image;
        // magick() alone still lets GraphicsMagick pick a coder by the
        // content; the file name "CODER:" (our own text, no path) makes it
        // use that one.
        const std::string name = coder;
        image.quiet(true); // warnings (unknown tags, a short file) do not fail a read
        image.magick(name);
        image.fileName(name + ":");
        image.subImage(0); // the first frame only
        image.subRange(1);
        const Magick::Blob blob(bytes, size);
        if (headerOnly)
            image.ping(blob);
        else
            image.read(blob);
        if (!image.isValid()) {
            say("no valid image", error, errorBytes);
            return nullptr;
        }
        if (!headerOnly && image.colorSpace() != Magick::CMYKColorspace)
            out->icc = image.iccColorProfile();
        return out.release();
    } catch (...) {
        sayCurrent(error, errorBytes);
        return nullptr;
    }
}

void info(const ImvaroMagickImage* image, ImvaroMagickInfo* out) {
    *out = ImvaroMagickInfo{};
    try {
        // Magick++'s getters are not const.
        Magick::Image& picture = const_cast<ImvaroMagickImage*>(image)->image;
        out->columns = std::int64_t(picture.columns());
        out->rows = std::int64_t(picture.rows());
        out->matte = picture.matte() ? 1 : 0;
        out->cmyk = picture.colorSpace() == Magick::CMYKColorspace ? 1 : 0;
        out->orientation = int(picture.orientation());
        if (image->icc.length() > 0) {
            out->icc = static_cast<const char*>(image->icc.data());
            out->iccBytes = image->icc.length();
        }
    } catch (...) {
        *out = ImvaroMagickInfo{};
    }
}

int pixels(ImvaroMagickImage* image, const char* map, void* out, char* error,
           std::size_t errorBytes) {
    try {
        Magick::Image& picture = image->image;
        picture.write(0, 0, unsigned(picture.columns()), unsigned(picture.rows()), map,
                      Magick::CharPixel, out);
        return 1;
    } catch (...) {
        sayCurrent(error, errorBytes);
        return 0;
    }
}

void release(ImvaroMagickImage* image) {
    delete image;
}

const ImvaroMagickApi kApi = {kImvaroMagickVersion, start, read, info, pixels, release};

} // namespace

extern "C" __attribute__((visibility("default"))) const ImvaroMagickApi*
imvaro_magick_module(int version) {
    return version == kImvaroMagickVersion ? &kApi : nullptr;
}
