// Reading picture files upright: the orientation table through the full read
// and the thumbnail, the reading order and its fall-through with replaced
// decoders, the extension test, the GraphicsMagick path, and bad files.
#include "app/shell/PictureStuff.h"
#include "platform/core/errors.h"
#include "platform/picture/magick_module.h"
#include "platform/picture/picture_file.h"
#include "tests/platform/picture/picture_fixtures.h"
#include "tests/support/fixtures.h"

#include <QPainter>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <new>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using namespace PictureStuff;
using namespace picturefixtures;
using imvaro::FolderItem;

class PictureReading : public ::testing::Test {
protected:
    FolderItem write(const QString& name, const QByteArray& bytes) {
        return FolderItem(dir.write(name, bytes));
    }
    testsupport::TempDir dir;
};

TEST_F(PictureReading, JpegOrientationIsAppliedToPictureAndThumbnail) {
    const QImage stored = quadrantPicture(240, 160);
    for (int value = 0; value <= 9; ++value) {
        SCOPED_TRACE(value);
        const FolderItem file =
            value == 0 ? write("plain.jpg", jpegOf(stored))
                       : write(QString("tag%1.jpg").arg(value), jpegWithOrientation(stored, value));
        const QImage full = GetAsCorrectedPicture(file);
        EXPECT_EQ(full.size(), swapsSides(value) ? QSize(160, 240) : QSize(240, 160));
        EXPECT_EQ(cornersOf(full), expectedCorners(value));
        const QImage thumb = AsCGImageThumb(file);
        EXPECT_EQ(thumb.size(), swapsSides(value) ? QSize(80, 120) : QSize(120, 80));
        EXPECT_EQ(cornersOf(thumb), expectedCorners(value));
    }
}

TEST_F(PictureReading, CameraPictureTaggedSixStandsUp) {
    const FolderItem file =
        write("camera.JPG", jpegWithOrientation(quadrantPicture(4000, 3000), 6));
    const QImage full = GetAsCorrectedPicture(file);
    ASSERT_EQ(full.size(), QSize(3000, 4000));
    // The top is the stored left edge: stored top-left and bottom-left quadrants.
    EXPECT_EQ(quadrantAt(full, TopLeft), BottomLeft);
    EXPECT_EQ(quadrantAt(full, TopRight), TopLeft);
    EXPECT_EQ(AsCGImageThumb(file).size(), QSize(90, 120));
}

// Sampling factors TurboJPEG has no name for (4:1:0) are a JPEG like any
// other: read upright by the first decoder, thumbnail included (the editor
// lists only files that give one), and converted upright from the file.
TEST_F(PictureReading, UnusualSamplingIsReadUprightWithAThumbnail) {
    const QImage stored = quadrantPicture(240, 160);
    const FolderItem file =
        write("410.jpg", withApp1(jpegWithLumaSampling(stored, 4, 2), exifPayload(6)));
    const QImage full = GetAsCorrectedPicture(file);
    ASSERT_EQ(full.size(), QSize(160, 240));
    EXPECT_EQ(cornersOf(full), expectedCorners(6));
    const QImage thumb = AsCGImageThumb(file);
    ASSERT_EQ(thumb.size(), QSize(80, 120));
    EXPECT_EQ(cornersOf(thumb), expectedCorners(6));
    const FileRender converted = renderFromFile(file, 1, 120, {});
    ASSERT_TRUE(converted.read);
    ASSERT_EQ(converted.rendered.size(), QSize(80, 120));
    EXPECT_EQ(cornersOf(converted.rendered), expectedCorners(6));
}

