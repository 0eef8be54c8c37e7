// The picture list entry: where init draws the picture in its square
// preview, the preview it keeps, and the full picture read once on demand.
#include "app/shell/PictureStuff.h"
#include "platform/core/errors.h"
#include "tests/support/fixtures.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace {

using namespace PictureStuff;
using imvaro::FolderItem;

QImage solid(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(qRgb(200, 40, 40));
    return image;
}

int alphaAt(const QImage& image, int x, int y) {
    return qAlpha(image.pixel(x, y));
}

// The drawn rectangle read back from the preview: on each side, the first and
// last rows and columns with any coverage, and whether the edge pixels are
// fully covered.
struct Coverage {
    int left = -1, right = -1, top = -1, bottom = -1;
};

Coverage coverage(const QImage& preview) {
    Coverage c;
    const int middleRow = preview.height() / 2, middleColumn = preview.width() / 2;
    for (int x = 0; x < preview.width(); ++x)
        if (alphaAt(preview, x, middleRow) > 0) {
            if (c.left < 0) c.left = x;
            c.right = x;
        }
    for (int y = 0; y < preview.height(); ++y)
        if (alphaAt(preview, middleColumn, y) > 0) {
            if (c.top < 0) c.top = y;
            c.bottom = y;
        }
    return c;
}

TEST(pictureItem, PreviewDrawsThePictureFittedAndCentred) {
    struct Case {
        QSize picture;
        Coverage expected; // first and last covered pixel columns and rows
    };
    const Case cases[] = {{{400, 300}, {0, 119, 15, 104}},
                          {{300, 400}, {15, 104, 0, 119}},
                          {{100, 75}, {0, 119, 15, 104}}, // enlarged
                          {{120, 120}, {0, 119, 0, 119}}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.picture.width() << "x" << k.picture.height());
        pictureItem item;
        ASSERT_TRUE(item.init(solid(k.picture.width(), k.picture.height()), QImage(), "n",
                              std::nullopt, FolderItem()));
        ASSERT_EQ(item.preview.size(), QSize(120, 120));
        EXPECT_TRUE(item.preview.hasAlphaChannel());
        EXPECT_EQ(item.previewheight, 120);
        const Coverage c = coverage(item.preview);
        EXPECT_EQ(c.left, k.expected.left);
        EXPECT_EQ(c.right, k.expected.right);
        EXPECT_EQ(c.top, k.expected.top);
        EXPECT_EQ(c.bottom, k.expected.bottom);
        // Whole pixels on these edges: fully covered inside, clear outside.
        EXPECT_EQ(alphaAt(item.preview, c.left, 60), 255);
        EXPECT_EQ(alphaAt(item.preview, 60, c.top), 255);
        EXPECT_EQ(alphaAt(item.preview, 0, 0),
                  k.expected.top == 0 && k.expected.left == 0 ? 255 : 0);
    }
}

// 3 × 7: drawn 51.43 wide from x = 34.29, so column 34 is partly covered.
// 7 × 3: the top edge 34.29 is truncated to 34, so row 34 is fully covered.
TEST(pictureItem, LeftEdgeIsFractionalTopEdgeIsTruncated) {
    pictureItem tall;
    tall.init(solid(3, 7), QImage(), "tall", std::nullopt, FolderItem());
    const int partLeft = alphaAt(tall.preview, 34, 60);
    EXPECT_GT(partLeft, 0);
    EXPECT_LT(partLeft, 255);
    EXPECT_EQ(alphaAt(tall.preview, 33, 60), 0);
    EXPECT_EQ(alphaAt(tall.preview, 35, 60), 255);
    const int partRight = alphaAt(tall.preview, 85, 60); // right edge at 85.71
    EXPECT_GT(partRight, 0);
    EXPECT_LT(partRight, 255);

    pictureItem wide;
    wide.init(solid(7, 3), QImage(), "wide", std::nullopt, FolderItem());
    EXPECT_EQ(alphaAt(wide.preview, 60, 33), 0);
    EXPECT_EQ(alphaAt(wide.preview, 60, 34), 255);
    const int partBottom = alphaAt(wide.preview, 60, 85); // bottom edge at 85.43
    EXPECT_GT(partBottom, 0);
    EXPECT_LT(partBottom, 255);
    EXPECT_EQ(alphaAt(wide.preview, 60, 86), 0);
}

