// A window with a grid of 10,000 rows of four text columns and a selection,
// in the system's colours, checked by pixels: rows at their tops, the
// selection in the palette's highlight, text in every column, and the same
// after scrolling to the middle and to the end. With IMVARO_SHOT_DIR set the
// pictures (light, dark, a larger font) are saved there to be looked at.
#include "tests/kit/grid/GridSettle.h"
#include "tests/kit/grid/engine/EngineFixture.h"
#include "tests/support/palettes.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QLineEdit>
#include <QPalette>
#include <QStyle>
#include <gtest/gtest.h>

namespace {

using enginetest::EngineProbe;
using enginetest::i64;

constexpr int kWidth = 640;
constexpr int kGridHeight = 380;
constexpr i64 kRows = 10000;
constexpr i64 kColumns = 4;

using imvarotest::darkPalette;

struct Look {
    const char* name;
    bool dark;
    double fontScale;
};

class GridWindow : public ::testing::TestWithParam<Look> {
protected:
    void SetUp() override {
        const Look look = GetParam();
        window.resize(kWidth, kGridHeight + 40);
        window.setPalette(look.dark ? darkPalette() : QApplication::style()->standardPalette());
        QFont font = QApplication::font();
        font.setPointSizeF(font.pointSizeF() * look.fontScale);
        window.setFont(font);
        grid = new EngineProbe(&window);
        steppedTime.attach(*grid);
        grid->setGeometry(0, 0, kWidth, kGridHeight);
        grid->setFocusPolicy(Qt::StrongFocus);
        auto* other = new QLineEdit(&window);
        other->setGeometry(0, kGridHeight + 5, kWidth, 30);

        auto ds = grid->iDataSource();
        for (i64 c = 0; c < kColumns; ++c)
            ds->AddColumn(QStringLiteral("Column %1").arg(c));
        for (i64 r = 0; r < kRows; ++r)
            grid->iAddRow(QStringList{
                QStringLiteral("photo_%1.jpg").arg(r),
                QStringLiteral("%1 KB").arg(r * 37 % 9000 + 12), QStringLiteral("2048 x 1536"),
                r % 7 == 0 ? QStringLiteral("Failed to write file") : QStringLiteral("Done")});
        for (i64 r : {2, 3, 4, 9})
            grid->set_iSelected(r, true);

        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([this] { return grid->isActiveWindow(); }));
        grid->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([this] { return window.focusWidget() == grid; }));
    }

    // The window as the screen shows it once every deferred pass, the
    // canvas's frames and its animations have run.
    QImage settledPicture(const char* step) {
        EXPECT_TRUE(gridtest::settleFrames(*grid));
        QImage picture = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QByteArray dir = qgetenv("IMVARO_SHOT_DIR");
        if (!dir.isEmpty()) {
            QDir().mkpath(QString::fromLocal8Bit(dir));
            picture.save(QStringLiteral("%1/grid_%2_%3.png")
                             .arg(QString::fromLocal8Bit(dir), QString::fromLatin1(GetParam().name),
                                  QString::fromLatin1(step)));
        }
        return picture;
    }

    // The y of the middle of a row's band in the control, at the current scroll position.
    int rowMiddle(i64 row) {
        return int(grid->RowTop(row) - grid->ScrollPositionY() +
                   grid->RowHeightBase(row, false) / 2);
    }

    // Pixels in a row's band, within a column, that differ clearly from the band's own fill.
    int ink(const QImage& picture, i64 row, i64 column) {
        const int top = int(grid->RowTop(row) - grid->ScrollPositionY());
        const int height = int(grid->RowHeightBase(row, false));
        const int left = int(grid->colx[column]);
        const int right = int(grid->colx[column + 1]);
        const QRgb fill = picture.pixel(right - 12, top + height / 2);
        int n = 0;
        for (int y = top + 1; y < top + height - 1; ++y)
            for (int x = left + 1; x < right - 1; ++x) {
                const QRgb p = picture.pixel(x, y);
                if (std::abs(qRed(p) - qRed(fill)) + std::abs(qGreen(p) - qGreen(fill)) +
                        std::abs(qBlue(p) - qBlue(fill)) >
                    120)
                    ++n;
            }
        return n;
    }

    gridtest::SteppedClock steppedTime; // made before the grid, so that its timers run on it
    QWidget window;
    EngineProbe* grid = nullptr;
};

TEST_P(GridWindow, ShowsRowsTextAndTheSelectionInTheSystemColours) {
    const QImage top = settledPicture("top");
    const QPalette& palette = grid->palette();
    const QRgb highlight = palette.color(QPalette::Active, QPalette::Highlight).rgb();
    const QRgb base = palette.color(QPalette::Active, QPalette::Base).rgb();
    const int x = kWidth - 30; // right of every text, inside the last column
    for (i64 row : {2, 3, 4, 9})
        EXPECT_EQ(top.pixel(x, rowMiddle(row)), highlight) << "selected row " << row;
    // Unselected rows share one fill: the base colour on a light palette; on a
    // dark one the rows are nearly transparent and the window shows through.
    const QRgb plain = top.pixel(x, rowMiddle(1));
    if (!GetParam().dark) {
        EXPECT_EQ(plain, base);
    }
    EXPECT_NE(plain, highlight);
    for (i64 row : {0, 5, 8, 10})
        EXPECT_EQ(top.pixel(x, rowMiddle(row)), plain) << "row " << row;
    for (i64 row : {0, 3, 12})
        for (i64 c = 0; c < kColumns; ++c)
            EXPECT_GT(ink(top, row, c), 8) << "text of row " << row << " column " << c;

    // The middle and the end of the list show rows just as the top does.
    for (const char* step : {"middle", "end"}) {
        const double y = std::string(step) == "end" ? double(grid->MaxYOffset())
                                                    : double(grid->RowTop(kRows / 2));
        grid->set_ScrollPositionY(y);
        const QImage picture = settledPicture(step);
        const i64 first = grid->RowFromY(i64(grid->ScrollPositionY()) + 1, false);
        ASSERT_GE(first, 0) << step;
        EXPECT_GT(ink(picture, first + 1, 0), 8) << step;
        EXPECT_EQ(picture.pixel(x, rowMiddle(first + 1)), plain) << step;
    }
    EXPECT_GT(ink(settledPicture("end"), kRows - 1, 0), 8) << "the last row";
}

INSTANTIATE_TEST_SUITE_P(Looks, GridWindow,
                         ::testing::Values(Look{"light", false, 1.0}, Look{"dark", true, 1.0},
                                           Look{"largefont", false, 1.5}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
