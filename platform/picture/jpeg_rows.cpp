// libjpeg's scanline decode behind JpegRows. libjpeg reports errors by
// calling error_exit, which must not return: it jumps back to the setjmp in
// the call that entered libjpeg. Those calls hold nothing with a destructor
// between their setjmp and the libjpeg call, so the jump skips no C++
// clean-up.
#include "platform/picture/jpeg_rows.h"

#include "platform/picture/decode_stop.h"
#include "platform/picture/limits.h"
#include "platform/picture/picture_file.h"

#include <QSysInfo>
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <jerror.h>
#include <jpeglib.h>
#include <turbojpeg.h>
#include <vector>

namespace imvaro::picture {

namespace {

constexpr J_COLOR_SPACE kRgb32Space =
    QSysInfo::ByteOrder == QSysInfo::LittleEndian ? JCS_EXT_BGRX : JCS_EXT_XRGB;

thread_local std::int64_t tScansBegun = 0;

} // namespace

struct JpegRows::State {
    jpeg_decompress_struct info{};
    struct Errors {
        jpeg_error_mgr manager{};
        std::jmp_buf jump{};
        bool warned = false;
    } errors;
    jpeg_progress_mgr progress{};
    // A streaming file: the source that reads it, the file offset it reads
    // next and its piece.
    jpeg_source_mgr fileSource{};
    PictureFileStream* file = nullptr;
    std::int64_t fileNext = 0;
    std::vector<JOCTET> piece;
    // The last scan the progress monitor saw begin.
    int scanSeen = 0;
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
    // The next piece of the file; past the end the memory source's answer, a
    // warning and a made-up end of image, so a file cut short decodes as its
    // bytes in memory would. A file that has shrunk since it was opened is
    // an error: its head and its rest may be of two versions.
    static boolean fillFromFile(j_decompress_ptr info) {
        auto& s = *static_cast<State*>(info->client_data);
        const std::int64_t left = s.file->size() - s.fileNext;
        if (left <= 0) {
            static const JOCTET kEndOfImage[2] = {0xFF, JPEG_EOI};
            WARNMS(info, JWRN_JPEG_EOF);
            info->src->next_input_byte = kEndOfImage;
            info->src->bytes_in_buffer = 2;
            return TRUE;
        }
        const std::int64_t wanted = std::min<std::int64_t>(left, std::int64_t(s.piece.size()));
        const std::int64_t got =
            s.file->read(s.fileNext, reinterpret_cast<char*>(s.piece.data()), wanted);
        if (got != wanted) ERREXIT(info, JERR_INPUT_EOF);
        s.fileNext += got;
        info->src->next_input_byte = s.piece.data();
        info->src->bytes_in_buffer = std::size_t(got);
        return TRUE;
    }
    // As libjpeg's own sources skip: piece by piece, past the end too.
    static void skipInFile(j_decompress_ptr info, long count) {
        jpeg_source_mgr& source = *info->src;
        if (count <= 0) return;
        while (count > long(source.bytes_in_buffer)) {
            count -= long(source.bytes_in_buffer);
            fillFromFile(info);
        }
        source.next_input_byte += count;
        source.bytes_in_buffer -= std::size_t(count);
    }
    static void noSourceWork(j_decompress_ptr) {}

    // Called for each row of blocks while the scans come in, and for each
    // batch of rows read: the scan limit (the file's scans are counted before
    // any decode, this is the decoder's own bound) and a stop asked of it.
    static void progressed(j_common_ptr common) {
        const auto* info = reinterpret_cast<j_decompress_ptr>(common);
        if (!common->is_decompressor) return;
        auto& s = *static_cast<State*>(info->client_data);
        if (info->input_scan_number > s.scanSeen) {
            tScansBegun += info->input_scan_number - s.scanSeen;
            s.scanSeen = info->input_scan_number;
        }
        if (info->input_scan_number > kMaxJpegScans || DecodeStop::stopNow()) {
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

// The streaming file's source: its head first, from memory.
void useFile(JpegRows::State& s) {
    using State = JpegRows::State;
    s.info.client_data = &s;
    s.fileSource.init_source = State::noSourceWork;
    s.fileSource.fill_input_buffer = State::fillFromFile;
    s.fileSource.skip_input_data = State::skipInFile;
    s.fileSource.resync_to_restart = jpeg_resync_to_restart;
    s.fileSource.term_source = State::noSourceWork;
    const QByteArray& head = s.file->head();
    s.fileSource.next_input_byte = reinterpret_cast<const JOCTET*>(head.constData());
    s.fileSource.bytes_in_buffer = std::size_t(head.size());
    s.fileNext = head.size();
    s.info.src = &s.fileSource;
}

// The start of a decode, from the bytes or else the streaming file; false on
// any error. Only trivially destructible locals, for the jump.
bool startDecode(JpegRows::State& s, QByteArrayView bytes, JpegScale scale) {
    if (setjmp(s.errors.jump)) return false;
    jpeg_create_decompress(&s.info);
    s.created = true;
    s.info.client_data = &s;
    if (s.file)
        useFile(s);
    else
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

void setUpErrors(JpegRows::State& s) {
    s.info.err = jpeg_std_error(&s.errors.manager);
    s.errors.manager.error_exit = JpegRows::State::errorExit;
    s.errors.manager.emit_message = JpegRows::State::emitMessage;
    s.errors.manager.output_message = JpegRows::State::outputMessage;
}

} // namespace

JpegRows::JpegRows(QByteArrayView bytes, JpegScale scale)
    : mState(std::make_unique<State>()) {
    State& s = *mState;
    setUpErrors(s);
    if (bytes.size() < 3 || !knownScale(scale)) return;
    s.started = startDecode(s, bytes, scale);
    s.failed = !s.started;
}

JpegRows::JpegRows(PictureFileStream& file, JpegScale scale)
    : mState(std::make_unique<State>()) {
    State& s = *mState;
    setUpErrors(s);
    if (!file.streams() || file.head().size() < 3 || !knownScale(scale)) return;
    s.file = &file;
    s.piece.resize(std::size_t(kFilePieceBytes));
    s.started = startDecode(s, {}, scale);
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

QSize JpegRows::storedSize() const {
    if (!mState->started) return {};
    return QSize(int(mState->info.image_width), int(mState->info.image_height));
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
    // Asked to stop between batches too: a sequential file's rows are decoded here.
    const int read = DecodeStop::stopNow() ? -1 : readInto(s, lines, count);
    if (read < 0) {
        s.failed = true;
        return 0;
    }
    s.finished = s.info.output_scanline >= s.info.output_height;
    // Rows of a file written to meanwhile may mix two versions of it.
    if (s.finished && s.file && !s.file->unchanged()) {
        s.failed = true;
        return 0;
    }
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

std::int64_t jpegScansBegun() {
    return tScansBegun;
}

} // namespace imvaro::picture