// A camera's embedded preview stands for the picture when it has the
// picture's proportions and is large enough; padded or tiny ones do not.
TEST_F(PictureReading, ThumbnailUsesAFittingEmbeddedPreview) {
    const QImage stored = quadrantPicture(1200, 800);
    // The preview: magenta, on black bars when padded to other proportions.
    const auto withPreview = [&](QSize size, int orientation, QSize content = {}) {
        QImage preview(size, QImage::Format_RGB32);
        preview.fill(content.isEmpty() ? qRgb(200, 0, 200) : qRgb(0, 0, 0));
        if (!content.isEmpty()) {
            QPainter painter(&preview);
            painter.fillRect(QRect(QPoint((size.width() - content.width()) / 2,
                                          (size.height() - content.height()) / 2),
                                   content),
                             qRgb(200, 0, 200));
        }
        return withApp1(jpegOf(stored),
                        exifPayload(orientation, EXIF_BYTE_ORDER_INTEL, jpegOf(preview)));
    };
    const auto isPreview = [](const QImage& thumb) {
        return colorDistance(thumb.pixel(thumb.width() / 2, thumb.height() / 2),
                             qRgb(200, 0, 200)) < 40;
    };
    const QImage fitting = AsCGImageThumb(write("fitting.jpg", withPreview({180, 120}, 6)));
    EXPECT_EQ(fitting.size(), QSize(80, 120));
    EXPECT_TRUE(isPreview(fitting));

    // Padded to 4:3 with black bars, as many cameras store it: the bars go.
    const QImage padded =
        AsCGImageThumb(write("padded.jpg", withPreview({180, 135}, 1, {180, 120})));
    EXPECT_EQ(padded.size(), QSize(120, 80));
    EXPECT_TRUE(isPreview(padded));
    EXPECT_TRUE(isPreview(padded.copy(0, 0, 120, 3))); // no bar left at the top

    // Other proportions without bars, or too small: the picture itself.
    for (QSize unfit : {QSize(160, 120), QSize(90, 60)}) {
        SCOPED_TRACE(unfit.width());
        const QImage thumb = AsCGImageThumb(write("unfit.jpg", withPreview(unfit, 6)));
        EXPECT_EQ(thumb.size(), QSize(80, 120));
        EXPECT_EQ(cornersOf(thumb), expectedCorners(6));
    }
    // The full read never uses the preview.
    EXPECT_EQ(cornersOf(GetAsCorrectedPicture(write("full.jpg", withPreview({180, 120}, 1)))),
              expectedCorners(1));
}

// Formats other than JPEG go through Qt's reader, which reports the TIFF tag.
TEST_F(PictureReading, TiffOrientationIsAppliedToPictureAndThumbnail) {
    using T = QImageIOHandler;
    const std::pair<T::Transformations, int> cases[] = {{T::TransformationMirror, 2},
                                                        {T::TransformationFlip, 4},
                                                        {T::TransformationRotate90, 6},
                                                        {T::TransformationRotate270, 8}};
    const QImage stored = quadrantPicture(300, 200);
    for (const auto& [transformation, value] : cases) {
        SCOPED_TRACE(value);
        const FolderItem file =
            write(QString("t%1.tif").arg(value), qtEncoded(stored, "tiff", transformation));
        EXPECT_EQ(cornersOf(GetAsCorrectedPicture(file)), expectedCorners(value));
        const QImage thumb = AsCGImageThumb(file);
        EXPECT_EQ(thumb.size(), swapsSides(value) ? QSize(80, 120) : QSize(120, 80));
        EXPECT_EQ(cornersOf(thumb), expectedCorners(value));
    }
}

TEST_F(PictureReading, OtherFormatsReadAsStored) {
    const QImage stored = quadrantPicture(48, 32);
    const FolderItem files[] = {write("a.png", qtEncoded(stored, "png")),
                                write("a.gif", magickEncoded(stored, "GIF")),
                                write("a.xmb", qtEncoded(stored, "xbm")),
                                write("png-named.jpg", qtEncoded(stored, "png")),
                                write("a.tga", tgaOf(stored, 2, 24, 0x00, false)),
                                write("rle.tga", tgaOf(stored, 10, 32, 0x28, false))};
    for (const FolderItem& file : files) {
        SCOPED_TRACE(file.name().toStdString());
        const QImage picture = GetAsCorrectedPicture(file);
        EXPECT_EQ(picture.size(), QSize(48, 32));
        EXPECT_EQ(AsCGImageThumb(file).size(), QSize(48, 32)); // small: not enlarged
        if (file.extension() != "xmb") {
            EXPECT_EQ(cornersOf(picture), expectedCorners(1));
        }
    }
}

