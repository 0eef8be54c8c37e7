// libjpeg's scanline decode behind JpegRows. libjpeg reports errors by
// calling error_exit, which must not return: it jumps back to the setjmp in
// the call that entered libjpeg. Those calls hold nothing with a destructor
// between their setjmp and the libjpeg call, so the jump skips no C++
// clean-up.
#include "platform/picture/jpeg_rows.h"

#include "platform/picture/limits.h"

#include <QSysInfo>
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>
#include <turbojpeg.h>

namespace imvaro::picture {

namespace {

// A progressive file with more scans than this is refused, as TurboJPEG's
// scan limit does: thousands of tiny scans would keep the decoder busy for
// minutes.
constexpr int kMaxScans = 500;

constexpr J_COLOR_SPACE kRgb32Space =
    QSysInfo::ByteOrder == QSysInfo::LittleEndian ? JCS_EXT_BGRX : JCS_EXT_XRGB;

} // namespace

struct JpegRows::State {
    jpeg_decompress_struct info{};
    struct Errors {
        jpeg_error_mgr manager{};
        std::jmp_buf jump{};
        bool warned = false;
    } errors;
    jpeg_progress_mgr progress{};
    bool created = false;
    bool started = false;
    bool failed = false;
    bool finished = false;

    static void errorExit(j_common_ptr common) {
        auto* errors = reinterpret_cast<Errors*>(common->err);
        std::longjmp(errors->jump, 1);
    }
    static void emitMessage(j_common_ptr common, int level) {
        // Level −1 is a warning (damaged data); above that, trace messages.
        if (level < 0) reinterpret_cast<Errors*>(common->err)->warned = true;
    }
    static void outputMessage(j_common_ptr) {}
    static void progressed(j_common_ptr common) {
        const auto* info = reinterpret_cast<j_decompress_ptr>(common);
        if (common->is_decompressor && info->input_scan_number > kMaxScans) {
            // Any code will do: the jump out is what counts.
            common->err->msg_code = 0;
            common->err->error_exit(common);
        }
    }
};

namespace {

bool knownScale(JpegScale scale) {
    int count = 0;
    const tjscalingfactor* factors = tjGetScalingFactors(&count);
    for (int i = 0; factors && i < count; ++i)
        if (factors[i].num == scale.num && factors[i].denom == scale.denom) return true;
    return false;
}

// The start of a decode; false on any error. Only trivially destructible
// locals, for the jump.
bool startDecode(JpegRows::State& s, QByteArrayView bytes, JpegScale scale) {
    if (setjmp(s.errors.jump)) return false;
    jpeg_create_decompress(&s.info);
    s.created = true;
    jpeg_mem_src(&s.info, reinterpret_cast<const unsigned char*>(bytes.data()),
                 static_cast<unsigned long>(bytes.size()));
    if (jpeg_read_header(&s.info, TRUE) != JPEG_HEADER_OK) return false;
    if (s.info.jpeg_color_space == JCS_CMYK || s.info.jpeg_color_space == JCS_YCCK) return false;
    if (!sizeAllowed(s.info.image_width, s.info.image_height)) return false;
    s.info.out_color_space = kRgb32Space;
    s.info.scale_num = unsigned(scale.num);
    s.info.scale_denom = unsigned(scale.denom);
    s.info.dct_method = JDCT_ISLOW;
    s.info.do_fancy_upsampling = TRUE;
    s.progress.progress_monitor = JpegRows::State::progressed;
    s.info.progress = &s.progress;
    return jpeg_start_decompress(&s.info) == TRUE;
}

// Rows into the strip's lines; the count read, or −1 on an error.
int readInto(JpegRows::State& s, JSAMPROW* lines, int count) {
    if (setjmp(s.errors.jump)) return -1;
    int read = 0;
    while (read < count && s.info.output_scanline < s.info.output_height)
        read += int(jpeg_read_scanlines(&s.info, lines + read, JDIMENSION(count - read)));
    if (s.info.output_scanline >= s.info.output_height) jpeg_finish_decompress(&s.info);
    return read;
}

} // namespace

JpegRows::JpegRows(QByteArrayView bytes, JpegScale scale)
    : mState(std::make_unique<State>()) {
    State& s = *mState;
    s.info.err = jpeg_std_error(&s.errors.manager);
    s.errors.manager.error_exit = State::errorExit;
    s.errors.manager.emit_message = State::emitMessage;
    s.errors.manager.output_message = State::outputMessage;
    if (bytes.size() < 3 || !knownScale(scale)) return;
    s.started = startDecode(s, bytes, scale);
    s.failed = !s.started;
}

JpegRows::~JpegRows() {
    if (mState->created) jpeg_destroy_decompress(&mState->info);
}

bool JpegRows::started() const {
    return mState->started;
}

QSize JpegRows::size() const {
    if (!mState->started) return {};
    return QSize(int(mState->info.output_width), int(mState->info.output_height));
}

int JpegRows::read(QImage& strip) {
    State& s = *mState;
    if (!s.started || s.failed || s.finished || strip.format() != QImage::Format_RGB32 ||
        strip.width() != int(s.info.output_width))
        return 0;
    constexpr int kMaxLines = 64;
    JSAMPROW lines[kMaxLines];
    const int count = std::min(strip.height(), kMaxLines);
    for (int i = 0; i < count; ++i)
        lines[i] = strip.scanLine(i);
    const int read = readInto(s, lines, count);
    if (read < 0) {
        s.failed = true;
        return 0;
    }
    s.finished = s.info.output_scanline >= s.info.output_height;
    return read;
}

bool JpegRows::finished() const {
    return mState->finished;
}

bool JpegRows::failed() const {
    return mState->failed;
}

bool JpegRows::warned() const {
    return mState->errors.warned;
}

} // namespace imvaro::picture
