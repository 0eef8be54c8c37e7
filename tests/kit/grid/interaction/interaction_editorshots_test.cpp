// The in-place editor and the date picker as the screen shows them, in a
// light and a dark palette and a larger font: the editor over its cell, a
// multi-line editor grown to its text below the row, and the picker's
// pop-up under a date cell. With IMVARO_SHOT_DIR set the pictures are saved
// there to be looked at.
#include "kit/grid/interaction/CellEdit.h"
#include "kit/grid/interaction/TamrinDatePicker.h"
#include "tests/kit/grid/GridSettle.h"
#include "tests/kit/grid/engine/EngineFixture.h"
#include "tests/support/palettes.h"

#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QPainter>
#include <QPalette>
#include <QStyle>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using enginetest::EngineProbe;
using enginetest::i64;
using TamrinDataView::Pair;
using TamrinDataView::TamrinDatePicker;
using TamrinDataView::Variant;

using imvarotest::darkPalette;

// The tests run once for each Look given to the suite at the end, against a fresh window whose
// grid has two text columns and a date column. SetUp applies the look and waits until the window
// is active; a test then opens an editor or the pop-up, settles the grid and compares geometry
// with the cell's rectangle in window coordinates, allowing a few pixels. The pictures play no
// part in the checks. The palette is set on the whole application, so TearDown has to put the
// standard one back.
struct Look {
    const char* name;
    bool dark;
    double fontScale;
};

class EditorShots : public ::testing::TestWithParam<Look> {
protected:
    void SetUp() override {
        const Look look = GetParam();
        window.resize(560, 320);
        window.setPalette(look.dark ? darkPalette() : QApplication::style()->standardPalette());
        // Widgets outside the window's own tree take their colours from the application, not from
        // the window.
        QApplication::setPalette(window.palette());
        QFont font = QApplication::font();
        font.setPointSizeF(font.pointSizeF() * look.fontScale);
        window.setFont(font);
        grid = new EngineProbe(&window);
        steppedTime.attach(*grid);
        grid->setGeometry(0, 0, 560, 320);
        auto ds = grid->iDataSource();
        for (const char* heading : {"Name", "Notes", "Taken"})
            ds->AddColumn(QString::fromLatin1(heading));
        for (i64 r = 0; r < 8; ++r)
            grid->iAddRow(QStringList{QStringLiteral("photo_%1.jpg").arg(r),
                                      QStringLiteral("note %1").arg(r), QString()});
        ds->set_ColumnType(0, TamrinDataView::CellTypeEditable);
        ds->set_ColumnType(1, TamrinDataView::CellTypeEditable);
        ds->set_ColumnType(2, TamrinDataView::CellTypeDatePopup);
        // Only this one Notes cell wraps; the multi-line test edits it and relies on that to get a
        // multi-line editor.
        ds->set_CellTextWrapMode(3, 1, 1);
        grid->set_iColumnWidths(QStringLiteral("180,220,140"));
        // A fixed date keeps the date column the same from run to run.
        const QDateTime may(QDate(2024, 5, 17), QTime(9, 30));
        for (i64 r = 0; r < 8; ++r)
            ds->set_CellValue(r, 2, Variant::fromDate(TamrinDataView::secondsSince1904(may)));
        window.show();
        window.activateWindow();
        // A failure here is fatal: gtest then skips the test body but still runs TearDown.
        ASSERT_TRUE(QTest::qWaitFor([this] { return grid->isActiveWindow(); }));
        grid->setFocus();
        settle();
    }
    void TearDown() override {
        // Runs after every test, though only the picker test opens a pop-up, and while the window
        // and the grid still exist.
        TamrinDatePicker::Cancel();
        QApplication::setPalette(QApplication::style()->standardPalette());
    }
    // The passes, the canvas's frames and its animations done, and painted.
    void settle() { EXPECT_TRUE(gridtest::settleFrames(*grid)); }
    void save(const QImage& picture, const char* step) {
        const QByteArray dir = qgetenv("IMVARO_SHOT_DIR");
        if (dir.isEmpty()) return;
        QDir().mkpath(QString::fromLocal8Bit(dir));
        // With the look "dark" and the step "single" the file is editor_dark_single.png, so the
        // looks don't overwrite each other. The three-argument arg() replaces all markers in one
        // pass, so a percent sign in the directory is left alone.
        picture.save(QStringLiteral("%1/editor_%2_%3.png")
                         .arg(QString::fromLocal8Bit(dir), QString::fromLatin1(GetParam().name),
                              QString::fromLatin1(step)));
    }
    // The cell in the window's coordinates.
    QRect cellInWindow(i64 row, i64 column) {
        // The grid sits at (0, 0) in the window, so its view coordinates serve as window
        // coordinates.
        const auto r =
            grid->TranslateRectToView(grid->Calculate_RectFromCell(row, column, false, false));
        return QRect(int(r.Left), int(r.Top), int(r.Width), int(r.Height));
    }