TEST_F(PictureReading, NilFileIsAnErrorMissingFileIsNull) {
    EXPECT_THROW(GetAsCorrectedPicture(FolderItem()), imvaro::NilObjectException);
    EXPECT_THROW(AsCGImageThumb(FolderItem()), imvaro::NilObjectException);
    const FolderItem missing(dir.file("missing.jpg"));
    EXPECT_TRUE(GetAsCorrectedPicture(missing).isNull());
    EXPECT_TRUE(AsCGImageThumb(missing).isNull());
    const FolderItem folder(dir.path());
    EXPECT_TRUE(GetAsCorrectedPicture(folder).isNull());
}

TEST_F(PictureReading, DamagedAndOversizedFilesGiveNull) {
    const QByteArray jpeg = jpegOf(quadrantPicture(64, 64));
    QByteArray png = qtEncoded(quadrantPicture(64, 64), "png");
    const std::pair<const char*, QByteArray> cases[] = {
        {"garbage.jpg", QByteArray(3000, '\x07')},
        {"garbage.tif", QByteArray("II*\0", 4) + QByteArray(3000, '\x07')},
        {"garbage.gif", QByteArray("GIF89a") + QByteArray(3000, '\x07')},
        {"garbage.png", png.left(8) + QByteArray(3000, '\x07')},
        {"garbage.xmb", QByteArray("#define x_width 9\n") + QByteArray(100, '{')},
        {"empty.jpg", QByteArray()},
        {"header-cut.jpg", jpeg.left(120)},
        {"huge.jpg", withJpegFrameSize(jpeg, 20000, 20000)},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        const FolderItem file = write(name, bytes);
        EXPECT_TRUE(GetAsCorrectedPicture(file).isNull());
        EXPECT_TRUE(AsCGImageThumb(file).isNull());
    }
}

TEST_F(PictureReading, ExtensionTest) {
    const std::pair<const char*, bool> cases[] = {
        {"a.tif", true}, {"a.tiff", true},     {"a.xmb", true},  {"a.jpg", true},  {"a.jpeg", true},
        {"a.gif", true}, {"a.JPG", true},      {"a.TiFf", true}, {"a.png", false}, {"a.xbm", false},
        {"jpg", false},  {"a.jpg.png", false}, {"a.", false},    {"a.jpgx", false}};
    for (const auto& [name, common] : cases)
        EXPECT_EQ(isCommonImageFormat(FolderItem(dir.file(name))), common) << name;
    EXPECT_FALSE(isCommonImageFormat(FolderItem()));
}

// Replaced decoders that log their calls and answer from a script.
struct Script {
    QImage first, second, third;
    bool secondThrows = false;
    std::string calls;
    QImage checkedPicture;

    Decoders decoders() {
        return {[this](const FolderItem&) {
                    calls += "1";
                    return first;
                },
                [this](const FolderItem&) -> QImage {
                    calls += "2";
                    if (secondThrows) throw std::logic_error("a fault of the decoder's code");
                    return second;
                },
                [this](const FolderItem&) {
                    calls += "3";
                    return third;
                },
                [this](const FolderItem&, const QImage& picture) {
                    calls += "R";
                    checkedPicture = picture;
                    return picture.isNull() ? QImage() : picture.mirrored(true, false);
                }};
    }
};

