// The thumbnail list: its drawing, selection by click and by keys, scrolling,
// the in-place rename from arming to commit, and removing one or all entries.
#include "app/editor/EditorControls.h"
#include "app/shell/Toolbar1.h"
#include "tests/app/editor/editor_fixture.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>

namespace {

using EditorLogic::kBackspaceKey;
using EditorLogic::kDownArrowKey;
using EditorLogic::kEscapeKey;
using EditorLogic::kUpArrowKey;

class EditorListTest : public EditorTest {
protected:
    // An entry from a file whose list picture is 120 × 80, as a landscape
    // photograph's thumbnail is.
    void addFileEntry(Editor* editor, const QString& name) {
        const QString path = writePicture(name + ".jpg", {120, 80});
        editor->add(testsupport::patternImage(120, 80), name, QDateTime::currentDateTime(),
                    imvaro::FolderItem(path));
    }

    static void pressReturn(Editor* editor) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        editor->NameEdit1_KeyDown(&key);
    }

    // Arms the rename on the selected entry and lets the timer open it with
    // the pointer resting at that point of the window's content.
    static void openRename(Editor* editor, int y, QPoint pointer) {
        editor->imagelistCanvas_MouseUp(10, y);
        ASSERT_TRUE(editor->NameTimer1->isActive());
        editor->NameTimer1->stop();
        QCursor::setPos(editor->content->mapToGlobal(pointer));
        editor->NameTimer1_Action();
    }
};

TEST_F(EditorListTest, ClickSelectsTheRowUnderThePointerAtTheScrollOffset) {
    auto* editor = new Editor;
    addPictures(editor, 5);
    makeCurrent(editor);
    ASSERT_EQ(editor->imagelistCanvas->height(), 504);
    EXPECT_EQ(editor->ScrollBar1->maximum(), 196);
    editor->ScrollBar1->setValue(150);
    EXPECT_TRUE(editor->imagelistCanvas_MouseDown(20, 10));
    EXPECT_EQ(editor->selected, 1);
    EXPECT_EQ(editor->original.cacheKey(), editor->images[1]->image().cacheKey());
    EXPECT_EQ(editor->FileName, "p1");
    // The selected row again: handled, nothing changes.
    const qint64 shown = editor->compressed().cacheKey();
    EXPECT_TRUE(editor->imagelistCanvas_MouseDown(20, 10));
    EXPECT_EQ(editor->compressed().cacheKey(), shown);
    editor->ScrollBar1->setValue(196);
    EXPECT_TRUE(editor->imagelistCanvas_MouseDown(20, 503)); // row 4, the last
    EXPECT_EQ(editor->selected, 4);
    // The wheel scrolls within the range.
    editor->ScrollBar1->setValue(0);
    EXPECT_TRUE(editor->imagelistCanvas_MouseWheel(0, 0, 0, 30));
    EXPECT_EQ(editor->ScrollBar1->value(), 30);
    EXPECT_TRUE(editor->ScrollBar1_MouseWheel(0, 0, 0, 1000));
    EXPECT_EQ(editor->ScrollBar1->value(), 196);

    // Below the last row: not handled, nothing selected.
    auto* two = new Editor;
    addPictures(two, 2);
    makeCurrent(two);
    EXPECT_FALSE(two->imagelistCanvas_MouseDown(20, 300));
    EXPECT_EQ(two->selected, 0);
}

TEST_F(EditorListTest, ListPictureMarksTheSelectedRowAndFramesTheList) {
    auto* editor = new Editor;
    addPictures(editor, 3);
    editor->selected = 1;
    makeCurrent(editor);
    const QImage& pp = editor->pp;
    ASSERT_EQ(pp.size(), editor->imagelistCanvas->size());
    // Left of the pictures: the selected row is 27 % grey, others clear.
    const QColor selectedRow = QColor::fromRgba(qUnpremultiply(pp.pixel(6, 140 + 70)));
    EXPECT_EQ(selectedRow.alpha(), 68);
    EXPECT_NEAR(selectedRow.red(), 136, 2);
    EXPECT_EQ(qAlpha(pp.pixel(6, 70)), 0);
    EXPECT_EQ(pp.pixel(0, 300), qRgb(120, 120, 120));
    // A list picture of 120 × 120 starts 5 below the row top, at x 12.
    EXPECT_EQ(pp.pixel(12 + 60, 280 + 5 + 60), editor->images[2]->preview.pixel(60, 60));
}

