// The batch window around its run (its list is still the placeholder until
// the grid control comes): opening with and without presets, drops and the
// Process button's states, a run to its summary text, a cancelled folder
// dialog, Clear List, Backspace, and the re-centred button group.
#include "app/batch/batchProc.h"
#include "app/dialogs/PresetMenu.h"
#include "app/shell/Preferences.h"
#include "tests/app/batch/batch_fixture.h"

#include <QLabel>
#include <QPushButton>

namespace {

using imvaro::FolderItem;

class BatchWindowTest : public BatchTest {
protected:
    void SetUp() override {
        BatchTest::SetUp();
        App::instance().set_watermark(false);
        App::instance().preserveDate = false;
    }

    static void storePresets(const QVariantList& presets) {
        ASSERT_TRUE(Preferences::MyPref->SetAppValue(QStringLiteral("Presets"), presets));
        ASSERT_TRUE(Preferences::MyPref->AppSynchronize());
    }
    static QVariantMap preset(const QString& label, int mode, int size, int quality) {
        return {{"Label", label}, {"Mode", mode}, {"Size", size}, {"Quality", quality}};
    }

    batchProc* openWindow() {
        auto* window = new batchProc;
        window->setAttribute(Qt::WA_DontShowOnScreen);
        window->events.ShowMessage = [this](const QString& text) { messages << text; };
        return window;
    }

    QStringList messages;
};

TEST_F(BatchWindowTest, OpensWithTheFirstPresetOrWithoutOne) {
    batchProc* bare = openWindow();
    EXPECT_EQ(bare->windowTitle(), "Batch Process");
    EXPECT_EQ(bare->STDestination->text(), "Destination: None Selected");
    EXPECT_FALSE(bare->PBProcess->isEnabled());
    EXPECT_EQ(bare->PBCancel->text(), "Done");
    EXPECT_FALSE(bare->appliedPreset);
    // Files dropped without a preset: Process stays off (scale 0 would write 1 x 1).
    bare->LBFiles_DropObject({FolderItem(writePicture("in/a.jpg"))});
    EXPECT_EQ(bare->LBFiles->ListCount(), 1);
    EXPECT_FALSE(bare->PBProcess->isEnabled());

    storePresets({preset("Web", 1, 640, 85), preset("Half", 0, 50, 70)});
    batchProc* window = openWindow();
    EXPECT_EQ(window->windowTitle(), "Scale to 640 Pixels at 85% Quality");
    EXPECT_EQ(window->Mode, 1);
    EXPECT_EQ(window->Scale, 640);
    EXPECT_EQ(window->Quality, 85);
    EXPECT_FALSE(window->PBProcess->isEnabled());
}

TEST_F(BatchWindowTest, DropProcessAndSummary) {
    storePresets({preset("Web", 1, 640, 85)});
    batchProc* window = openWindow();
    const QString a = writePicture("in/drop/a.jpg", {1000, 500});
    writePicture("in/drop/sub/b.png", {40, 30});
    writeFile("in/drop/notes.txt", "text");
    writePicture("in/drop/.hidden.jpg");
    window->LBFiles_DropObject({FolderItem(mDir.file("in/drop")), FolderItem(a)});
    ASSERT_EQ(window->LBFiles->ListCount(), 4); // the same file twice is listed twice
    EXPECT_EQ(window->LBFiles->item(0)->text(), "a.jpg");
    EXPECT_EQ(window->LBFiles->RowTag(0), a);
    EXPECT_TRUE(window->PBProcess->isEnabled());

    window->events.ChooseFolder = [this] { return mDir.file("out"); };
    window->PBProcess_Action();
    EXPECT_EQ(window->STDestination->text(), "Destination: out");
    EXPECT_EQ(window->PBCancel->text(), "Cancel");
    EXPECT_FALSE(window->PBProcess->isEnabled());
    EXPECT_FALSE(window->PBClear->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([this] { return !messages.isEmpty(); }, 20000));
    // a.jpg twice: the second is refused, as is the text file.
    EXPECT_EQ(messages, QStringList{BatchRules::summaryText(2, 2)});
    EXPECT_EQ(window->PBCancel->text(), "Done");
    EXPECT_TRUE(window->PBProcess->isEnabled());
    EXPECT_TRUE(window->PBClear->isEnabled());
    EXPECT_EQ(window->LBFiles->CellTag(0, 0), "");
    EXPECT_EQ(window->LBFiles->RowPicture(0), window->gok);
    EXPECT_EQ(window->LBFiles->CellTag(3, 0), "Could not overwrite file");
    EXPECT_EQ(window->LBFiles->RowPicture(3), window->gbad);
    EXPECT_EQ(sizeOf(output("a.jpg")), QSize(640, 320));
}

TEST_F(BatchWindowTest, CancelledFolderDialogAndClearingTheList) {
    storePresets({preset("Web", 1, 640, 85)});
    batchProc* window = openWindow();
    window->LBFiles_DropObject({FolderItem(writePicture("in/a.jpg"))});
    window->events.ChooseFolder = [] { return QString(); };
    window->PBProcess_Action();
    // The processing state, without a worker.
    EXPECT_EQ(window->PBCancel->text(), "Cancel");
    EXPECT_FALSE(window->PBProcess->isEnabled());
    EXPECT_FALSE(window->Thread1->Running());
    EXPECT_EQ(window->STDestination->text(), "Destination: None Selected");
    // A drop enables Process again; Clear List empties the list and turns it off.
    window->LBFiles_DropObject({FolderItem(writePicture("in/b.jpg"))});
    EXPECT_TRUE(window->PBProcess->isEnabled());
    window->PBClear_Action();
    EXPECT_EQ(window->LBFiles->ListCount(), 0);
    EXPECT_FALSE(window->PBProcess->isEnabled());
    // "Cancel" with no run closes the window.
    QPointer<batchProc> alive(window);
    window->PBCancel_Action();
    settle();
    EXPECT_TRUE(alive.isNull());
}

TEST_F(BatchWindowTest, BackspaceRemovesTheSelectedRows) {
    storePresets({preset("Web", 1, 640, 85)});
    batchProc* window = openWindow();
    for (int i = 0; i < 4; ++i)
        window->LBFiles_DropObject({FolderItem(writePicture(QString("in/%1.jpg").arg(i)))});
    window->LBFiles->item(1)->setSelected(true);
    window->LBFiles->item(2)->setSelected(true);
    EXPECT_FALSE(window->LBFiles_KeyDown(8));
    ASSERT_EQ(window->LBFiles->ListCount(), 2);
    EXPECT_EQ(window->LBFiles->item(0)->text(), "0.jpg");
    EXPECT_EQ(window->LBFiles->item(1)->text(), "3.jpg");
    EXPECT_TRUE(window->PBProcess->isEnabled());
    window->LBFiles->selectAll();
    window->LBFiles_KeyDown(8);
    EXPECT_EQ(window->LBFiles->ListCount(), 0);
    EXPECT_FALSE(window->PBProcess->isEnabled());
}

TEST_F(BatchWindowTest, ButtonGroupStaysCentred) {
    batchProc* window = openWindow();
    window->resize(500, window->height());
    settle();
    ASSERT_EQ(window->centralWidget()->width(), 500);
    EXPECT_EQ(window->Canvas1->x(), 106);
    EXPECT_EQ(window->PBProcess->parentWidget(), window->Canvas1);
}

} // namespace