TEST_F(PictureReading, EachDecoderIsTriedInTurnUntilOneReadsThePicture) {
    const QImage a = quadrantPicture(4, 4), b = quadrantPicture(6, 4), c = quadrantPicture(8, 4);
    struct Case {
        const char* name;
        QImage first, second, third;
        bool secondThrows;
        const char* calls;
        QSize result; // empty: null
    };
    const Case cases[] = {
        {"x.jpg", a, b, c, false, "1", {4, 4}},
        {"x.jpg", {}, b, c, false, "12", {6, 4}},
        {"x.jpg", {}, {}, c, false, "123R", {8, 4}},
        {"x.GIF", {}, {}, {}, false, "123R", {}}, // CheckAndRotate even after nil
        {"x.png", {}, {}, c, false, "12", {}},    // no third decoder for png
        {"x", {}, {}, c, false, "12", {}},
        {"x.png", a, b, c, true, "1", {4, 4}}, // the second never runs
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.name << " " << k.calls);
        Script script{k.first, k.second, k.third, k.secondThrows, {}, {}};
        const ScopedDecoders replaced(script.decoders());
        const QImage result = GetAsCorrectedPicture(FolderItem(dir.file(k.name)));
        EXPECT_EQ(script.calls, k.calls);
        EXPECT_EQ(result.isNull() ? QSize() : result.size(), k.result);
        if (script.calls.back() == 'R') {
            EXPECT_EQ(script.checkedPicture.size(), k.third.size());
        }
    }
    // The replacement ends with its scope.
    EXPECT_EQ(GetAsCorrectedPicture(write("real.jpg", jpegOf(a))).size(), QSize(4, 4));
}

// Messages sent to Qt's log while it lives, with their category.
class LogCapture {
public:
    LogCapture() { mPrevious = qInstallMessageHandler(&LogCapture::handle); }
    ~LogCapture() { qInstallMessageHandler(mPrevious); }
    static QStringList& lines() {
        static QStringList seen;
        return seen;
    }

private:
    static void handle(QtMsgType, const QMessageLogContext& context, const QString& text) {
        lines() << QString::fromLatin1(context.category) + ": " + text;
    }
    QtMessageHandler mPrevious = nullptr;
};

// A file its decoder cannot read answers nothing and says why in the log; a
// fault of ours (a logic error) is not taken for an unreadable file: it goes
// on to the caller, and so to the error report.
TEST_F(PictureReading, FailuresAreLoggedAndFaultsGoOn) {
    LogCapture::lines().clear();
    {
        const LogCapture capture;
        // A TIFF whose header passes the checks before reading (signature,
        // 4 x 4 in its first directory) but whose compression no decoder has.
        QByteArray tiff("II*\0\x08\0\0\0", 8);
        const std::vector<std::pair<quint16, quint32>> tags = {
            {256, 4}, {257, 4}, {258, 8}, {259, 9999}, {262, 1}, {273, 200}, {278, 4}, {279, 16}};
        const auto put16 = [&tiff](quint16 v) { tiff.append(char(v & 0xFF)).append(char(v >> 8)); };
        const auto put32 = [&put16](quint32 v) {
            put16(quint16(v & 0xFFFF));
            put16(quint16(v >> 16));
        };
        put16(quint16(tags.size()));
        for (const auto& [tag, value] : tags) {
            put16(tag);
            put16(4); // LONG
            put32(1);
            put32(value);
        }
        put32(0);
        tiff.append(QByteArray(216 - tiff.size(), 'z'));
        EXPECT_TRUE(asGMImage(write("broken.tif", tiff)).isNull());
    }
    const QStringList logged = LogCapture::lines().filter("imvaro.picture: readWithMagick failed");
    EXPECT_EQ(logged.size(), 1) << LogCapture::lines().join('\n').toStdString();

    Script script{{}, quadrantPicture(4, 4), {}, true, {}, {}};
    const ScopedDecoders replaced(script.decoders());
    EXPECT_THROW(GetAsCorrectedPicture(FolderItem(dir.file("x.tif"))), std::logic_error);
    EXPECT_EQ(script.calls, "12");
}

