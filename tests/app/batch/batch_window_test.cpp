// The batch window on its grid: opening with and without presets (row
// height, marks and list settings), files and folders dropped on the grid
// with their folders as help tags (and drags that carry no file), a run end
// to end with the rows' marks and messages and the summary box's text,
// cancel back to the idle state without a summary, closing during a run, a
// cancelled folder dialog, Clear List, selection by clicks and Backspace,
// the window's keys and menu items, the edit menu, the message and the
// mark's gap as drawn, and the re-centred button group.
#include "app/shell/DesignScale.h"
#include "app/shell/MenuRouting.h"
#include "kit/canvas/CanvasInputRules.h"
#include "kit/grid/interaction/CellEdit.h"
#include "tests/app/batch/batch_window_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <unistd.h>

namespace {

using imvaro::FolderItem;

const QString kExists = QStringLiteral("Could not overwrite file");

// The application's palette on the window, or a dark one, and the list drawn again.
void useListPalette(batchProc* window, bool dark) {
    QPalette palette = QApplication::palette();
    if (dark) {
        palette.setColor(QPalette::Base, QColor(30, 30, 30));
        palette.setColor(QPalette::Window, QColor(40, 40, 40));
        palette.setColor(QPalette::Text, QColor(230, 230, 230));
        palette.setColor(QPalette::WindowText, QColor(230, 230, 230));
    }
    window->setPalette(palette);
    window->LBFiles->Redraw();
    gridtest::settleGrid(*window->LBFiles);
}
const QString kUnreadable = QStringLiteral("Image file not read");

TEST_F(BatchWindowTest, OpensWithTheFirstPresetOrWithoutOne) {
    batchProc* bare = openWindow();
    EXPECT_EQ(bare->windowTitle(), "Batch Process");
    EXPECT_EQ(bare->STDestination->text(), "Destination: None Selected");
    EXPECT_FALSE(bare->PBProcess->isEnabled());
    EXPECT_EQ(bare->PBCancel->text(), "Done");
    EXPECT_FALSE(bare->appliedPreset);
    // The summary's timer: off, single shot, 10 ms.
    EXPECT_FALSE(bare->DoneTimer->isActive());
    EXPECT_TRUE(bare->DoneTimer->isSingleShot());
    EXPECT_EQ(bare->DoneTimer->interval(), 10);
    // The marks are sized from the grid's default row height, once: at the
    // default font and scale 1 rows of 18 and marks of 18 - 5.
    const int side =
        BatchRules::statusMarkSide(bare->LBFiles->RowHeight(-1), bare->devicePixelRatioF());
    const int gap = BatchRules::statusMarkGap(bare->devicePixelRatioF());
    EXPECT_EQ(bare->gok.width(), side + gap);
    EXPECT_EQ(bare->gbad.height(), side);
    if (imvaro::DesignScale::lineFactor(bare->fontMetrics()) == 1 &&
        bare->devicePixelRatioF() == 1) {
        EXPECT_EQ(bare->LBFiles->RowHeight(-1), 18);
        EXPECT_EQ(bare->gok.height(), 13);
        EXPECT_EQ(gap, 3);
    }
    EXPECT_EQ(bare->LBFiles->EditDelay(), 0.8);
    EXPECT_EQ(bare->LBFiles->DragDelay(), 0.8);
    EXPECT_TRUE(bare->LBFiles->UseFocusRing());
    // Files dropped without a preset: Process is on, for the current settings.
    dropFiles(bare, {writePicture("in/a.jpg")});
    EXPECT_EQ(bare->LBFiles->ListCount(), 1);
    EXPECT_TRUE(bare->PBProcess->isEnabled());

    storePresets({preset("Web", 1, 640, 85), preset("Half", 0, 50, 70)});
    batchProc* window = openWindow();
    EXPECT_EQ(window->windowTitle(), "Scale to 640 Pixels at 85% Quality");
    EXPECT_EQ(window->Mode, 1);
    EXPECT_EQ(window->Scale, 640);
    EXPECT_EQ(window->Quality, 85);
    EXPECT_FALSE(window->PBProcess->isEnabled());
}

// The first value of a JPEG file's first quantisation table: libjpeg's
// standard table scaled by the quality (5 at 85, 20 at 40).
int firstQuantiser(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return -1;
    const QByteArray bytes = file.readAll();
    const qsizetype table = bytes.indexOf(QByteArray("\xFF\xDB", 2));
    // The marker, its two bytes of length, the precision and table number.
    return table < 0 || table + 5 >= bytes.size() ? -1 : int(quint8(bytes[table + 5]));
}

// A preset's numbers are the run's, however large: a fit to 2500 writes
// 2500-pixel pictures at the encoder's best for a quality past 100, and a
// percent too large to make a picture fails that file.
TEST_F(BatchWindowTest, APresetsNumbersAreUsedAsTheyAre) {
    const struct {
        QVariantMap preset;
        const char* title;
        const char* message;
        QSize written;
        int quantiser;
    } cases[] = {
        {preset("Large", 1, 2500, 150), "Scale to 2500 Pixels at 150% Quality", "", QSize(2500, 96),
         1},
        {preset("Huge", 0, 999999, 85), "Scale to 999999% at 85% Quality", "Failed to write file",
         QSize(), -1},
    };
    // Longer than 2500, so a fit to 2500 shrinks it; thin, so it is quick.
    const QString source = writePicture("in/a.jpg", {2600, 100});
    for (const auto& c : cases) {
        QFile::remove(output("a.jpg"));
        storePresets({c.preset});
        batchProc* window = openWindow();
        EXPECT_EQ(window->windowTitle(), c.title);
        dropFiles(window, {source});
        window->events.ChooseFolder = [this] { return mDir.file("out"); };
        const qsizetype before = messages.size();
        QTest::mouseClick(window->PBProcess, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return messages.size() > before; }, 20000)) << c.title;
        EXPECT_EQ(messageOf(window, 0), c.message) << c.title;
        EXPECT_EQ(sizeOf(output("a.jpg")), c.written) << c.title;
        EXPECT_EQ(firstQuantiser(output("a.jpg")), c.quantiser) << c.title;
        window->close();
    }
}

