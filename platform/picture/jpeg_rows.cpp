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
thread_local std::int64_t tPixelsGiven = 0;

} // namespace

struct JpegRows::State {
    jpeg_decompress_struct info{};
    struct Errors {
        jpeg_error_mgr manager{};
        std::jmp_buf jump{};
        bool warned = false;
        // The code of the error that ended the decode, -1 while none has.
        int code = -1;
    } errors;
    jpeg_progress_mgr progress{};
    // The bytes the header is parsed from, for the decoders of bands.
    QByteArrayView header;
    // The coefficient arrays the memory manager made for this decoder, in
    // the order asked for (one per component), and its own way to ask.
    struct Coefficients {
        jvirt_barray_ptr array = nullptr;
        JDIMENSION blocksPerRow = 0;
        JDIMENSION rows = 0;
        JDIMENSION maxAccess = 0;
    };
    std::vector<Coefficients> coefficients;
    decltype(jpeg_memory_mgr::request_virt_barray) requestArrays = nullptr;
    bool bandsReady = false;
    // A band: the reader whose coefficients it decodes, the next of them it
    // takes, and the row it stops at.
    const State* whole = nullptr;
    std::size_t nextArray = 0;
    JDIMENSION bottom = 0;
    // A streaming file: the source that reads it, the file offset it reads
    // next and its piece.
    jpeg_source_mgr fileSource{};
    PictureFileStream* file = nullptr;
    std::int64_t fileNext = 0;
    std::vector<JOCTET> piece;
    // The last scan the progress monitor saw begin.
    int scanSeen = 0;
    // A CMYK or YCCK file, whose rows hold CMYK samples.
    bool cmyk = false;
    // The header has been parsed: an error from here on is one in the data.
    bool headerRead = false;
    // The decode ended for a DecodeStop, or because the streaming file
    // shrank: neither says anything of the file's data.
    bool stopped = false;
    bool fileShrank = false;
    bool created = false;
    bool started = false;
    bool failed = false;
    bool finished = false;