// With the first two decoders refusing, GraphicsMagick reads the file and
// CheckAndRotate applies its orientation.
TEST_F(PictureReading, GraphicsMagickPathAppliesItsOrientation) {
    const Decoders refuse{[](const FolderItem&) { return QImage(); },
                          [](const FolderItem&) { return QImage(); },
                          {},
                          {}};
    const ScopedDecoders replaced(refuse);
    const QImage stored = quadrantPicture(40, 30);
    for (int value : {1, 3, 5, 6, 8}) {
        SCOPED_TRACE(value);
        const FolderItem tiff =
            write(QString("gm%1.tiff").arg(value), magickEncoded(stored, "TIFF", value));
        const QImage upright = GetAsCorrectedPicture(tiff);
        EXPECT_EQ(upright.size(), swapsSides(value) ? QSize(30, 40) : QSize(40, 30));
        EXPECT_EQ(cornersOf(upright), expectedCorners(value));
        EXPECT_EQ(cornersOf(asGMImage(tiff)), expectedCorners(1));
        // Given no picture, CheckAndRotate decodes one itself.
        EXPECT_EQ(cornersOf(CheckAndRotate(tiff, QImage())), expectedCorners(value));
    }
    const FolderItem gif = write("gm.gif", magickEncoded(stored, "GIF"));
    EXPECT_EQ(cornersOf(GetAsCorrectedPicture(gif)), expectedCorners(1));
    const FolderItem png = write("gm.png", qtEncoded(stored, "png"));
    EXPECT_TRUE(GetAsCorrectedPicture(png).isNull());
}

// Without the GraphicsMagick module, a file only it reads is unreadable and
// CheckAndRotate keeps what it was given.
TEST_F(PictureReading, WithoutTheMagickModuleItsPicturesAreUnreadable) {
    const Decoders refuse{[](const FolderItem&) { return QImage(); },
                          [](const FolderItem&) { return QImage(); },
                          {},
                          {}};
    const ScopedDecoders replaced(refuse);
    const FolderItem tiff = write("gm.tif", magickEncoded(quadrantPicture(40, 30), "TIFF", 6));
    ASSERT_EQ(GetAsCorrectedPicture(tiff).size(), QSize(30, 40));
    const imvaro::picture::ScopedMagickModule none(nullptr);
    EXPECT_TRUE(GetAsCorrectedPicture(tiff).isNull());
    EXPECT_TRUE(asGMImage(tiff).isNull());
    const QImage given = quadrantPicture(10, 6);
    EXPECT_EQ(CheckAndRotate(tiff, given).cacheKey(), given.cacheKey());
}

TEST_F(PictureReading, CheckAndRotateKeepsThePictureWhenItCannotOpenTheFile) {
    const QImage given = quadrantPicture(10, 6);
    const FolderItem broken = write("broken.tif", QByteArray(500, 'z'));
    EXPECT_EQ(CheckAndRotate(broken, given).cacheKey(), given.cacheKey());
    EXPECT_TRUE(CheckAndRotate(broken, QImage()).isNull());
    EXPECT_EQ(CheckAndRotate(FolderItem(dir.file("missing.tif")), given).cacheKey(),
              given.cacheKey());
}

TEST_F(PictureReading, SecondDecoderAppliesNoCorrection) {
    const FolderItem file = write("tagged.jpg", jpegWithOrientation(quadrantPicture(40, 30), 6));
    EXPECT_EQ(AsNSImage(file).size(), QSize(40, 30));
    EXPECT_EQ(cornersOf(AsNSImage(file)), expectedCorners(1));
    EXPECT_EQ(AsCGImage(file).size(), QSize(30, 40));
    EXPECT_TRUE(AsNSImage(FolderItem(dir.file("missing.png"))).isNull());
    EXPECT_TRUE(AsNSImage(FolderItem()).isNull());
}

