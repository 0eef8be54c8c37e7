// The editor as a user drives it: Open through its shortcut, the list's
// buttons and keys, what the window shows after them.
#include "app/editor/EditorControls.h"
#include "app/shell/Toolbar1.h"
#include "tests/app/editor/editor_fixture.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>

namespace {

class EditorUserTest : public EditorTest {
protected:
    // A new editor in front, as a user finds it.
    static Editor* frontEditor() {
        auto* editor = new Editor;
        editor->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(editor));
        return editor;
    }

    // Ctrl+O, the dialog answered with the path, the load to its end and the
    // refresh that follows it.
    static void open(Editor* editor, const QString& path) {
        editor->events.ChooseFileToOpen = [path] { return path; };
        editor->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(editor));
        QTest::keyClick(editor, Qt::Key_O, Qt::ControlModifier);
        ASSERT_TRUE(
            QTest::qWaitFor([editor] { return !editor->loading(); }, testsupport::kHangGuardMs));
        ASSERT_TRUE(QTest::qWaitFor(
            [editor] { return !editor->RefreshTimer->isActive() && !editor->suspendUpdate; },
            5000));
    }

    // What the user sees: the picture shown and selected, the tools usable.
    static void expectShown(Editor* editor, const QString& name) {
        ASSERT_EQ(editor->images.size(), 1u);
        EXPECT_EQ(editor->selected, 0);
        EXPECT_EQ(editor->FileName, name);
        EXPECT_FALSE(editor->original.isNull());
        EXPECT_FALSE(editor->compressed().isNull());
        EXPECT_TRUE(editor->Toolbar11->ExportTool->Enabled());
        EXPECT_TRUE(editor->Toolbar11->SizeTool->Enabled());
        EXPECT_FALSE(editor->sizeinfo->isHidden());
    }
};

TEST_F(EditorUserTest, AfterClearAllOrDeletingTheLastPictureTheNextOpenIsShown) {
    const QString a = writePicture("a.jpg", {64, 48});
    const QString b = writePicture("b.jpg", {64, 48});
    const QString c = writePicture("c.png", {64, 48});
    Editor* editor = frontEditor();
    open(editor, a);
    open(editor, b);
    ASSERT_EQ(editor->images.size(), 2u);
    ASSERT_FALSE(editor->BevelButton1->isHidden());
    QTest::mouseClick(editor->BevelButton1, Qt::LeftButton);
    EXPECT_TRUE(editor->images.empty());
    open(editor, c);
    expectShown(editor, "c");

    // Delete on the only picture, then a new open.
    editor->content->setFocus();
    QTest::keyClick(editor, Qt::Key_Delete);
    ASSERT_TRUE(editor->images.empty());
    EXPECT_TRUE(editor->compressed().isNull());
    open(editor, a);
    expectShown(editor, "a");

    // Down in the emptied window moves the selection nowhere.
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClick(editor, Qt::Key_Down);
    open(editor, b);
    expectShown(editor, "b");
}

// Clear All leaves the crop selection and Crop as they were: choosing Crop
// on the empty window does nothing, a press on the empty preview starts no
// selection, and the next picture is cropped by the stored rectangle.
TEST_F(EditorUserTest, ClearAllLeavesTheCropSelectionWhichActsOnNothing) {
    Editor* editor = frontEditor();
    open(editor, writePicture("a.jpg", {300, 200}));
    open(editor, writePicture("b.jpg", {300, 200}));
    // A drag over the preview selects; Crop comes on.
    QWidget* preview = editor->Canvas1;
    const QPoint corner(int(editor->Xoff), int(editor->yoff)); // the picture's, in the preview
    QTest::mousePress(preview, Qt::LeftButton, {}, corner + QPoint(30, 30));
    QTest::mouseMove(preview, corner + QPoint(90, 80));
    QTest::mouseRelease(preview, Qt::LeftButton, {}, corner + QPoint(90, 80));
    ASSERT_TRUE(editor->Toolbar11->CropTool->Enabled());
    const EditorLogic::Selection selection = editor->sel;
    ASSERT_GT(selection[2], 0);
    const auto imageItemsOn = [editor] {
        // As the user sees it when the menus open.
        for (QAction* title : editor->menuBar()->actions())
            emit title->menu()->aboutToShow();
        return editor->menuBar()->findChild<QAction*>("ImageInvert")->isEnabled();
    };
    EXPECT_TRUE(imageItemsOn());

    QTest::mouseClick(editor->BevelButton1, Qt::LeftButton);
    EXPECT_TRUE(editor->Toolbar11->CropTool->Enabled());
    EXPECT_EQ(editor->sel, selection);
    EXPECT_TRUE(imageItemsOn());
    editor->Toolbar11_Action(editor->Toolbar11->CropTool); // acts on nothing
    editor->ImageInvert_Action();
    EXPECT_TRUE(editor->images.empty());
    EXPECT_FALSE(editor->Canvas1_MouseDown(corner.x() + 10, corner.y() + 10));
    EXPECT_EQ(editor->sel, selection);

    // The next picture shows under the stored selection, which Crop takes.
    open(editor, writePicture("c.jpg", {300, 200}));
    EXPECT_TRUE(editor->selectionOverlayRect().has_value());
    editor->Toolbar11_Action(editor->Toolbar11->CropTool);
    EXPECT_EQ(editor->original.size(), QSize(int(selection[2]), int(selection[3])));
}

} // namespace