// A fresh install has no preset: with a row listed Process is enabled at
// once, and a run converts with the application's current mode, scale and
// quality (a first start: 100 % at quality 85), read for each file, so what
// the size sheet set since applies too.
TEST_F(BatchWindowTest, AFreshInstallProcessesWithTheCurrentSettings) {
    App::instance().Event_Open(mDir.file("first-start.plist"));
    batchProc* window = openWindow();
    EXPECT_EQ(window->windowTitle(), "Batch Process");
    EXPECT_EQ(window->PresetsMenu->count(), 2); // the empty row and "Edit List"
    EXPECT_FALSE(window->PBProcess->isEnabled());
    dropFiles(window, {writePicture("in/a.jpg", {300, 200})});
    EXPECT_TRUE(window->PBProcess->isEnabled());
    window->events.ChooseFolder = [this] { return mDir.file("out"); };
    QTest::mouseClick(window->PBProcess, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return messages.size() == 1; }, 20000));
    EXPECT_EQ(messages.back(), BatchRules::summaryText(1, 0));
    EXPECT_EQ(sizeOf(output("a.jpg")), QSize(300, 200));
    EXPECT_EQ(firstQuantiser(output("a.jpg")), 5);
    EXPECT_TRUE(window->PBProcess->isEnabled());

    App& app = App::instance();
    app.mode = 1;
    app.set_scale(50);
    app.quality = 40;
    window->CBOverwrite->setChecked(true);
    QTest::mouseClick(window->PBProcess, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return messages.size() == 2; }, 20000));
    EXPECT_EQ(messages.back(), BatchRules::summaryText(1, 0));
    EXPECT_EQ(sizeOf(output("a.jpg")), QSize(50, 33));
    EXPECT_EQ(firstQuantiser(output("a.jpg")), 20);
}