// A JPEG or GIF that stops inside its headers is unreadable by every path
// (it was a grey picture of the declared size); one cut inside its data
// still opens with what it has.
TEST_F(PictureReading, PicturesWithNoDataAfterTheirHeadersAreUnreadable) {
    const QByteArray jpeg = jpegOf(quadrantPicture(64, 48));
    const qsizetype sos = jpeg.indexOf("\xFF\xDA");
    const qsizetype data = sos + 2 + ((uchar(jpeg[sos + 2]) << 8) | uchar(jpeg[sos + 3]));
    const QByteArray gif = magickEncoded(quadrantPicture(64, 48), "GIF");
    const qsizetype descriptor = gif.indexOf(',');
    // A red 10 × 10 GIF, its image descriptor's width and height as given.
    const auto redGif = [](const char* width, const char* height) {
        return QByteArray::fromHex(QByteArray("4749463839610a000a00f00000ff000000000021f904000000"
                                              "00002c00000000") +
                                   width + height + "000208848fa9cbed0f632b003b");
    };
    const std::pair<const char*, QByteArray> refused[] = {
        {"headers.jpg", jpeg.left(data)},
        {"headers-and-end.jpg", jpeg.left(data) + "\xFF\xD9"},
        {"headers.gif", gif.left(descriptor + 11)},
        {"no-width.gif", redGif("0000", "0a00")},
        {"no-height.gif", redGif("0a00", "0000")},
    };
    for (const auto& [name, bytes] : refused) {
        SCOPED_TRACE(name);
        const FolderItem file = write(name, bytes);
        EXPECT_TRUE(GetAsCorrectedPicture(file).isNull());
        EXPECT_TRUE(AsCGImageThumb(file).isNull());
        EXPECT_TRUE(AsNSImage(file).isNull());
        EXPECT_TRUE(asGMImage(file).isNull());
    }
    EXPECT_EQ(GetAsCorrectedPicture(write("red.gif", redGif("0a00", "0a00"))).size(),
              QSize(10, 10));
    EXPECT_EQ(GetAsCorrectedPicture(write("cut.jpg", jpeg.left(data + 300))).size(), QSize(64, 48));
    EXPECT_EQ(AsCGImageThumb(write("cut.jpg", jpeg.left(data + 300))).size(), QSize(64, 48));
}

// A gigabyte named .jpg, a renamed video, a small header on a huge file:
// refused from the header, counted through the reader's own reads.
TEST_F(PictureReading, NonPicturesAreRefusedFromTheirHeader) {
    constexpr std::int64_t kGiB = std::int64_t(1) << 30;
    const auto sparse = [this](const QString& name, const QByteArray& start, std::int64_t size) {
        const FolderItem file = write(name, start);
        const int fd = ::open(file.nativePath().constData(), O_WRONLY);
        EXPECT_EQ(fd >= 0 ? ::ftruncate(fd, off_t(size)) : -1, 0);
        if (fd >= 0) ::close(fd);
        return file;
    };
    const FolderItem files[] = {
        sparse("sparse.jpg", {}, kGiB),
        sparse("video.jpg",
               QByteArray("\0\0\0\x20"
                          "ftypisom\0\0\2\0",
                          16),
               kGiB / 2),
        sparse("huge.gif", QByteArray("GIF89a\x10\0\x10\0\0\0\0,", 14), kGiB - 1),
        write("renamed.tif", QByteArray(100000, 'w')),
    };
    for (const FolderItem& file : files) {
        SCOPED_TRACE(file.name().toStdString());
        const std::int64_t before = imvaro::picture::pictureFileBytesRead();
        EXPECT_TRUE(GetAsCorrectedPicture(file).isNull());
        EXPECT_TRUE(AsCGImageThumb(file).isNull());
        // Both calls together, every decoder included.
        EXPECT_LE(imvaro::picture::pictureFileBytesRead() - before,
                  2 * imvaro::picture::kHeaderBytes);
    }
}

// All decoders of one fall-through share one read of the file.
TEST_F(PictureReading, TheFallThroughReadsTheFileOnce) {
    const Decoders refuse{[](const FolderItem&) { return QImage(); },
                          [](const FolderItem&) { return QImage(); },
                          {},
                          {}};
    const ScopedDecoders replaced(refuse);
    const QByteArray tiff = magickEncoded(quadrantPicture(200, 150), "TIFF", 6);
    const FolderItem file = write("once.tif", tiff);
    const std::int64_t before = imvaro::picture::pictureFileBytesRead();
    EXPECT_EQ(GetAsCorrectedPicture(file).size(), QSize(150, 200));
    // The header, TIFF's directory at the end of the file, and the file once.
    EXPECT_LE(imvaro::picture::pictureFileBytesRead() - before,
              tiff.size() + 2 * imvaro::picture::kHeaderBytes);
}

} // namespace
