// What full pictures the editor holds: browsing and Export All leave only the
// shown entry's (and the edited ones') in memory, a let-go entry reads its
// file again when shown, an edit is never let go, and the shown entry is
// still exported exactly as its preview shows it.
#include "app/editor/EditorLogic.h"
#include "platform/picture/jpeg_codec.h"
#include "tests/app/editor/editor_fixture.h"

#include <cstdlib>
#include <set>

namespace {

using imvaro::FolderItem;

class EditorPicturesTest : public EditorTest {
protected:
    // An editor holding count JPEG files p0 … of that size, the first shown.
    Editor* editorWithFiles(int count, QSize size) {
        for (int i = 0; i < count; ++i)
            writePicture(QString("in/p%1.jpg").arg(i), size);
        auto* editor = new Editor;
        editor->events.ChooseFolder = [this] { return mOut.path(); };
        editor->events.ShowMessage = [this](const QString& m) { messages << m; };
        editor->handleFile(FolderItem(mDir.file("in")));
        editor->selected = 0;
        makeCurrent(editor);
        return editor;
    }

    // The entries that hold a full picture.
    static std::set<std::size_t> holders(const Editor* editor) {
        std::set<std::size_t> out;
        for (std::size_t i = 0; i < editor->images.size(); ++i)
            if (!editor->images[i]->pimage.isNull()) out.insert(i);
        return out;
    }

    testsupport::TempDir mOut;
    QStringList messages;
};

TEST_F(EditorPicturesTest, BrowsingHoldsOnlyTheShownPictureAndReadsItAgain) {
    Editor* editor = editorWithFiles(6, {64, 48});
    ASSERT_EQ(editor->images.size(), 6u);
    EXPECT_EQ(holders(editor), (std::set<std::size_t>{0}));
    for (std::size_t step = 1; step < 6; ++step) {
        editor->Event_KeyDown(EditorLogic::kDownArrowKey);
        ASSERT_EQ(editor->selected, std::int64_t(step));
        EXPECT_EQ(holders(editor), (std::set<std::size_t>{step})) << step;
        EXPECT_EQ(editor->compressed().size(), QSize(64, 48));
    }
    for (int step = 0; step < 5; ++step)
        editor->Event_KeyDown(EditorLogic::kUpArrowKey);
    ASSERT_EQ(editor->selected, 0);
    EXPECT_EQ(holders(editor), (std::set<std::size_t>{0}));
    const QImage again = PictureStuff::GetAsCorrectedPicture(editor->images[0]->file);
    EXPECT_EQ(editor->original, again);
}

TEST_F(EditorPicturesTest, ExportAllConvertsEveryFileAndKeepsNoneButTheShown) {
    Editor* editor = editorWithFiles(8, {600, 400});
    editor->mode = 1;
    editor->set_scale(100);
    editor->quality = 80;
    editor->selected = 3;
    makeCurrent(editor);
    exportAll(editor);
    EXPECT_TRUE(messages.isEmpty());
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(QImage(mOut.file(QString("p%1.jpg").arg(i))).size(), QSize(100, 66)) << i;
    EXPECT_EQ(holders(editor), (std::set<std::size_t>{3}));
    // The shown entry is written as its preview shows it, byte for byte.
    EXPECT_EQ(testsupport::readAll(mOut.file("p3.jpg")),
              imvaro::picture::encodeJpeg(editor->scaled, editor->quality));
}

TEST_F(EditorPicturesTest, AnEditedEntryKeepsItsEditThroughBrowsingAndExportAll) {
    Editor* editor = editorWithFiles(5, {64, 48});
    editor->Event_KeyDown(EditorLogic::kDownArrowKey);
    editor->Event_KeyDown(EditorLogic::kDownArrowKey);
    ASSERT_EQ(editor->selected, 2);
    const QImage before = editor->original;
    editor->ImageInvert_Action();
    const QImage edited = editor->images[2]->pimage;
    ASSERT_FALSE(edited.isNull());
    ASSERT_NE(edited, before);
    editor->Event_KeyDown(EditorLogic::kDownArrowKey);
    editor->Event_KeyDown(EditorLogic::kDownArrowKey);
    for (int step = 0; step < 4; ++step)
        editor->Event_KeyDown(EditorLogic::kUpArrowKey);
    ASSERT_EQ(editor->selected, 0);
    EXPECT_EQ(holders(editor), (std::set<std::size_t>{0, 2}));
    EXPECT_EQ(editor->images[2]->pimage, edited);

    exportAll(editor);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(holders(editor), (std::set<std::size_t>{0, 2}));
    EXPECT_EQ(editor->images[2]->pimage, edited);
    // The written file is the edit, not the file it came from.
    const QImage written(mOut.file("p2.jpg"));
    ASSERT_EQ(written.size(), QSize(64, 48));
    const auto distance = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
               std::abs(qBlue(a) - qBlue(b));
    };
    const QPoint at(5, 5);
    EXPECT_LT(distance(written.pixel(at), edited.pixel(at)), 40);
    EXPECT_GT(distance(written.pixel(at), before.pixel(at)), 200);

    // Undo gives it back what it had; it is still held, as it has no file.
    editor->Event_KeyDown(EditorLogic::kDownArrowKey);
    editor->Event_KeyDown(EditorLogic::kDownArrowKey);
    editor->EditUndo_Action();
    EXPECT_EQ(editor->images[2]->pimage, before);
}

} // namespace