TEST_F(BatchWindowTest, DroppedFilesAndFoldersAreListedWithTheFileInTheTag) {
    storePresets({preset("Web", 1, 640, 85)});
    batchProc* window = openWindow();
    const QString a = writePicture("in/drop/a.jpg");
    writePicture("in/drop/sub/b.png");
    writeFile("in/drop/notes.txt", "text");
    writePicture("in/drop/.hidden.jpg");
    writePicture("in/drop/.hid/c.jpg");
    // Names are shown as they are, never as markup.
    const QString marked = writePicture("in/<b>bold<i>.jpg");
    // A name whose bytes are not UTF-8 shows U+FFFD but keeps its bytes.
    const QByteArray latin1 = mDir.writeNative(
        "in/caf\xe9.png", picturefixtures::qtEncoded(testsupport::patternImage(8, 6), "png"));
    ASSERT_FALSE(latin1.isEmpty());

    const auto drag = filesDrag({bytes(mDir.file("in/drop")), bytes(a), bytes(marked), latin1});
    ASSERT_TRUE(dragAndDrop(window, drag.get()));
    // The folder depth first, then the same file again, then the others.
    EXPECT_EQ(names(window), (QStringList{"a.jpg", "notes.txt", "b.png", "a.jpg", "<b>bold<i>.jpg",
                                          QString::fromUtf8("caf\uFFFD.png")}));
    EXPECT_EQ(BatchGrid::fileOfTag(window->LBFiles->RowTag(0)), FolderItem(a));
    EXPECT_EQ(BatchGrid::fileOfTag(window->LBFiles->RowTag(5)).nativePath(), latin1);
    EXPECT_EQ(messageOf(window, 0), "<none>");
    EXPECT_TRUE(window->LBFiles->RowPicture(0).isNull());
    EXPECT_TRUE(window->PBProcess->isEnabled());
    // Each row's help tag is its file's folder, so two of one name are told apart;
    // the pointer over a row shows it.
    const QStringList folders{mDir.file("in/drop"), mDir.file("in/drop"), mDir.file("in/drop/sub"),
                              mDir.file("in/drop"), mDir.file("in"),      mDir.file("in")};
    for (i64 r = 0; r < 6; ++r)
        EXPECT_EQ(window->LBFiles->CellHelpTag(r, 0), folders[int(r)]) << r;
    for (const i64 r : {i64(2), i64(4)}) {
        QWidget* g = window->LBFiles;
        const QPointF p(rowPoint(window, r));
        QMouseEvent move(QEvent::MouseMove, p, g->mapToGlobal(p), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(g, &move);
        settleGrid(window);
        EXPECT_EQ(g->toolTip(), folders[int(r)]) << r;
    }
    // QTemporaryDir cannot remove a name it cannot spell.
    ::unlink(latin1.constData());
}

TEST_F(BatchWindowTest, DragsWithoutFilesListNothing) {
    storePresets({preset("Web", 1, 640, 85)});
    batchProc* window = openWindow();
    QMimeData picture;
    picture.setImageData(testsupport::patternImage(8, 8));
    QMimeData web;
    web.setUrls({QUrl("https://example.org/a.jpg")});
    QMimeData text;
    text.setText(mDir.file("in/a.jpg"));
    for (const QMimeData* data : {&picture, &web, &text}) {
        EXPECT_FALSE(dragAndDrop(window, data)) << data->formats().join(",").toStdString();
        // Handed on anyway (as a drop the grid did not announce), it adds nothing.
        window->LBFiles_DropObject(data, Qt::CopyAction);
    }
    EXPECT_EQ(window->LBFiles->ListCount(), 0);
    EXPECT_FALSE(window->PBProcess->isEnabled());
}

TEST_F(BatchWindowTest, RunEndToEndMarksTheRowsAndShowsTheSummaryBox) {
    storePresets({preset("Web", 1, 640, 85)});
    batchProc* window = openWindow(true);
    writePicture("in/drop/a.jpg", {1000, 500});
    writePicture("in/drop/sub/b.png", {40, 30});
    writeFile("in/drop/notes.txt", "text");
    const QString gif = writePicture("in/b.gif", {30, 20});
    ASSERT_TRUE(dragAndDrop(window, filesDrag({bytes(mDir.file("in/drop")), bytes(gif)}).get()));
    ASSERT_EQ(names(window), (QStringList{"a.jpg", "notes.txt", "b.png", "b.gif"}));

    window->events.ChooseFolder = [this] { return mDir.file("out"); };
    QString boxText;
    whenModal<QMessageBox>([&](QMessageBox* box) {
        boxText = box->text();
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        box->button(QMessageBox::Ok)->click();
    });
    QTest::mouseClick(window->PBProcess, Qt::LeftButton);
    EXPECT_EQ(window->STDestination->text(), "Destination: out");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxText.isEmpty(); }, testsupport::kHangGuardMs));
    // The box shows the two lines of the summary.
    EXPECT_EQ(boxText, "2 files processed successfully. \n2 files failed to be read.");
    EXPECT_EQ(window->PBCancel->text(), "Done");
    EXPECT_TRUE(window->PBProcess->isEnabled());
    EXPECT_TRUE(window->PBClear->isEnabled());

    struct Expected {
        const char* message;
        bool good;
    };
    // b.png is written as b.jpg first, so b.gif finds its output taken.
    const Expected expected[] = {{"", true},
                                 {"Image file not read", false},
                                 {"", true},
                                 {"Could not overwrite file", false}};
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(messageOf(window, r), expected[r].message) << r;
        EXPECT_EQ(window->LBFiles->RowPicture(r), expected[r].good ? window->gok : window->gbad)
            << r;
    }
    EXPECT_EQ(sizeOf(output("a.jpg")), QSize(640, 320));
    EXPECT_EQ(sizeOf(output("b.jpg")), QSize(40, 30));
}

