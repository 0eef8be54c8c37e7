// The batch window's pure rules as tables: output names and where they land,
// messages and the refusal order, the summary text, the status
// marks, the window's texts, the re-centred group and when Process is on.
#include "app/batch/BatchRules.h"
#include "tests/support/fixtures.h"

#include <QVariantMap>
#include <gtest/gtest.h>
#include <tuple>

using namespace BatchRules;
using imvaro::FolderItem;

// The name is cut at the first dot, not the last, and ".jpg" is added, so "holiday.raw.png" and
// "holiday.png" would both give "holiday.jpg". When nothing stands before that dot the whole name
// is the stem, which is why "..two" becomes "..two.jpg". The rule works on bytes: decoding the
// name to text first could turn "x\xfe" and "x\xff" into the same output.
TEST(BatchRules, OutputNameIsTheBytesBeforeTheFirstDot) {
    const struct {
        const char* source;
        const char* output;
    } cases[] = {
        // Bytes that are not UTF-8 stay as they are, and stay distinct.
        {"bad\xff\xfename.jpg", "bad\xff\xfename.jpg"},
        {"x\xfe.jpg", "x\xfe.jpg"},
        {"x\xff.jpg", "x\xff.jpg"},
        {"caf\xe9.photo.png", "caf\xe9.jpg"},
        {"holiday.raw.png", "holiday.jpg"},
        {"IMG_0042.JPG", "IMG_0042.jpg"},
        {"photo.jpg", "photo.jpg"},
        {"README", "README.jpg"},     // no "." at all: the whole name
        {".profile", ".profile.jpg"}, // nothing before the ".": the whole name, as the editor does
        {"..two", "..two.jpg"},
        {"a.", "a.jpg"},
        {"été.tiff", "été.jpg"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(outputName(c.source), QByteArray(c.output)) << c.source;
}

// A null FolderItem is how outputFile reports that no output can be named; here a null destination
// and a name holding a zero byte both give it.
TEST(BatchRules, OutputFileStaysDirectlyInTheDestination) {
    testsupport::TempDir dir;
    const FolderItem destination(dir.path());
    EXPECT_EQ(outputFile(destination, "holiday.raw.png").path(), dir.file("holiday.jpg"));
    EXPECT_EQ(outputFile(destination, ".profile").path(), dir.file(".profile.jpg"));
    EXPECT_TRUE(outputFile(FolderItem(), "photo.png").isNull());
    // The length 8 is passed because the literal has a zero byte inside. Without it QByteArray
    // would stop there and hold just "bad", an ordinary name.
    EXPECT_TRUE(outputFile(destination, QByteArray("bad\0.png", 8)).isNull());
    // A lone 0xff byte is not valid UTF-8, so this case is compared through the native path, where
    // the byte must come back unchanged.
    EXPECT_EQ(outputFile(destination, "x\xff.png").nativePath(), dir.nativePath() + "/x\xff.jpg");
}

// Converted and Missing both give an empty message and neither is a failure, so the text alone
// can't tell them apart.
TEST(BatchRules, MessagesAndTheRefusalOrder) {
    EXPECT_EQ(messageFor(Outcome::Unreadable), "Image file not read");
    EXPECT_EQ(messageFor(Outcome::Exists), "Could not overwrite file");
    EXPECT_EQ(messageFor(Outcome::WriteFailed), "Failed to write file");
    EXPECT_EQ(messageFor(Outcome::Converted), "");
    EXPECT_EQ(messageFor(Outcome::Missing), "");
    EXPECT_FALSE(isFailure(Outcome::Converted));
    EXPECT_FALSE(isFailure(Outcome::Missing));

    // An empty refused value means the row may go ahead. An existing output matters just when the
    // source was read and overwriting is off.
    const struct {
        bool read, exists, overwrite;
        std::optional<Outcome> refused;
    } cases[] = {
        {false, true, false, Outcome::Unreadable}, // unreadable comes first
        {false, false, true, Outcome::Unreadable}, {true, true, false, Outcome::Exists},
        {true, true, true, std::nullopt},          {true, false, false, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(refusal(c.read, c.exists, c.overwrite), c.refused)
            << c.read << c.exists << c.overwrite;
}

TEST(BatchRules, SummaryText) {
    // The good count comes first, the bad count second. The space before the carriage return
    // belongs to the text, and "files" stays plural even for 1.
    EXPECT_EQ(summaryText(3, 1), QString("3 files processed successfully. ") + QChar(u'\r') +
                                     "1 files failed to be read.");
    EXPECT_EQ(summaryText(0, 0), QString("0 files processed successfully. ") + QChar(13) +
                                     "0 files failed to be read.");
}

TEST(BatchRules, StatusMarks) {
    const struct {
        std::int64_t height;
        double factor;
        int side;
    } sides[] = {{22, 1, 17}, {22, 2, 34}, {21, 1.5, 24}, {5, 2, 0}, {3, 1, 0}};
    // The expected sides agree with (height - 5) * factor, held at 0 from below: (21 - 5) * 1.5 =
    // 24, while a height of 3 would give -2 and yields 0.
    for (const auto& c : sides)
        EXPECT_EQ(statusMarkSide(c.height, c.factor), c.side) << c.height << " " << c.factor;

    // In a 17 pixel mark, (8, 8) is the centre and must have the exact colour. (8, 0) is the
    // middle of the top edge, where a smoothed outline may cover a pixel partly, so any alpha
    // above 0 passes.
    for (const QColor& color : {kGoodMarkColor, kBadMarkColor}) {
        const QImage mark = statusMark(17, color);
        ASSERT_EQ(mark.size(), QSize(17, 17));
        EXPECT_TRUE(mark.hasAlphaChannel());
        EXPECT_EQ(mark.pixelColor(8, 8), color);
        EXPECT_GT(qAlpha(mark.pixel(8, 0)), 0); // the ellipse reaches each edge
        EXPECT_EQ(qAlpha(mark.pixel(0, 0)), 0); // corners stay transparent
        EXPECT_EQ(qAlpha(mark.pixel(16, 16)), 0);
    }
    EXPECT_EQ(kGoodMarkColor, QColor(0, 200, 0));
    EXPECT_EQ(kBadMarkColor, QColor(200, 0, 0));
    EXPECT_TRUE(statusMark(0, kGoodMarkColor).isNull());
    // The gap to the name stays 3 points at every scale, on the right.
    for (const auto& [factor, gap] : {std::pair{1.0, 3}, {2.0, 6}, {1.5, 4}})
        EXPECT_EQ(statusMarkGap(factor), gap) << factor;
    // The third argument adds transparent columns on the right without changing the height: 26 + 6
    // = 32 wide and still 26 high, with the ellipse centred at (13, 13) as if there were no gap.
    const QImage spaced = statusMark(26, kGoodMarkColor, 6);
    ASSERT_EQ(spaced.size(), QSize(32, 26));
    EXPECT_EQ(spaced.pixelColor(13, 13), kGoodMarkColor);
    for (int y = 0; y < 26; ++y)
        for (int x = 26; x < 32; ++x)
            ASSERT_EQ(qAlpha(spaced.pixel(x, y)), 0) << x << " " << y;
}

// The Mode picks the unit after the size in the title: 0 gives "%", 1 gives " Pixels", and other
// modes show the bare number.
TEST(BatchRules, PresetTitleAndDestinationLabel) {
    const PresetValues pixels =
        presetValues(QVariantMap{{"Label", "Web"}, {"Mode", 1}, {"Size", 640}, {"Quality", 85}});
    EXPECT_EQ(pixels.Mode, 1);
    EXPECT_EQ(pixels.Scale, 640);
    EXPECT_EQ(pixels.Quality, 85);
    EXPECT_EQ(windowTitle(pixels), "Scale to 640 Pixels at 85% Quality");
    EXPECT_EQ(windowTitle({0, 50, 70}), "Scale to 50% at 70% Quality");
    EXPECT_EQ(windowTitle({7, 50, 70}), "Scale to 50 at 70% Quality");
    // Text that holds a number is accepted, and a fraction is cut off, so 99.9 becomes 99 and not
    // 100.
    const PresetValues loose = presetValues(QVariantMap{{"Mode", "1"}, {"Size", 99.9}});
    EXPECT_EQ(loose.Mode, 1);
    EXPECT_EQ(loose.Scale, 99);
    EXPECT_EQ(loose.Quality, 85); // missing: the default
    // A preset's numbers are used as they are, made whole: the size rule and
    // the encoder bound what would make no picture.
    const struct {
        // A missing Quality becomes 85, but one that is there and can't be read as a number, like
        // "abc", becomes 0.
        QVariantMap preset;
        PresetValues expected;
        const char* title;
    } kept[] = {
        {{{"Mode", 1}, {"Size", 2500}, {"Quality", 85}},
         {1, 2500, 85},
         "Scale to 2500 Pixels at 85% Quality"},
        {{{"Mode", 0}, {"Size", 999999.0}, {"Quality", 0.0}},
         {0, 999999, 0},
         "Scale to 999999% at 0% Quality"},
        {{{"Mode", 1}, {"Size", 1}, {"Quality", 101}},
         {1, 1, 101},
         "Scale to 1 Pixels at 101% Quality"},
        {{{"Mode", 3}, {"Size", -40}, {"Quality", "abc"}},
         {3, -40, 0},
         "Scale to -40 at 0% Quality"},
    };
    for (const auto& c : kept) {
        const PresetValues v = presetValues(c.preset);
        EXPECT_EQ(std::tuple(v.Mode, v.Scale, v.Quality),
                  std::tuple(c.expected.Mode, c.expected.Scale, c.expected.Quality))
            << c.title;
        EXPECT_EQ(windowTitle(v), c.title);
    }

    // The label shows just the last part of the path, and a null folder has its own wording.
    EXPECT_EQ(destinationLabel(FolderItem()), "Destination: None Selected");
    EXPECT_EQ(destinationLabel(FolderItem("/tmp/Exports")), "Destination: Exports");
}

TEST(BatchRules, ButtonGroupIsCentredByTruncation) {
    EXPECT_EQ(centredGroupLeft(500, 287), 106); // trunc(250 − 143.5)
    // (364 - 287) / 2 is 38.5, cut to 38.
    EXPECT_EQ(centredGroupLeft(364, 287), 38);
    // (150 - 287) / 2 is -68.5; rounding down would give -69. A group wider than the window gets a
    // negative left edge and is not held at 0.
    EXPECT_EQ(centredGroupLeft(150, 287), -68); // toward zero, not down
}

// The rule takes just the row count and the running flag, so a missing preset can't turn the
// button off.
TEST(BatchRules, ProcessNeedsRowsAndNoRunButNoPreset) {
    const struct {
        std::int64_t rows;
        bool running;
        bool enabled;
    } cases[] = {
        {3, false, true},
        {1, false, true},
        {0, false, false}, // an empty list
        {3, true, false},  // during a run
    };
    for (const auto& c : cases)
        EXPECT_EQ(processEnabled(c.rows, c.running), c.enabled) << c.rows << " " << c.running;
}

// Without a preset a run takes the application's current settings as an
// editor copies them: a scale or quality not above 0 is 100, every other
// value as it is.
TEST(BatchRules, ARunUsesThePresetOrTheCurrentSettings) {
    // An applied preset wins outright and its values aren't adjusted: quality 0 stays 0 there,
    // while the same 0 from the current settings becomes 100. Values above 100 aren't capped on
    // either path.
    const struct {
        const char* what;
        std::optional<PresetValues> applied;
        PresetValues app;
        PresetValues expected;
    } cases[] = {
        {"preset", PresetValues{1, 640, 70}, {0, 50, 60}, {1, 640, 70}},
        {"preset as stored", PresetValues{1, 2500, 0}, {0, 50, 60}, {1, 2500, 0}},
        {"first start", std::nullopt, {0, 100, 85}, {0, 100, 85}},
        {"current settings", std::nullopt, {1, 1200, 40}, {1, 1200, 40}},
        {"nothing loaded", std::nullopt, {0, 0, 0}, {0, 100, 100}},
        {"no such mode", std::nullopt, {7, 50, 2}, {7, 50, 2}},
        {"percent above 100", std::nullopt, {0, 150, 101}, {0, 150, 101}},
        {"negative", std::nullopt, {1, -3, -5}, {1, 100, 100}},
    };
    for (const auto& c : cases) {
        const PresetValues v = runValues(c.applied, c.app.Mode, c.app.Scale, c.app.Quality);
        EXPECT_EQ(std::tuple(v.Mode, v.Scale, v.Quality),
                  std::tuple(c.expected.Mode, c.expected.Scale, c.expected.Quality))
            << c.what;
    }
}

// The numbers work out as 300 - 120 - 10 = 170, which leaves 10 free at the right, and (22 + 8) /
// 2 = 15 for the baseline.
TEST(BatchRules, MessageStandsRightAlignedAndCentred) {
    const MessagePlace place = messagePlace(300, 22, 120, 8);
    EXPECT_DOUBLE_EQ(place.x, 170);
    EXPECT_DOUBLE_EQ(place.baseline, 15);
}
