// The editor's rules without a window: the scale factor and the size every
// render and export makes, the label texts, entry names, renaming and the
// export file names, the list's geometry, and the crop rectangle with the
// pointer mapping.
#include "app/editor/EditorLogic.h"
#include "app/shell/PictureStuff.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace EditorLogic;
using imvaro::FolderItem;

namespace {

// The factors are the real ratios of the whole-number render, one per side.
TEST(EditorLogic, ScaleFactorsAreTheRatiosOfTheRender) {
    struct Case {
        QSize picture, rendered;
        ScaleFactors factors;
    };
    const Case cases[] = {
        {{531, 400}, {500, 376}, {500.0 / 531.0, 0.94}},
        {{1600, 1200}, {800, 600}, {0.5, 0.5}},
        {{100, 100}, {150, 150}, {1.5, 1.5}},
        {{100, 50}, {1, 1}, {0.01, 0.02}},
        {{}, {10, 10}, {0, 0}},
        {{10, 10}, {}, {0, 0}},
    };
    for (const Case& c : cases) {
        const ScaleFactors f = scaleFactors(c.picture, c.rendered);
        EXPECT_DOUBLE_EQ(f.x, c.factors.x) << c.picture.width();
        EXPECT_DOUBLE_EQ(f.y, c.factors.y) << c.picture.width();
    }
}

TEST(EditorLogic, LabelTexts) {
    const std::pair<std::int64_t, const char*> sizes[] = {
        {1536, "New File Size:1.5K"},
        {1234567, "New File Size:1,205.63K"},
        {1024, "New File Size:1K"},
        {512, "New File Size:0.5K"},
        {0, "New File Size:0K"},
        {1023995, "New File Size:1,000K"},
        {1073741824, "New File Size:1,048,576K"},
    };
    for (const auto& [bytes, text] : sizes)
        EXPECT_EQ(sizeLabel(bytes), QString::fromLatin1(text)) << bytes;
    EXPECT_EQ(formatNumber(std::nan("")), "0");
    EXPECT_EQ(dimensionLabel(QSize(800, 600)), "Width: 800  Height: 600");
    EXPECT_EQ(loadingLabel(3, 12), "Loading 3 of 12");
}

TEST(EditorLogic, EntryNamesComeFromTheFileName) {
    const std::pair<const char*, const char*> cases[] = {
        {"holiday.jpg", "holiday"},
        {"IMG.0001.JPG", "IMG"},
        {"README", "README"},
        {".beach.png", ".beach.png"},
        {"a.", "a"},
        {".", "."},
    };
    for (const auto& [file, name] : cases)
        EXPECT_EQ(entryName(QString::fromLatin1(file)), QString::fromLatin1(name)) << file;
}

// An entry's output is named by its file name's bytes while it keeps the name
// its file gave it (which shows each invalid byte as U+FFFD), else by its name.
TEST(EditorLogic, ExportNamesKeepTheFileNamesBytes) {
    const struct {
        const char* file; // empty: no file
        QString name;
        QByteArray exported;
    } cases[] = {
        {"/in/x\xfe.jpg", QString::fromUtf8("x\uFFFD"), "x\xfe"},
        {"/in/x\xff.jpg", QString::fromUtf8("x\uFFFD"), "x\xff"},
        {"/in/bad\xff\xfename.tar.gz", QString::fromUtf8("bad\uFFFD\uFFFDname"), "bad\xff\xfename"},
        {"/in/holiday.jpg", "holiday", "holiday"},
        {"/in/.beach.png", ".beach.png", ".beach.png"},
        {"/in/x\xfe.jpg", "renamed", "renamed"},
        {"/in/x\xfe.jpg", QString::fromUtf8("caf\u00e9"), "caf\xc3\xa9"},
        {"", "Clipping", "Clipping"},
    };
    for (const auto& c : cases) {
        const FolderItem file = *c.file ? FolderItem::fromNativePath(c.file) : FolderItem();
        EXPECT_EQ(OutputNames::exportName(c.name, file), c.exported) << c.file;
        if (!file.isNull() && c.exported == OutputNames::nativeEntryName(file.nativeName())) {
            EXPECT_EQ(entryName(file.name()), c.name) << c.file; // the name loading gives
        }
    }
}

// A rename takes the text as typed; only where the name becomes a file is a
// name that leads out of the folder refused.
TEST(EditorLogic, RenamesTakeTheTextAndOutputsStayInTheirFolder) {
    for (const char* typed : {"  ", "sea & sky", "../x", "a/b", ".", ".."})
        EXPECT_EQ(renamedTo(QString::fromLatin1(typed)), QString::fromLatin1(typed)) << typed;
    EXPECT_FALSE(renamedTo(QString()).has_value());

    testsupport::TempDir dir;
    const FolderItem folder(dir.path());
    EXPECT_EQ(outputFileIn(folder, "holiday").path(), dir.file("holiday.jpg"));
    EXPECT_EQ(outputFileIn(FolderItem(dir.path() + "/"), "a").path(), dir.path() + "/a.jpg");
    for (const char* escaping : {"../x", "a/b", "/etc/passwd"})
        EXPECT_TRUE(outputFileIn(folder, escaping).isNull()) << escaping;
    // "." and ".." with ".jpg" are plain names inside the folder.
    EXPECT_EQ(outputFileIn(folder, "..").path(), dir.file("...jpg"));
}

TEST(EditorLogic, ListGeometry) {
    // Five entries in a list 504 high: the range is 0 to 196; at 150 a click
    // at y 10 is on row 1, whose top is then at −10.
    EXPECT_EQ(listScrollMaximum(5, 504), 196);
    EXPECT_EQ(listScrollMaximum(4, 504), 56);
    EXPECT_EQ(listScrollMaximum(3, 420), 0);
    EXPECT_EQ(listScrollMaximum(0, 504), 0);
    EXPECT_EQ(rowAt(150, 10), 1);
    EXPECT_EQ(rowAt(0, 139), 0);
    EXPECT_EQ(rowAt(0, 140), 1);
    EXPECT_EQ(rowAt(0, -1), -1);
    // A 120 × 80 thumbnail in row 0: baseline 117, rename field from 102.
    EXPECT_DOUBLE_EQ(nameBaseline(0, 80), 117);
    EXPECT_DOUBLE_EQ(nameBaseline(0, 120), 137);
    EXPECT_EQ(renameFieldTop(0, 80), 102);
    EXPECT_EQ(renameFieldTop(0, 79), 101); // 122 − 20.5, truncated
    EXPECT_EQ(renameFieldTop(-150, 120), -28);
}

TEST(EditorLogic, SelectionsAreTurnedRoundAndClippedToThePicture) {
    const QSize picture(100, 80);
    struct Case {
        Selection dragged;
        Selection released;
    };
    const Case cases[] = {
        {{10, 10, 30, 20}, {10, 10, 30, 20}},
        {{40, 30, -30, -20}, {10, 10, 30, 20}}, // bottom right to top left
        {{0, 0, -5, 10}, {0, 0, 0, 10}},        // turned round, then clipped to nothing
        {{90, 70, 30, 30}, {90, 70, 10, 10}},   // leaves the picture
        {{120, 10, 5, 5}, {120, 10, -20, 5}},   // starts right of it: empty
        {{10, 10, 0, 0}, {10, 10, 0, 0}},       // a click
    };
    for (const Case& c : cases) {
        const Selection got = normalisedSelection(c.dragged, picture);
        EXPECT_EQ(got, c.released)
            << c.dragged[0] << "," << c.dragged[1] << " " << c.dragged[2] << "x" << c.dragged[3];
    }
    EXPECT_TRUE(isSelection({0, 0, 1, 1}));
    EXPECT_FALSE(isSelection(normalisedSelection({120, 10, 5, 5}, picture)));
    EXPECT_FALSE(isSelection(normalisedSelection({10, 10, 5, 5}, QSize())));
}

TEST(EditorLogic, PointerMappingRefusesUnusableFactors) {
    const std::optional<QPointF> at = pictureAt({30, 40}, {1, 1}, {10, 20}, {0.5, 0.25});
    ASSERT_TRUE(at.has_value());
    EXPECT_EQ(*at, QPointF(42, 84));
    for (double s : {0.0, -0.0, std::numeric_limits<double>::infinity(), std::nan("")}) {
        EXPECT_FALSE(pictureAt({30, 40}, {0, 0}, {0, 0}, {s, 1}).has_value()) << s;
        EXPECT_FALSE(pictureAt({30, 40}, {0, 0}, {0, 0}, {1, s}).has_value()) << s;
    }
    EXPECT_EQ(shownRect({10, 20, 30, 40}, {0.5, 0.25}), QRectF(5, 5, 15, 10));
}

} // namespace