// Cancel (the button, or Escape on the list) stops the run after the files
// being written and returns the window to its idle state: "Done", Process and
// Clear List enabled, no summary, and the rows not reached keep the marks of
// the run before.
TEST_F(BatchWindowTest, CancelReturnsTheWindowToItsIdleState) {
    storePresets({preset("Web", 1, 640, 85)});
    batchProc* window = openWindow();
    QStringList paths;
    for (int i = 0; i < 30; ++i) {
        paths << writePicture(QString("in/%1.png").arg(i, 2, 10, QChar('0')), {24, 16});
        writeFile(QString("out/%1.jpg").arg(i, 2, 10, QChar('0')), "old");
    }
    dropFiles(window, paths);
    window->DestinationFolder = FolderItem(mDir.file("out"));
    // A first run refuses every existing output.
    window->PBProcess_Action();
    ASSERT_TRUE(QTest::qWaitFor([&] { return messages.size() == 1; }, testsupport::kHangGuardMs));
    EXPECT_EQ(window->bad(), 30);

    // The reading of every file from 05 on waits for the test, so 05 is with
    // the worker when the run is stopped.
    struct Stop {
        const char* how;
        std::function<void()> act;
    };
    const Stop stops[] = {
        {"button", [&] { QTest::mouseClick(window->PBCancel, Qt::LeftButton); }},
        {"Escape", [&] { key(window, Qt::Key_Escape); }},
    };
    for (const Stop& stop : stops) {
        SCOPED_TRACE(stop.how);
        window->CBOverwrite->setChecked(true);
        window->LBFiles->setFocus(Qt::OtherFocusReason);
        gate.emplace([&](const FolderItem& file) { return file.name() >= "05.png"; });
        QTest::mouseClick(window->PBProcess, Qt::LeftButton);
        ASSERT_EQ(window->PBCancel->text(), "Cancel");
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->good() == 5 && gate->held() == 1; },
                                    testsupport::kHangGuardMs));
        stop.act();
        EXPECT_TRUE(window->Thread1->Running()); // until 05 is in
        gate->open();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window->Thread1->Running(); },
                                    testsupport::kHangGuardMs));
        settle();
        EXPECT_EQ(messages.size(), 1); // no summary
        EXPECT_EQ(window->PBCancel->text(), "Done");
        EXPECT_TRUE(window->PBProcess->isEnabled());
        EXPECT_TRUE(window->PBClear->isEnabled());
        // The rows reached are green, the others keep the first run's refusal.
        i64 green = 0;
        for (i64 r = 0; r < 30; ++r) {
            const bool good = window->LBFiles->RowPicture(r) == window->gok;
            green += good;
            EXPECT_EQ(messageOf(window, r), good ? "" : kExists) << r;
            if (!good) {
                EXPECT_EQ(window->LBFiles->RowPicture(r), window->gbad) << r;
            }
        }
        EXPECT_EQ(green, window->good());
        EXPECT_EQ(green, 6);
        // The next run starts afresh: the first one's outputs were still there.
        gate.reset();
        window->CBOverwrite->setChecked(false);
        window->PBProcess_Action();
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return messages.size() == 2; }, testsupport::kHangGuardMs));
        EXPECT_EQ(window->bad(), 30);
        messages.removeLast();
    }
    // "Done" closes the window.
    QPointer<batchProc> alive(window);
    QTest::mouseClick(window->PBCancel, Qt::LeftButton);
    settle();
    EXPECT_TRUE(alive.isNull());
}

// Closing the window during a run waits for no file: the file being written
// is finished whole, no further file is started, no summary comes.
TEST_F(BatchWindowTest, ClosingTheWindowDuringARunCancelsIt) {
    storePresets({preset("Web", 1, 640, 85)});
    batchProc* window = openWindow();
    QStringList paths;
    for (int i = 0; i < 30; ++i)
        paths << writePicture(QString("in/%1.png").arg(i, 2, 10, QChar('0')), {24, 16});
    dropFiles(window, paths);
    window->DestinationFolder = FolderItem(mDir.file("out"));
    gate.emplace([&](const FolderItem& file) { return file.name() >= "02.png"; });
    window->PBProcess_Action();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->good() == 2 && gate->held() == 1; },
                                testsupport::kHangGuardMs));
    QPointer<batchProc> alive(window);
    window->close();
    settle();
    EXPECT_TRUE(alive.isNull());
    gate->open();
    ASSERT_TRUE(imvaro::Workers::waitUntilNoneRuns(testsupport::kHangGuard));
    settle();
    EXPECT_TRUE(messages.isEmpty());
    for (int i = 0; i < 30; ++i) {
        const QString out = output(QString("%1.jpg").arg(i, 2, 10, QChar('0')));
        if (i < 3)
            EXPECT_EQ(sizeOf(out), QSize(24, 16)) << i;
        else
            EXPECT_FALSE(QFileInfo::exists(out)) << i;
    }
}