    static void errorExit(j_common_ptr common) {
        auto* errors = reinterpret_cast<Errors*>(common->err);
        if (errors->code < 0) errors->code = common->err->msg_code;
        std::longjmp(errors->jump, 1);
    }
    static void emitMessage(j_common_ptr common, int level) {
        // Level −1 is a warning (damaged data); above that, trace messages.
        if (level < 0) reinterpret_cast<Errors*>(common->err)->warned = true;
    }
    static void outputMessage(j_common_ptr) {}
    // The coefficient arrays: noted as they are made, so bands can read them.
    static jvirt_barray_ptr noteArray(j_common_ptr common, int pool, boolean preZero,
                                      JDIMENSION blocksPerRow, JDIMENSION rows,
                                      JDIMENSION maxAccess) {
        auto& s = *static_cast<State*>(common->client_data);
        jvirt_barray_ptr array =
            s.requestArrays(common, pool, preZero, blocksPerRow, rows, maxAccess);
        // Reserved for every component a frame may have: never allocates.
        if (s.coefficients.size() < s.coefficients.capacity())
            s.coefficients.push_back({array, blocksPerRow, rows, maxAccess});
        return array;
    }
    // A band's decoder asks for the arrays its reader filled, not new ones.
    static jvirt_barray_ptr wholeArray(j_common_ptr common, int, boolean, JDIMENSION blocksPerRow,
                                       JDIMENSION rows, JDIMENSION maxAccess) {
        auto& s = *static_cast<State*>(common->client_data);
        const std::vector<Coefficients>& all = s.whole->coefficients;
        if (s.nextArray >= all.size()) ERREXIT(common, JERR_BAD_VIRTUAL_ACCESS);
        const Coefficients& made = all[s.nextArray++];
        if (made.blocksPerRow != blocksPerRow || made.rows != rows || made.maxAccess < maxAccess)
            ERREXIT(common, JERR_BAD_VIRTUAL_ACCESS);
        return made.array;
    }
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
        if (got != wanted) {
            s.fileShrank = true;
            ERREXIT(info, JERR_INPUT_EOF);
        }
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
        const bool stop = DecodeStop::stopNow();
        if (info->input_scan_number > kMaxJpegScans || stop) {
            s.stopped = stop;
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
    s.info.client_data = &s;
    jpeg_create_decompress(&s.info);
    s.created = true;
    s.requestArrays = s.info.mem->request_virt_barray;
    s.info.mem->request_virt_barray = JpegRows::State::noteArray;
    if (s.file) {
        useFile(s);
        s.header = QByteArrayView(s.file->head());
    } else {
        jpeg_mem_src(&s.info, reinterpret_cast<const unsigned char*>(bytes.data()),
                     static_cast<unsigned long>(bytes.size()));
        s.header = bytes;
    }
    if (jpeg_read_header(&s.info, TRUE) != JPEG_HEADER_OK) return false;
    s.headerRead = true;
    if (!sizeAllowed(s.info.image_width, s.info.image_height)) return false;
    // CMYK samples fill a word a pixel as RGB32 does; libjpeg turns YCCK into
    // them.
    s.cmyk = s.info.jpeg_color_space == JCS_CMYK || s.info.jpeg_color_space == JCS_YCCK;
    s.info.out_color_space = s.cmyk ? JCS_CMYK : kRgb32Space;
    s.info.scale_num = unsigned(scale.num);
    s.info.scale_denom = unsigned(scale.denom);
    s.info.dct_method = JDCT_ISLOW;
    s.info.do_fancy_upsampling = TRUE;
    s.progress.progress_monitor = JpegRows::State::progressed;
    s.info.progress = &s.progress;
    return jpeg_start_decompress(&s.info) == TRUE;
}

// Rows into the strip's lines; the count read, or −1 on an error. The whole
// picture's reader finishes the decode after its last row.
int readInto(JpegRows::State& s, JSAMPROW* lines, int count) {
    if (setjmp(s.errors.jump)) return -1;
    int read = 0;
    while (read < count && s.info.output_scanline < s.info.output_height)
        read += int(jpeg_read_scanlines(&s.info, lines + read, JDIMENSION(count - read)));
    tPixelsGiven += std::int64_t(read) * s.info.output_width;
    if (!s.whole && s.info.output_scanline >= s.info.output_height) jpeg_finish_decompress(&s.info);
    return read;
}

// libjpeg smooths the blocks of a progressive file whose first AC
// coefficients are not in to their last bit; a band's decoder does not, so
// only a file with every one of them whole is decoded in bands.
bool coefficientsWhole(const jpeg_decompress_struct& info) {
    // The coefficients libjpeg's smoothing looks at.
    constexpr int kSmoothed = 10;
    if (!info.coef_bits) return false;
    for (int c = 0; c < info.num_components; ++c)
        for (int k = 0; k < kSmoothed; ++k)
            if (info.coef_bits[c][k] != 0) return false;
    return true;
}

// Every row of every coefficient array defined (zeros where a file cut short
// left none), so the bands' reads only read: the memory manager fills an
// undefined row at its first read.
bool defineCoefficients(JpegRows::State& s) {
    if (setjmp(s.errors.jump)) return false;
    auto* common = reinterpret_cast<j_common_ptr>(&s.info);
    for (const JpegRows::State::Coefficients& c : s.coefficients)
        for (JDIMENSION row = 0; row < c.rows; row += c.maxAccess)
            s.info.mem->access_virt_barray(common, c.array, row,
                                           std::min(c.maxAccess, c.rows - row), TRUE);
    return true;
}

// A band's decoder: the whole reader's header and settings, its coefficients
// and quantisation tables, in buffered-image mode with no more input to
// take, at row `top`. Only trivially destructible locals, for the jump.
bool startBand(JpegRows::State& s, int top) {
    const jpeg_decompress_struct& whole = s.whole->info;
    if (setjmp(s.errors.jump)) return false;
    s.info.client_data = &s;
    jpeg_create_decompress(&s.info);
    s.created = true;
    s.info.mem->request_virt_barray = JpegRows::State::wholeArray;
    const QByteArrayView header = s.whole->header;
    jpeg_mem_src(&s.info, reinterpret_cast<const unsigned char*>(header.data()),
                 static_cast<unsigned long>(header.size()));
    if (jpeg_read_header(&s.info, TRUE) != JPEG_HEADER_OK) return false;
    if (s.info.image_width != whole.image_width || s.info.image_height != whole.image_height ||
        s.info.num_components != whole.num_components || !s.info.progressive_mode)
        return false;
    s.cmyk = s.whole->cmyk;
    s.info.out_color_space = whole.out_color_space;
    s.info.scale_num = whole.scale_num;
    s.info.scale_denom = whole.scale_denom;
    s.info.dct_method = whole.dct_method;
    s.info.do_fancy_upsampling = whole.do_fancy_upsampling;
    s.info.do_block_smoothing = FALSE;
    s.info.buffered_image = TRUE;
    if (!jpeg_start_decompress(&s.info)) return false;
    // The tables each component's scans were decoded with (a file may
    // redefine a table between scans).
    for (int c = 0; c < s.info.num_components; ++c)
        s.info.comp_info[c].quant_table = whole.comp_info[c].quant_table;
    if (!jpeg_start_output(&s.info, s.info.input_scan_number)) return false;
    // Every row of the last scan is in, as for the whole reader: the output
    // never waits for input.
    s.info.input_iMCU_row = s.info.total_iMCU_rows;
    if (s.info.output_width != whole.output_width || s.info.output_height != whole.output_height)
        return false;
    if (top > 0) jpeg_skip_scanlines(&s.info, JDIMENSION(top));
    return s.info.output_scanline == JDIMENSION(top);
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
    s.coefficients.reserve(MAX_COMPONENTS);
    if (bytes.size() < 3 || !knownScale(scale)) return;
    s.started = startDecode(s, bytes, scale);
    s.failed = !s.started;
}

JpegRows::JpegRows(PictureFileStream& file, JpegScale scale)
    : mState(std::make_unique<State>()) {
    State& s = *mState;
    setUpErrors(s);
    s.coefficients.reserve(MAX_COMPONENTS);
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

bool JpegRows::cmyk() const {
    return mState->started && mState->cmyk;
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
    // A stop asked meanwhile ends it here too: libjpeg calls the progress
    // monitor for every batch of rows it is asked for.
    const int read = readInto(s, lines, count);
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

bool JpegRows::damaged() const {
    const State& s = *mState;
    return s.failed && s.headerRead && !s.stopped && !s.fileShrank && s.errors.code >= 0 &&
           s.errors.code != JERR_OUT_OF_MEMORY && s.errors.code != JERR_BAD_VIRTUAL_ACCESS;
}

bool JpegRows::readyForBands() {
    State& s = *mState;
    if (s.bandsReady) return true;
    if (!s.started || s.failed || s.finished || !s.info.progressive_mode ||
        s.info.output_scanline != 0 ||
        s.coefficients.size() != std::size_t(s.info.num_components) || !coefficientsWhole(s.info))
        return false;
    s.bandsReady = defineCoefficients(s);
    s.failed = !s.bandsReady;
    return s.bandsReady;
}

bool JpegRows::endBands() {
    State& s = *mState;
    if (!s.bandsReady || s.finished) return false;
    s.finished = true;
    // Rows of a file written to meanwhile may mix two versions of it.
    s.failed = s.file && !s.file->unchanged();
    return !s.failed;
}

JpegRows::Band::Band(const JpegRows& whole, int top, int bottom)
    : mState(std::make_unique<State>()) {
    State& s = *mState;
    setUpErrors(s);
    const State& w = *whole.mState;
    if (!w.bandsReady || top < 0 || bottom <= top || bottom > int(w.info.output_height)) return;
    s.whole = &w;
    s.bottom = JDIMENSION(bottom);
    s.started = startBand(s, top);
    s.failed = !s.started;
}

JpegRows::Band::~Band() {
    if (mState->created) jpeg_destroy_decompress(&mState->info);
}

bool JpegRows::Band::started() const {
    return mState->started;
}

bool JpegRows::Band::failed() const {
    return mState->failed;
}

int JpegRows::Band::read(QImage& strip) {
    State& s = *mState;
    if (!s.started || s.failed || s.info.output_scanline >= s.bottom ||
        strip.format() != QImage::Format_RGB32 || strip.width() != int(s.info.output_width))
        return 0;
    constexpr int kMaxLines = 64;
    JSAMPROW lines[kMaxLines];
    const int count = std::min({strip.height(), kMaxLines, int(s.bottom - s.info.output_scanline)});
    for (int i = 0; i < count; ++i)
        lines[i] = strip.scanLine(i);
    const int read = readInto(s, lines, count);
    if (read < 0) s.failed = true;
    return std::max(read, 0);
}

std::int64_t jpegScansBegun() {
    return tScansBegun;
}

std::int64_t jpegPixelsGiven() {
    return tPixelsGiven;
}

} // namespace imvaro::picture