    // Members are destroyed in reverse order, so the window and its child grid go while the clock
    // is still there.
    gridtest::SteppedClock steppedTime; // made before the grid, so that its timers run on it
    QWidget window;
    EngineProbe* grid = nullptr;
};

TEST_P(EditorShots, TheEditorCoversItsCell) {
    grid->iEditCell(1, 0);
    ASSERT_EQ(grid->editingCell(), (Pair{1, 0}));
    settle();
    const QRect cell = cellInWindow(1, 0);
    const QRect editor = grid->Edit->geometry();
    EXPECT_TRUE(editor.adjusted(-1, -1, 1, 1).contains(cell.center())) << "over its cell";
    EXPECT_LE(std::abs(editor.center().y() - cell.center().y()), 4);
    save(window.grab().toImage(), "single");
}

TEST_P(EditorShots, AMultiLineEditorGrowsToItsText) {
    grid->mAutoExpandCellEditor = true;
    grid->iEditCell(3, 1);
    ASSERT_TRUE(grid->Edit->Multiline());
    // Removes "note 3", so that the height comes from the typed text alone.
    grid->Edit->Editor()->set_Text(QString());
    QTest::keyClicks(grid->EditorControl(),
                     QStringLiteral("A longer note that wraps over several lines, so that the "
                                    "editor grows below its row"));
    settle();
    const QRect cell = cellInWindow(3, 1);
    // The bound is twice the row, not a line count, so it holds for each font size: over a row 20
    // high, 41 passes and 40 fails.
    EXPECT_GT(grid->Edit->height(), cell.height() * 2) << "grown to four lines";
    EXPECT_LE(std::abs(grid->Edit->y() - cell.y()), 4) << "growing downwards from the row";
    save(window.grab().toImage(), "multiline");
}

TEST_P(EditorShots, ThePickerOpensUnderTheDateCell) {
    grid->iShowDatePicker(2, 2);
    TamrinDatePicker* picker = TamrinDatePicker::CurrentPicker();
    ASSERT_NE(picker, nullptr);
    QFrame* popup = picker->popup();
    ASSERT_TRUE(popup);
    ASSERT_TRUE(QTest::qWaitFor([popup] { return popup->isVisible(); }));
    settle();
    const QRect cell = cellInWindow(2, 2);
    // The geometry of a top-level widget is in screen coordinates and must be mapped before it is
    // compared with the cell.
    const QPoint popupInWindow = window.mapFromGlobal(popup->geometry().topLeft());
    EXPECT_GE(popupInWindow.y(), cell.top() + cell.height() / 2) << "below the cell's middle";
    // For a cell with top 60 and height 20, bottom() is 79, so the pop-up may start anywhere from
    // 70 to 103.
    EXPECT_LE(popupInWindow.y(), cell.bottom() + cell.height() + 4);

    // One picture of the window with the pop-up where the screen shows it.
    QImage shot(window.width() + 300, window.height() + 300, QImage::Format_RGB32);
    // A new QImage holds undefined pixels. The extra 300 on each side leave room for a pop-up that
    // reaches past the window.
    shot.fill(Qt::gray);
    QPainter p(&shot);
    p.drawImage(0, 0, window.grab().toImage());
    p.drawImage(popupInWindow, popup->grab().toImage());
    // Painting must end before the image is read for saving.
    p.end();
    save(shot, "picker");
}

INSTANTIATE_TEST_SUITE_P(Looks, EditorShots,
                         ::testing::Values(Look{"light", false, 1.0}, Look{"dark", true, 1.0},
                                           Look{"large", false, 1.6}),
                         [](const ::testing::TestParamInfo<Look>& info) {
                             // The name becomes part of the test's name, so it must be unique and
                             // made of letters, digits and underscores.
                             return std::string(info.param.name);
                         });

} // namespace