TEST_F(BatchWindowTest, CancelledFolderDialogAndClearingTheList) {
    storePresets({preset("Web", 1, 640, 85)});
    batchProc* window = openWindow();
    dropFiles(window, {writePicture("in/a.jpg")});
    window->events.ChooseFolder = [] { return QString(); };
    window->PBProcess_Action();
    // The processing state, without a worker.
    EXPECT_EQ(window->PBCancel->text(), "Cancel");
    EXPECT_FALSE(window->PBProcess->isEnabled());
    EXPECT_FALSE(window->Thread1->Running());
    EXPECT_EQ(window->STDestination->text(), "Destination: None Selected");
    // A preset applied changes no button.
    window->PresetsMenu_RefreshNeeded(preset("Half", 0, 50, 70));
    EXPECT_EQ(window->windowTitle(), "Scale to 50% at 70% Quality");
    EXPECT_FALSE(window->PBProcess->isEnabled());
    EXPECT_EQ(window->PBCancel->text(), "Cancel");
    // A drop enables Process again; Clear List empties the list and leaves it on.
    dropFiles(window, {writePicture("in/b.jpg")});
    EXPECT_TRUE(window->PBProcess->isEnabled());
    window->PBClear_Action();
    EXPECT_EQ(window->LBFiles->ListCount(), 0);
    EXPECT_TRUE(window->PBProcess->isEnabled());
    // Process on the empty list starts no run and shows no summary: the
    // processing state, as with a cancelled folder dialog.
    window->events.ChooseFolder = [this] { return mDir.file("out"); };
    window->PBProcess_Action();
    EXPECT_FALSE(window->Thread1->Running());
    EXPECT_EQ(window->PBCancel->text(), "Cancel");
    EXPECT_FALSE(window->PBProcess->isEnabled());
    settle();
    EXPECT_TRUE(messages.isEmpty());
    // A destination folder's name is plain text too.
    ASSERT_TRUE(QDir().mkpath(mDir.file("<i>x<b>")));
    window->events.ChooseFolder = [this] { return mDir.file("<i>x<b>"); };
    window->PBSelect_Action();
    EXPECT_EQ(window->STDestination->text(), "Destination: <i>x<b>");
    EXPECT_EQ(window->STDestination->textFormat(), Qt::PlainText);
    // "Cancel" with no run closes the window.
    QPointer<batchProc> alive(window);
    window->PBCancel_Action();
    settle();
    EXPECT_TRUE(alive.isNull());
}

TEST_F(BatchWindowTest, ClicksSelectRowsAndBackspaceRemovesThem) {
    storePresets({preset("Web", 1, 640, 85)});
    batchProc* window = openWindow();
    QStringList paths;
    for (int i = 0; i < 8; ++i)
        paths << writePicture(QString("in/%1.jpg").arg(i));
    dropFiles(window, paths);
    window->activateWindow();
    window->LBFiles->setFocus(Qt::OtherFocusReason);

    struct Click {
        i64 row;
        Qt::KeyboardModifiers mods;
        std::set<i64> selected;
    };
    const Click clicks[] = {
        {2, Qt::NoModifier, {2}},
        {5, Qt::ShiftModifier, {2, 3, 4, 5}},      // a range from the anchor
        {7, Qt::ControlModifier, {2, 3, 4, 5, 7}}, // one more
        {3, Qt::ControlModifier, {2, 4, 5, 7}},    // one less
        // Up to the top from the last row a press selected (a deselecting
        // press leaves the anchor where it was).
        {0, Qt::ShiftModifier, {0, 1, 2, 3, 4, 5, 6, 7}},
        {6, Qt::NoModifier, {6}}, // a plain click starts again
        {1, Qt::ShiftModifier, {1, 2, 3, 4, 5, 6}},
    };
    for (const Click& c : clicks) {
        clickRow(window, c.row, c.mods);
        EXPECT_EQ(selectedRows(window), c.selected) << "click on " << c.row;
    }

    // Backspace removes the selected rows and is never reported as handled.
    clickRow(window, 1);
    clickRow(window, 2, Qt::ShiftModifier);
    key(window, Qt::Key_Backspace);
    EXPECT_EQ(names(window), (QStringList{"0.jpg", "3.jpg", "4.jpg", "5.jpg", "6.jpg", "7.jpg"}));
    EXPECT_FALSE(window->LBFiles_KeyDown(QString(QChar(TamrinCanvas::kKeyBackspace))));
    EXPECT_TRUE(window->PBProcess->isEnabled());
    // Other keys remove nothing.
    window->LBFiles->SelectAll();
    key(window, Qt::Key_X, "x");
    EXPECT_EQ(window->LBFiles->ListCount(), 6);
    // Every row, through the edit menu's Select All bound to the grid.
    window->LBFiles->ClearSelections();
    EXPECT_TRUE(
        imvaro::MenuRouting::dispatch("EditSelectAll", std::vector<QObject*>{window->LBFiles}));
    EXPECT_EQ(window->LBFiles->SelCount(), 6);
    key(window, Qt::Key_Backspace);
    EXPECT_EQ(window->LBFiles->ListCount(), 0);
    EXPECT_TRUE(window->PBProcess->isEnabled()); // removing rows never turns it off
}