TEST(pictureItem, GivenPreviewIsKeptAsItIs) {
    const QImage thumbnail = solid(120, 90);
    pictureItem item;
    item.init(QImage(), thumbnail, "a.jpg", std::nullopt, FolderItem("/nowhere/a.jpg"));
    EXPECT_EQ(item.preview.cacheKey(), thumbnail.cacheKey());
    EXPECT_EQ(item.previewheight, 90);
    EXPECT_TRUE(item.pimage.isNull());
    EXPECT_EQ(item.name, "a.jpg");

    // Setting an edited picture keeps the old preview; init with a nil
    // preview makes a new square one.
    item.set_image(solid(50, 20));
    EXPECT_EQ(item.preview.cacheKey(), thumbnail.cacheKey());
    EXPECT_EQ(item.pimage.size(), QSize(50, 20));
    EXPECT_EQ(item.previewheight, 90);
    item.init(solid(50, 20), QImage(), item.name, item.creationDate, item.file);
    EXPECT_EQ(item.preview.size(), QSize(120, 120));
    EXPECT_EQ(item.previewheight, 120);
    EXPECT_EQ(item.file, FolderItem("/nowhere/a.jpg"));
}

TEST(pictureItem, InitWithNeitherPictureNorPreviewFailsAfterStoring) {
    pictureItem item;
    const QDateTime date = QDateTime::fromSecsSinceEpoch(1000000000);
    EXPECT_THROW(item.init(QImage(), QImage(), "kept", date, FolderItem("/x.jpg")),
                 imvaro::NilObjectException);
    EXPECT_EQ(item.name, "kept");
    EXPECT_EQ(item.creationDate, date);
    EXPECT_EQ(item.file, FolderItem("/x.jpg"));
    EXPECT_EQ(item.previewheight, 0);
}

TEST(pictureItem, FullPictureIsReadOnceOnSuccess) {
    int reads = 0;
    QImage answer;
    const Decoders counting{[&](const FolderItem&) {
                                ++reads;
                                return answer;
                            },
                            [](const FolderItem&) { return QImage(); },
                            [](const FolderItem&) { return QImage(); },
                            [](const FolderItem&, const QImage& p) { return p; }};
    const ScopedDecoders replaced(counting);

    pictureItem item;
    item.init(QImage(), solid(120, 80), "a.jpg", std::nullopt, FolderItem("/pictures/a.jpg"));
    EXPECT_TRUE(item.image().isNull()); // unreadable: nil, and tried again next time
    EXPECT_TRUE(item.image().isNull());
    EXPECT_EQ(reads, 2);
    answer = solid(30, 20);
    EXPECT_EQ(item.image().size(), QSize(30, 20));
    EXPECT_EQ(item.image().size(), QSize(30, 20));
    EXPECT_EQ(reads, 3);

    pictureItem noFile;
    noFile.init(QImage(), solid(10, 10), "n", std::nullopt, FolderItem());
    EXPECT_THROW(noFile.image(), imvaro::NilObjectException);
}

TEST(pictureItem, ReadsARealFileUpright) {
    const testsupport::TempDir dir;
    QImage stored = testsupport::patternImage(60, 40);
    const QString path = dir.file("p.png");
    ASSERT_TRUE(stored.save(path));
    pictureItem item;
    item.init(QImage(), AsCGImageThumb(FolderItem(path)), "p.png", std::nullopt, FolderItem(path));
    EXPECT_EQ(item.previewheight, 40);
    EXPECT_EQ(item.image().size(), QSize(60, 40));
    EXPECT_EQ(item.image().pixel(59, 39), stored.pixel(59, 39));
}

} // namespace
