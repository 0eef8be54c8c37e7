// A grid with most of what it can show at once: a heading sorted by one
// column, a locked first column, folders with children, check boxes, a
// progress bar, wrapped text in a tall row, grid lines and a selection, in a
// light and a dark palette and a larger application font. Checked by pixels where a
// fault would show (the heading's fill follows the palette across the locked
// part); with IMVARO_SHOT_DIR set the pictures are saved there to be looked at.
#include "tests/kit/grid/GridSettle.h"
#include "tests/kit/grid/engine/EngineFixture.h"
#include "tests/support/palettes.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QPalette>
#include <QStyle>
#include <gtest/gtest.h>

namespace {

using enginetest::EngineProbe;
using enginetest::i64;
using TamrinDataView::CellTypeCheckBox;
using TamrinDataView::CellTypeProgress;

constexpr int kWidth = 560;
constexpr int kHeight = 320;

using imvarotest::darkPalette;

struct Look {
    const char* name;
    bool dark;
    double fontScale;
};

class GridTour : public ::testing::TestWithParam<Look> {
protected:
    void SetUp() override {
        const Look look = GetParam();
        window.resize(kWidth, kHeight);
        window.setPalette(look.dark ? darkPalette() : QApplication::style()->standardPalette());
        // The desktop's font is the application's: the grid's "System" text follows it.
        QFont font = savedFont;
        font.setPointSizeF(font.pointSizeF() * look.fontScale);
        QApplication::setFont(font);
        grid = new EngineProbe(&window);
        steppedTime.attach(*grid);
        grid->setGeometry(0, 0, kWidth, kHeight);

        auto ds = grid->iDataSource();
        for (const char* h : {"Name", "Done", "Progress", "Notes"})
            ds->AddColumn(QString::fromLatin1(h));
        grid->set_iHasHeading(true);
        grid->set_iColumnWidths(QStringLiteral("160, 60, 120, *"));
        grid->set_iColumnType(1, CellTypeCheckBox);
        grid->set_iColumnType(2, CellTypeProgress);
        grid->set_iGridLinesHorizontal(2);
        grid->set_iGridLinesVertical(2);
        grid->set_iTextWrapMode(1);
        for (int f = 0; f < 2; ++f) {
            grid->iAddFolder(QStringList{QStringLiteral("Holiday %1").arg(2024 + f), QString(),
                                         QString(), QStringLiteral("folder")});
            const i64 folder = ds->Count() - 1;
            grid->set_iRowExpanded(folder, true); // children go into an open folder
            for (int c = 0; c < 3; ++c) {
                grid->iAddChildRow(folder, QStringList{QStringLiteral("beach_%1.jpg").arg(c),
                                                       QString(), QStringLiteral("%1").arg(c * 0.4),
                                                       QStringLiteral("ok")});
            }
        }
        for (i64 r = 0; r < ds->Count(); ++r)
            if (!ds->isFolder(r)) grid->set_iCellCheck(r, 1, r % 2 == 0);
        grid->set_iCell(2, 3,
                        QStringLiteral("A longer note that wraps over more than one line of "
                                       "this column and is cut with an ellipsis"));
        grid->set_iRowHeight(2, 44);
        grid->set_iSortColumn(0);
        grid->iLockColumns(1);
        grid->set_iSelected(3, true);

        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([this] { return grid->isActiveWindow(); }));
        grid->setFocus();
    }

    // The window as the screen shows it once every deferred pass, the
    // canvas's frames and its animations have run.
    QImage settledPicture(const char* step) {
        EXPECT_TRUE(gridtest::settleFrames(*grid));
        QImage picture = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QByteArray dir = qgetenv("IMVARO_SHOT_DIR");
        if (!dir.isEmpty()) {
            QDir().mkpath(QString::fromLocal8Bit(dir));
            picture.save(QStringLiteral("%1/tour_%2_%3.png")
                             .arg(QString::fromLocal8Bit(dir), QString::fromLatin1(GetParam().name),
                                  QString::fromLatin1(step)));
        }
        return picture;
    }

    void TearDown() override { QApplication::setFont(savedFont); }

    const QFont savedFont = QApplication::font();
    gridtest::SteppedClock steppedTime; // made before the grid, so that its timers run on it
    QWidget window;
    EngineProbe* grid = nullptr;
};

int lightness(QRgb p) {
    return QColor(p).lightness();
}

TEST_P(GridTour, HeadingFollowsThePaletteOverTheLockedColumns) {
    const QImage picture = settledPicture("start");
    const int headingMiddle = int(grid->iHeadingHeight() / 2);
    // A spot of the heading's fill in the locked column and one in a scrolled
    // one (right of their texts): the two agree and follow the palette.
    const QRgb locked = picture.pixel(120, headingMiddle);
    const QRgb scrolled = picture.pixel(kWidth - 8, headingMiddle);
    const bool dark = GetParam().dark;
    EXPECT_EQ(lightness(locked) < 128, dark) << "locked heading " << std::hex << locked;
    EXPECT_EQ(lightness(scrolled) < 128, dark) << "scrolled heading " << std::hex << scrolled;
    EXPECT_LT(std::abs(lightness(locked) - lightness(scrolled)), 40);

    // Scrolled sideways, the locked column stays where it is.
    grid->set_ScrollPositionX(60.0);
    const QImage shifted = settledPicture("scrolled");
    EXPECT_EQ(shifted.pixel(120, headingMiddle), picture.pixel(120, headingMiddle));
}

INSTANTIATE_TEST_SUITE_P(Looks, GridTour,
                         ::testing::Values(Look{"light", false, 1.0}, Look{"dark", true, 1.0},
                                           Look{"largefont", false, 1.5}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