// The window's keys as a user presses them: Return presses Process while it
// is enabled, Escape the Cancel button (outside a run "Done" closes); Tab
// and Shift+Tab leave the list; forward Delete removes the selected rows as
// Backspace does. The window binds no menu command of its own: Edit >
// Delete and File > Close stay off. It has no maximise button.
TEST_F(BatchWindowTest, KeysOfTheWindow) {
    storePresets({preset("Web", 1, 640, 85)});
    batchProc* window = openWindow();
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(window->windowFlags() & Qt::WindowCloseButtonHint);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    window->LBFiles->setFocus(Qt::OtherFocusReason);

    // Return with Process disabled does nothing.
    key(window, Qt::Key_Return);
    EXPECT_FALSE(window->Thread1->Running());
    EXPECT_EQ(window->PBCancel->text(), "Done");

    QStringList paths;
    for (int i = 0; i < 6; ++i)
        paths << writePicture(QString("in/%1.jpg").arg(i));
    dropFiles(window, paths);
    const QList<QAction*> actions = window->menuBar()->findChildren<QAction*>();
    const auto action = [&](const char* name) -> QAction* {
        for (QAction* a : actions)
            if (a->objectName() == QLatin1String(name)) return a;
        return nullptr;
    };
    QAction* editDelete = action("EditClear");
    QAction* fileClose = action("FileClose");
    ASSERT_TRUE(editDelete && fileClose);
    const auto refreshed = [&](QAction* a) {
        QTest::qWait(0);
        return a->isEnabled();
    };
    EXPECT_FALSE(refreshed(editDelete));
    EXPECT_FALSE(refreshed(fileClose));

    // Tab leaves the list for Select, Shift+Tab comes back to it.
    window->LBFiles->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(window->LBFiles, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), window->PBSelect);
    QTest::keyClick(window->PBSelect, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), window->LBFiles);
    QTest::keyClick(window->LBFiles, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_NE(QApplication::focusWidget(), window->LBFiles);
    window->LBFiles->setFocus(Qt::OtherFocusReason);

    // Forward Delete removes the selected rows; Edit > Delete stays off with
    // a selection too.
    clickRow(window, 1);
    clickRow(window, 2, Qt::ShiftModifier);
    key(window, Qt::Key_Delete);
    EXPECT_EQ(names(window), (QStringList{"0.jpg", "3.jpg", "4.jpg", "5.jpg"}));
    clickRow(window, 0);
    settleGrid(window);
    EXPECT_FALSE(refreshed(editDelete));
    key(window, Qt::Key_Delete);
    EXPECT_EQ(names(window), (QStringList{"3.jpg", "4.jpg", "5.jpg"}));

    // Return on the list presses Process; Escape stops the run it started.
    window->DestinationFolder = FolderItem(mDir.file("out"));
    gate.emplace([](const FolderItem&) { return true; });
    dropFiles(window, {writePicture("in/held.png"), writePicture("in/after.jpg"),
                       writePicture("in/last.jpg")});
    clickRow(window, 3);
    window->LBFiles->setFocus(Qt::OtherFocusReason);
    settleGrid(window);
    EXPECT_TRUE(window->PBProcess->isEnabled());
    key(window, Qt::Key_Return);
    EXPECT_TRUE(window->Thread1->Running());
    EXPECT_EQ(window->PBCancel->text(), "Cancel");
    ASSERT_TRUE(QTest::qWaitFor([&] { return gate->held() == 1; }, testsupport::kHangGuardMs));
    // Escape from a control other than the list reaches the window too.
    window->CBOverwrite->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(window->CBOverwrite, Qt::Key_Escape);
    gate->open();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !window->Thread1->Running(); }, testsupport::kHangGuardMs));
    EXPECT_EQ(window->PBCancel->text(), "Done");
    EXPECT_EQ(window->good(), 4); // the rows before the held one, and it
    EXPECT_TRUE(window->LBFiles->RowPicture(4).isNull());
    EXPECT_TRUE(messages.isEmpty());

    // Ctrl+W and File > Close leave the window open: no handler of its own.
    QPointer<batchProc> alive(window);
    QTest::keyClick(window->LBFiles, Qt::Key_W, Qt::ControlModifier);
    settle();
    EXPECT_FALSE(alive.isNull());
    EXPECT_FALSE(imvaro::MenuRouting::dispatch("FileClose", window));
    settle();
    EXPECT_FALSE(alive.isNull());
}

// Copy, Cut, Paste and Select All reach the grid through the window's menu
// routing, on the grid and on its editor's fields (before their own commands).
TEST_F(BatchWindowTest, TheEditMenuReachesTheGridAndItsEditor) {
    batchProc* window = openWindow();
    dropFiles(window, {writePicture("in/a.jpg"), writePicture("in/b.jpg")});
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    window->LBFiles->ClearSelections();
    window->LBFiles->set_Selected(1, true);
    EXPECT_TRUE(imvaro::MenuRouting::dispatch("EditCopy", std::vector<QObject*>{window->LBFiles}));
    EXPECT_NE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    ASSERT_TRUE(window->LBFiles->Edit);
    for (QObject* field : {static_cast<QObject*>(window->LBFiles->Edit->TextField1()),
                           static_cast<QObject*>(window->LBFiles->Edit->TextArea1())}) {
        const imvaro::MenuHandlerTable* table = imvaro::MenuHandlerTable::find(field);
        ASSERT_TRUE(table);
        for (const char* name : {"EditCopy", "EditCut", "EditPaste", "EditSelectAll"})
            EXPECT_TRUE(table->handler(QString::fromLatin1(name))) << name;
    }
}