TEST_F(EditorListTest, KeysMoveTheSelectionAndRemove) {
    auto* editor = new Editor;
    // A fresh window: Backspace removes nothing and is handled.
    EXPECT_TRUE(editor->Event_KeyDown(kBackspaceKey));
    addPictures(editor, 3);
    makeCurrent(editor);
    EXPECT_TRUE(editor->Event_KeyDown(kUpArrowKey));
    EXPECT_EQ(editor->selected, 0);
    EXPECT_TRUE(editor->Event_KeyDown(kDownArrowKey));
    EXPECT_TRUE(editor->Event_KeyDown(kDownArrowKey));
    EXPECT_TRUE(editor->Event_KeyDown(kDownArrowKey));
    EXPECT_EQ(editor->selected, 2);
    EXPECT_EQ(editor->original.cacheKey(), editor->images[2]->image().cacheKey());
    editor->selected = -1;
    EXPECT_TRUE(editor->Event_KeyDown(kDownArrowKey));
    EXPECT_EQ(editor->selected, 0);
    EXPECT_FALSE(editor->Event_KeyDown('a'));

    // Escape empties the crop selection and disables Crop, even without one.
    editor->sel = {1, 2, 3, 4};
    editor->Toolbar11->CropTool->set_Enabled(true);
    EXPECT_FALSE(editor->Event_KeyDown(kEscapeKey));
    EXPECT_EQ(editor->sel, (EditorLogic::Selection{1, 2, 0, 0}));
    EXPECT_FALSE(editor->Toolbar11->CropTool->Enabled());

    // The keys reach the window from the focused list.
    QKeyEvent backspace(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QCoreApplication::sendEvent(editor->imagelistCanvas, &backspace);
    EXPECT_EQ(editor->images.size(), 2u);
}

// The arrows move the selection and leave the list where it is: a row
// moved out of view stays there until the list is scrolled.
TEST_F(EditorListTest, ArrowKeysLeaveTheListWhereItIsAndDeleteRemoves) {
    auto* editor = new Editor;
    addPictures(editor, 20);
    makeCurrent(editor);
    const auto press = [&](Qt::Key key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(editor->imagelistCanvas, &event);
    };
    ASSERT_GT(editor->ScrollBar1->maximum(), 0);
    for (int i = 1; i < 20; ++i) {
        press(Qt::Key_Down);
        ASSERT_EQ(editor->selected, i);
        EXPECT_EQ(editor->ScrollBar1->value(), 0) << "row " << i;
    }
    EXPECT_EQ(editor->original.cacheKey(), editor->images[19]->image().cacheKey());
    editor->ScrollBar1->setValue(editor->ScrollBar1->maximum());
    const int scrolled = editor->ScrollBar1->value();
    for (int i = 18; i >= 0; --i) {
        press(Qt::Key_Up);
        ASSERT_EQ(editor->selected, i);
        EXPECT_EQ(editor->ScrollBar1->value(), scrolled) << "row " << i;
    }

    // The forward Delete key removes as Backspace does.
    const auto second = editor->images[1];
    press(Qt::Key_Delete);
    EXPECT_EQ(editor->images.size(), 19u);
    EXPECT_EQ(editor->images.front(), second);
    press(Qt::Key_Backspace);
    EXPECT_EQ(editor->images.size(), 18u);
}

TEST_F(EditorListTest, RemovingSelectsTheEntryBeforeAndTheLastEmptiesThePreview) {
    auto* editor = new Editor;
    addPictures(editor, 3);
    makeCurrent(editor);
    const auto second = editor->images[1];
    editor->removeSelected(); // entry 0 of three
    EXPECT_EQ(editor->selected, 0);
    EXPECT_EQ(editor->images.front(), second);
    EXPECT_EQ(editor->original.cacheKey(), second->image().cacheKey());

    addPictures(editor, 1);
    editor->selected = 2;
    editor->BevelButton2_Action(); // entry 2 of three
    EXPECT_EQ(editor->selected, 1);
    EXPECT_EQ(editor->images.size(), 2u);

    editor->removeSelected();
    editor->removeSelected();
    EXPECT_EQ(editor->selected, 0); // where the next load shows its first picture
    EXPECT_TRUE(editor->original.isNull());
    EXPECT_TRUE(editor->compressed().isNull());
    EXPECT_FALSE(editor->Toolbar11->ExportTool->Enabled());
    EXPECT_FALSE(editor->Toolbar11->SizeTool->Enabled());
    EXPECT_TRUE(editor->imagelistCanvas->isHidden()); // the empty look again
    EXPECT_EQ(editor->ScrollBar1->maximum(), 0);
}

TEST_F(EditorListTest, ClearAllEmptiesTheListButKeepsTheUndoPicture) {
    auto* editor = new Editor;
    addPictures(editor, 4);
    makeCurrent(editor);
    editor->ImageInvert_Action();
    ASSERT_FALSE(editor->uncrop.isNull());
    editor->BevelButton1_Action();
    EXPECT_TRUE(editor->images.empty());
    EXPECT_EQ(editor->selected, 0);
    EXPECT_TRUE(editor->compressed().isNull());
    EXPECT_FALSE(editor->Toolbar11->EffectTool->Enabled());
    EXPECT_FALSE(editor->uncrop.isNull());
    EXPECT_FALSE(editor->Canvas1_MouseDown(100, 100)); // no preview, no selection
}

TEST_F(EditorListTest, ClickOnTheSelectedNameArmsTheRenameOnlyOnItsBand) {
    auto* editor = new Editor;
    addFileEntry(editor, "holiday");
    addFileEntry(editor, "beach");
    makeCurrent(editor);
    ASSERT_EQ(editor->images[0]->previewheight, 80);
    const std::pair<int, bool> cases[] = {{101, false}, {102, true}, {124, true}, {125, false}};
    for (const auto& [y, arms] : cases) {
        editor->NameTimer1->stop();
        editor->NameEdit1->item.reset();
        editor->imagelistCanvas_MouseUp(10, y);
        EXPECT_EQ(editor->NameTimer1->isActive(), arms) << y;
        EXPECT_EQ(editor->NameEdit1->y(), 102);
        EXPECT_EQ(editor->NameEdit1->item != nullptr, arms) << y;
    }
    EXPECT_EQ(editor->NameEdit1->text(), "holiday");
    EXPECT_EQ(editor->NameTimer1->interval(), 600);
    EXPECT_TRUE(editor->NameEdit1->isHidden()); // only the timer opens it
}

TEST_F(EditorListTest, RenameOpensWhereThePointerStillRestsAndCommitsOnReturn) {
    auto* editor = new Editor;
    addFileEntry(editor, "holiday");
    addFileEntry(editor, "beach");
    makeCurrent(editor);

    // The pointer has moved off the list: the rename is dropped.
    openRename(editor, 110, QPoint(400, 100));
    EXPECT_TRUE(editor->NameEdit1->isHidden());
    // The pointer over the next row (taken 20 higher): dropped too.
    openRename(editor, 110, QPoint(70, 170));
    EXPECT_TRUE(editor->NameEdit1->isHidden());

    openRename(editor, 110, QPoint(70, 130));
    ASSERT_FALSE(editor->NameEdit1->isHidden());
    EXPECT_EQ(editor->NameEdit1->selectedText(), "holiday");
    editor->NameEdit1->setText("  ");
    pressReturn(editor);
    EXPECT_TRUE(editor->NameEdit1->isHidden());
    EXPECT_EQ(editor->images[0]->name, "  ");
    EXPECT_EQ(editor->NameEdit1->item, nullptr);

    // An empty text keeps the name; any other text is the name as typed.
    const std::pair<const char*, const char*> cases[] = {
        {"", "  "}, {"..", ".."}, {"../x", "../x"}, {"a/b", "a/b"}, {"", "a/b"}};
    for (const auto& [typed, name] : cases) {
        openRename(editor, 110, QPoint(70, 130));
        editor->NameEdit1->setText(QString::fromLatin1(typed));
        pressReturn(editor);
        EXPECT_EQ(editor->images[0]->name, QString::fromLatin1(name)) << typed;
        EXPECT_TRUE(editor->NameEdit1->isHidden());
    }
}

TEST_F(EditorListTest, AClickElsewhereCommitsTheOpenRenameFirst) {
    auto* editor = new Editor;
    addFileEntry(editor, "holiday");
    addFileEntry(editor, "beach");
    makeCurrent(editor);
    openRename(editor, 110, QPoint(70, 130));
    ASSERT_FALSE(editor->NameEdit1->isHidden());
    editor->NameEdit1->setText("renamed");
    // While open, scrolling moves the field with its row.
    editor->imagelistCanvas->resize(140, 200);
    editor->ScrollBar1->setMaximum(80);
    editor->ScrollBar1->setValue(30);
    EXPECT_EQ(editor->NameEdit1->y(), 102 - 30);
    editor->ScrollBar1->setValue(0);
    // A click on the other entry commits the first one's name, then selects.
    EXPECT_TRUE(editor->imagelistCanvas_MouseDown(10, 150));
    EXPECT_EQ(editor->images[0]->name, "renamed");
    EXPECT_EQ(editor->selected, 1);
    EXPECT_TRUE(editor->NameEdit1->isHidden());
    // The field holds the entry itself: a removal meanwhile leaves it valid.
    openRename(editor, 140 + 110, QPoint(70, 140 + 130));
    ASSERT_FALSE(editor->NameEdit1->isHidden());
    const auto renamed = editor->images[1];
    editor->images.clear();
    editor->NameEdit1->setText("gone");
    editor->endRename();
    EXPECT_EQ(renamed->name, "gone");
}

// At a larger font the names and the Remove and Clear All buttons grow with
// it, as the other controls do; the buttons grow upwards, the list gives way.
TEST_F(EditorListTest, NamesAndButtonsFollowTheFont) {
    // The width of the name's ink on the list picture of the window.
    const auto inkWidth = [](Editor* editor) {
        editor->UpdateImageList();
        const QImage& pp = editor->pp;
        int left = pp.width(), right = -1;
        for (int y = 120; y < 140; ++y) // the name band of row 0
            for (int x = 1; x < pp.width() - 1; ++x)
                if (qAlpha(pp.pixel(x, y)) > 128) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        return right - left;
    };
    const QFont font = QApplication::font();
    auto* small = new Editor;
    addPictures(small, 2, {120, 100});
    small->images[0]->name = "Holiday";
    const int smallInk = inkWidth(small);
    const int smallButton = small->BevelButton1->height();
    EXPECT_EQ(small->BevelButton1->font().pointSize(), font.pointSize());

    QFont larger = font;
    larger.setPointSize(font.pointSize() * 2);
    QApplication::setFont(larger);
    auto* big = new Editor;
    addPictures(big, 2, {120, 100});
    big->images[0]->name = "Holiday";
    const int bigInk = inkWidth(big);
    QApplication::setFont(font);
    EXPECT_GT(bigInk, smallInk * 3 / 2);
    EXPECT_EQ(big->BevelButton1->font().pointSize(), larger.pointSize());
    EXPECT_GE(big->BevelButton1->height(), big->BevelButton1->fontMetrics().height());
    EXPECT_GT(big->BevelButton1->height(), smallButton);
    // The buttons end where they did and the list ends above them.
    EXPECT_EQ(big->BevelButton1->geometry().bottom(), small->BevelButton1->geometry().bottom());
    EXPECT_LT(big->imagelistCanvas->geometry().bottom(), big->BevelButton1->y());
}

} // namespace
