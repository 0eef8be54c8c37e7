// The Exif orientation of JPEG bytes: every value in both byte orders, and
// files whose Exif is missing, comes after another APP1, or is damaged.
#include "platform/picture/exif.h"
#include "tests/platform/picture/picture_fixtures.h"

#include <gtest/gtest.h>

namespace {

using namespace imvaro::picture;
using namespace picturefixtures;

TEST(ExifOrientation, ReadsTheStoredValueInEitherByteOrder) {
    const QImage picture = quadrantPicture(16, 16);
    for (ExifByteOrder order : {EXIF_BYTE_ORDER_INTEL, EXIF_BYTE_ORDER_MOTOROLA})
        for (int value : {1, 2, 3, 4, 5, 6, 7, 8, 9, 300}) {
            SCOPED_TRACE(testing::Message() << "order " << order << " value " << value);
            EXPECT_EQ(jpegExifOrientation(jpegWithOrientation(picture, value, order)), value);
        }
}

TEST(ExifOrientation, FindsExifBehindAnotherApp1) {
    const QByteArray xmp("http://ns.adobe.com/xap/1.0/\0<x:xmpmeta/>", 41);
    const QByteArray jpeg = withApp1(jpegWithOrientation(quadrantPicture(16, 16), 6), xmp);
    EXPECT_EQ(jpegExifOrientation(jpeg), 6);
}

TEST(ExifOrientation, AbsentOrDamagedGivesZero) {
    const QByteArray plain = jpegOf(quadrantPicture(16, 16));
    const QByteArray exif = exifPayload(6);
    QByteArray segmentRunsPastTheEnd = withApp1(plain.left(2), exif);
    segmentRunsPastTheEnd.chop(10);
    const QByteArray cases[] = {
        plain,
        withApp1(plain, QByteArray("Exif\0\0", 6) + QByteArray(200, '\x5A')),
        withApp1(plain, exif.left(16)), // cut inside IFD 0's entry count
        segmentRunsPastTheEnd,
        QByteArray("\xFF\xD8"),
        QByteArray(100, 'x'),
        QByteArray(),
    };
    for (const QByteArray& bytes : cases) {
        SCOPED_TRACE(bytes.size());
        EXPECT_EQ(jpegExifOrientation(bytes), 0);
    }
}

} // namespace