// The Edit menu opened from the menu bar and closed with Escape leaves the
// keyboard focus where it was: on the list, so Delete removes the selected
// rows. The bar kept it (its keyboard mode) and Delete did nothing.
TEST_F(BatchWindowTest, EscapeFromTheEditMenuGivesTheFocusBack) {
    batchProc* window = openWindow();
    dropFiles(window, {writePicture("in/a.jpg"), writePicture("in/b.jpg")});
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    window->LBFiles->setFocus(Qt::OtherFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), window->LBFiles);
    window->LBFiles->ClearSelections();
    window->LBFiles->set_Selected(0, true);
    QMenuBar* bar = window->menuBar();
    QMenu* edit = bar->findChild<QMenu*>(QStringLiteral("EditMenu"));
    ASSERT_TRUE(edit);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        QTest::mouseClick(bar, Qt::LeftButton, {},
                          bar->actionGeometry(edit->menuAction()).center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return edit->isVisible(); }, 5000));
        QTest::keyClick(edit, Qt::Key_Escape);
        settle();
        EXPECT_FALSE(edit->isVisible());
        // The window's focus: the offscreen platform hands the activation
        // back to no window after a popup, a window manager to this one.
        EXPECT_EQ(window->focusWidget(), window->LBFiles);
        EXPECT_FALSE(bar->hasFocus());
    }
    // Delete goes where the window's keys go.
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QCoreApplication::sendEvent(window->focusWidget(), &down);
    settleGrid(window);
    EXPECT_EQ(names(window), QStringList{"b.jpg"});
}

// The message as the grid draws it: red, right-aligned 10 points before the
// right edge of the text area, lightened where the list is dark; a row
// without a message shows only its name.
TEST_F(BatchWindowTest, TheMessageIsDrawnAtTheRightOfItsRow) {
    batchProc* window = openWindow();
    dropFiles(window, {writePicture("in/a.jpg"), writePicture("in/b.jpg")});
    window->LBFiles->set_CellTag(0, 0, "Failed to write file");
    window->LBFiles->set_CellTag(1, 0, "");
    for (const bool dark : {false, true}) {
        useListPalette(window, dark);
        const QImage shot = window->LBFiles->grab().toImage();
        // The reddest column of each row's band.
        const auto reddest = [&](i64 row) {
            const auto r = window->LBFiles->ViewRectFromCell(row, 0);
            int right = -1;
            for (int y = int(r.Top); y < int(r.Top + r.Height); ++y)
                for (int x = 0; x < shot.width(); ++x) {
                    const QColor c = shot.pixelColor(x, y);
                    if (c.red() > 120 && c.red() > 2 * c.green() + 20 &&
                        c.red() > 2 * c.blue() + 20)
                        right = std::max(right, x);
                }
            return right;
        };
        const auto cell = window->LBFiles->ViewRectFromCell(0, 0);
        const int right = reddest(0);
        ASSERT_GE(right, 0) << "dark " << dark;
        // Padding 5 on the text area's right, then the 10 points.
        const int edge = int(cell.Left + cell.Width - 5 - 10);
        // The last letter's side bearing and anti-aliasing take a pixel or three.
        EXPECT_LE(right, edge) << "dark " << dark;
        EXPECT_GE(right, edge - 4) << "dark " << dark;
        EXPECT_EQ(reddest(1), -1) << "dark " << dark;
        if (dark) {
            // Lightened on the dark list: some of its pixels are far above #AA.
            int brightest = 0;
            for (int y = int(cell.Top); y < int(cell.Top + cell.Height); ++y)
                for (int x = 0; x < shot.width(); ++x)
                    if (const QColor c = shot.pixelColor(x, y); c.red() > 2 * c.green() + 20)
                        brightest = std::max(brightest, c.red());
            EXPECT_GT(brightest, 0xD0);
        }
    }
}

// A name too long for the room left of its message is cut with "…" before
// the message's left edge; drawn whole it ran on under the red message. On a
// light and on a dark list, with the mark before the name.
TEST_F(BatchWindowTest, ALongNameIsCutBeforeTheMessage) {
    batchProc* window = openWindow();
    const QString longName =
        QStringLiteral("Holiday_in_the_mountains_with_the_whole_family_2026_IMG_0001.jpg");
    dropFiles(window, {writePicture("in/" + longName), writePicture("in/b.jpg")});
    window->LBFiles->set_CellTag(0, 0, kExists);
    window->LBFiles->set_RowPicture(0, window->gbad);
    window->LBFiles->set_CellTag(1, 0, kExists);
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        useListPalette(window, dark);
        const QImage shot = window->LBFiles->grab().toImage();
        const double dpr = shot.devicePixelRatio();
        // Per row: the leftmost red column (the message's left edge) and the
        // rightmost column of grey ink (the name), right of the mark.
        const auto inkOf = [&](i64 row) {
            const auto r = window->LBFiles->ViewRectFromCell(row, 0);
            const int top = int(double(r.Top + 2) * dpr);
            const int bottom = int(double(r.Top + r.Height - 2) * dpr);
            const QColor base = shot.pixelColor(int(double(r.Left + r.Width - 3) * dpr), top);
            int redLeft = shot.width();
            int greyRight = -1;
            const int from = int(double(r.Left + 20) * dpr);
            const int to = int(double(r.Left + r.Width - 4) * dpr);
            for (int y = top; y < bottom; ++y)
                for (int x = from; x < to; ++x) {
                    const QColor c = shot.pixelColor(x, y);
                    if (c.red() > c.green() + 40 && c.red() > c.blue() + 40)
                        redLeft = std::min(redLeft, x);
                    else if (std::abs(c.red() - c.green()) < 20 &&
                             std::abs(c.red() - c.blue()) < 20 &&
                             std::abs(c.lightness() - base.lightness()) > 80)
                        greyRight = std::max(greyRight, x);
                }
            return std::pair{redLeft, greyRight};
        };
        const auto [messageLeft, nameRight] = inkOf(0);
        ASSERT_LT(messageLeft, shot.width());
        ASSERT_GE(nameRight, 0);
        EXPECT_LT(nameRight, messageLeft);
        // Cut near the message, not far before it: the "…" ends in the gap.
        EXPECT_GT(double(nameRight), double(messageLeft) - 3 * BatchRules::kNameMessageGap * dpr);
        // A short name is the grid's own, drawn whole and far from its message.
        const auto [shortMessage, shortName] = inkOf(1);
        EXPECT_LT(shortName, shortMessage - int(40 * dpr));
    }
}

// The green mark and the name keep their gap of 3 points, at the scale the
// test runs at (QT_SCALE_FACTOR=2 shows it at scale 2 too).
TEST_F(BatchWindowTest, TheMarkKeepsItsGapToTheName) {
    batchProc* window = openWindow();
    dropFiles(window, {writePicture("in/Wide.jpg")});
    window->LBFiles->set_RowPicture(0, window->gok);
    window->LBFiles->Redraw();
    settleGrid(window);
    const QImage shot = window->LBFiles->grab().toImage();
    const double dpr = shot.devicePixelRatio();
    const auto r = window->LBFiles->ViewRectFromCell(0, 0);
    int markRight = -1;
    int textLeft = shot.width();
    for (int y = int(double(r.Top) * dpr); y < int(double(r.Top + r.Height) * dpr); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            if (c.green() > c.red() + 40) markRight = std::max(markRight, x); // any green
        }
    ASSERT_GE(markRight, 0);
    // The list's own colour, just right of the mark at the row's top.
    const QColor base = shot.pixelColor(markRight + 1, int(double(r.Top + 2) * dpr));
    // Inside the row, clear of the list's frame.
    for (int y = int(double(r.Top + 2) * dpr); y < int(double(r.Top + r.Height - 2) * dpr); ++y)
        for (int x = markRight + 1; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            const bool grey = std::max({c.red(), c.green(), c.blue()}) -
                                  std::min({c.red(), c.green(), c.blue()}) <
                              30;
            if (grey && std::abs(c.lightness() - base.lightness()) > 60) {
                textLeft = std::min(textLeft, x);
                break;
            }
        }
    ASSERT_LT(textLeft, shot.width());
    EXPECT_GE(textLeft - markRight - 1, BatchRules::statusMarkGap(dpr))
        << "mark ends " << markRight << ", name starts " << textLeft;
}

TEST_F(BatchWindowTest, ButtonGroupStaysCentred) {
    batchProc* window = openWindow();
    // At its design place until the first resize (38 centred at the design
    // width).
    if (imvaro::DesignScale::lineFactor(window->fontMetrics()) == 1 &&
        window->centralWidget()->width() == batchProc::kWidth) {
        EXPECT_EQ(window->Canvas1->x(), 39);
    }
    window->resize(500, window->height());
    settle();
    ASSERT_EQ(window->centralWidget()->width(), 500);
    EXPECT_EQ(window->Canvas1->x(), 106);
    EXPECT_EQ(window->PBProcess->parentWidget(), window->Canvas1);
}

} // namespace
