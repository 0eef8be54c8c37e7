// The loaders and Export All on their threads, also run under
// ThreadSanitizer: a folder loaded through the sheet, the progress text
// while files keep arriving, the stop key, drops of pictures and of folders
// during a pass, the user clicking and removing entries while entries
// arrive, and closing a window whose loader or export is busy. Pictures stay tiny and wider than
// tall: smooth- scaling large ones, or drawing a list picture more than about 90 lines high, makes
// Qt start its own image threads, which TSan cannot see into. For the same reason the editors and
// the status sheet are never painted.
#include "app/editor/EditorControls.h"
#include "app/shell/statuswindow.h"
#include "tests/app/editor/editor_fixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

namespace {

using imvaro::FolderItem;

// Holds a loader inside one of its files until the test opens it, so that a
// test knows the pass is running at that point.
class Gate {
public:
    // Makes entries as the loader does, but waits inside the nth file
    // (counting from 1) until open() is called.
    EditorIntake::EntryMaker holdingAt(int n) {
        return [this, n](const FolderItem& file) {
            if (++mCalls == n) {
                std::unique_lock guard(mLock);
                mHeld = true;
                mOpened.wait(guard, [this] { return mOpen; });
            }
            return EditorIntake::entryForFile(file);
        };
    }
    bool held() {
        std::lock_guard guard(mLock);
        return mHeld;
    }
    void open() {
        {
            std::lock_guard guard(mLock);
            mOpen = true;
        }
        mOpened.notify_all();
    }
    int calls() const { return mCalls.load(); }
    ~Gate() { open(); }

private:
    std::mutex mLock;
    std::condition_variable mOpened;
    bool mHeld = false; // guarded by mLock
    bool mOpen = false; // guarded by mLock
    std::atomic<int> mCalls{0};
};

class EditorThreadsTest : public EditorTest {
protected:
    Editor* hiddenEditor() {
        auto* editor = new Editor;
        editor->hide();
        return editor;
    }

    // The status sheet the next pass shows: open, so that posted values
    // reach it, but never painted.
    static void quietSheet() {
        statuswindow* sheet = statuswindow::instance();
        sheet->setAttribute(Qt::WA_DontShowOnScreen);
        sheet->setUpdatesEnabled(false);
    }

    QString folderOf(int count, const QString& name = "many") const {
        for (int i = 0; i < count; ++i)
            writePicture(QString("%1/f%2.png").arg(name).arg(i, 3, 10, QLatin1Char('0')), {8, 6});
        return mDir.file(name);
    }

    // Starts Load Folder on the folder with the gate holding its nth file;
    // the test waits for gate.held() itself.
    static void loadFolderHeldAt(Editor* editor, const QString& folder, Gate& gate, int n) {
        editor->events.ChooseFolder = [folder] { return folder; };
        editor->intake()->makeEntry = gate.holdingAt(n);
        quietSheet();
        editor->FileLoadFolder_Action();
    }

    static bool waitUntilLoaded(Editor* editor, int timeoutMs = testsupport::kHangGuardMs) {
        return QTest::qWaitFor([editor] { return !editor->loading(); }, timeoutMs);
    }

    static void setStopKey(QWidget* target, bool down) {
        QKeyEvent key(down ? QEvent::KeyPress : QEvent::KeyRelease, Qt::Key_Period,
                      Qt::ControlModifier, QStringLiteral("."));
        QCoreApplication::sendEvent(target, &key);
    }

    // The last text seen is "Loading k of total" with k at most total. (The
    // very last value can land just after the pass has closed the sheet, and
    // is then dropped with it, so k may stop short of total here.)
    static void expectLastProgress(const QStringList& texts, int total) {
        ASSERT_FALSE(texts.isEmpty());
        static const QRegularExpression progress("^Loading (\\d+) of (\\d+)$");
        const QRegularExpressionMatch m = progress.match(texts.back());
        ASSERT_TRUE(m.hasMatch()) << texts.back().toStdString();
        EXPECT_EQ(m.captured(2).toInt(), total) << texts.back().toStdString();
        EXPECT_LE(m.captured(1).toInt(), total) << texts.back().toStdString();
    }

    // Every "Loading k of n" the status text showed while the pass ran.
    static QStringList progressTexts(Editor* editor) {
        QStringList seen;
        QPointer<statuswindow> sheet = statuswindow::instance();
        QPointer<QLabel> text = sheet ? sheet->statusText() : nullptr;
        while (editor->loading()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            if (text && (seen.isEmpty() || seen.back() != text->text())) seen << text->text();
        }
        return seen;
    }
};

TEST_F(EditorThreadsTest, LoadFolderQueuesOnTheMainThreadAndLoadsInTheLoader) {
    writePicture("pick/a.jpg");
    mDir.write("pick/notes.txt", "text");
    writePicture("pick/sub/b.png");
    Editor* editor = hiddenEditor();
    editor->events.ChooseFolder = [this] { return mDir.file("pick"); };
    editor->ImageInvert_Action();
    quietSheet();
    EXPECT_TRUE(editor->FileLoadFolder_Action());
    expectLastProgress(progressTexts(editor), 3);
    ASSERT_EQ(editor->images.size(), 2u);
    EXPECT_EQ(editor->images[0]->name, "a");
    EXPECT_EQ(editor->images[1]->name, "b");
    EXPECT_EQ(editor->FileName, "a");
    EXPECT_EQ(editor->original.size(), QSize(16, 12));
    EXPECT_TRUE(editor->uncrop.isNull());
    EXPECT_TRUE(editor->loadingfile().empty());
    EXPECT_TRUE(QTest::qWaitFor([] { return !statuswindow::instance()->isVisible(); }, 2000));
}

TEST_F(EditorThreadsTest, LoadingCountNeverPassesWhatIsQueued) {
    Editor* editor = hiddenEditor();
    const QString first = folderOf(30, "first");
    const QString later = folderOf(5, "later");
    Gate gate;
    loadFolderHeldAt(editor, first, gate, 10);
    // More files arrive while the pass runs, as a drop or a document would.
    ASSERT_TRUE(QTest::qWaitFor([&gate] { return gate.held(); }, testsupport::kHangGuardMs));
    ASSERT_TRUE(editor->loading());
    editor->AddTofiles(FolderItem(later));
    gate.open();
    const QStringList texts = progressTexts(editor);
    ASSERT_FALSE(texts.isEmpty());
    static const QRegularExpression progress("^Loading (\\d+) of (\\d+)$");
    for (const QString& text : texts) {
        const QRegularExpressionMatch m = progress.match(text);
        if (!m.hasMatch()) continue;
        EXPECT_LE(m.captured(1).toInt(), m.captured(2).toInt()) << text.toStdString();
    }
    expectLastProgress(texts, 35);
    EXPECT_EQ(editor->images.size(), 35u);
}

TEST_F(EditorThreadsTest, StopKeyLeavesTheRestQueuedForTheNextPass) {
    Editor* editor = hiddenEditor();
    const QString folder = folderOf(10);
    editor->events.ChooseFolder = [folder] { return folder; };
    setStopKey(editor, true);
    quietSheet();
    editor->FileLoadFolder_Action();
    ASSERT_TRUE(waitUntilLoaded(editor));
    EXPECT_TRUE(editor->images.empty());
    EXPECT_EQ(editor->loadingfile().size(), 10u);
    setStopKey(editor, false);

    const QString chosen = writePicture("chosen.png", {8, 6});
    editor->events.ChooseFileToOpen = [chosen] { return chosen; };
    quietSheet();
    editor->FileOpen_Action();
    expectLastProgress(progressTexts(editor), 11);
    ASSERT_EQ(editor->images.size(), 11u);
    EXPECT_EQ(editor->images.back()->name, "chosen");
}

// Export All started while the list still loads shows over the loader's
// sheet; its Cancel stops the export alone, and every picture of the folder
// still reaches the list.
TEST_F(EditorThreadsTest, CancelOfExportAllLeavesTheLoadingToFinish) {
    testsupport::TempDir out;
    Editor* editor = hiddenEditor();
    const QString folder = folderOf(10);
    Gate gate;
    loadFolderHeldAt(editor, folder, gate, 3);
    ASSERT_TRUE(QTest::qWaitFor([&gate] { return gate.held(); }, testsupport::kHangGuardMs));
    ASSERT_TRUE(QTest::qWaitFor([editor] { return editor->images.size() == 2; },
                                testsupport::kHangGuardMs));

    // The export waits after its first picture until Cancel is pressed.
    std::atomic<bool> firstWritten{false};
    std::atomic<bool> cancelPressed{false};
    editor->events.ExportWritten = [&firstWritten, &cancelPressed](std::size_t) {
        firstWritten = true;
        const auto giveUp =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(testsupport::kHangGuardMs);
        while (!cancelPressed.load() && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    editor->events.ChooseFolder = [&out] { return out.path(); };
    App::instance().warnoverwrite = false;
    editor->saveall();
    ASSERT_TRUE(editor->exporting());
    ASSERT_TRUE(QTest::qWaitFor([&firstWritten] { return firstWritten.load(); },
                                testsupport::kHangGuardMs));
    statuswindow::instance()->CancelButton()->click();
    cancelPressed = true;
    ASSERT_TRUE(
        QTest::qWaitFor([editor] { return !editor->exporting(); }, testsupport::kHangGuardMs));
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files).size(), 1);

    gate.open();
    ASSERT_TRUE(waitUntilLoaded(editor));
    EXPECT_EQ(editor->images.size(), 10u);
    EXPECT_TRUE(editor->loadingfile().empty());
}

TEST_F(EditorThreadsTest, DroppedPicturesBecomeUntitledEntries) {
    Editor* editor = hiddenEditor();
    std::vector<QImage> pictures;
    for (int i = 1; i <= 3; ++i)
        pictures.push_back(testsupport::patternImage(10 * i + 20, 5));
    // A hidden item dropped directly is ignored.
    writePicture(".secret.png");
    quietSheet();
    editor->Event_DropObject({FolderItem(mDir.file(".secret.png"))}, pictures);
    ASSERT_TRUE(QTest::qWaitFor([editor] { return editor->images.size() == 3; },
                                testsupport::kHangGuardMs));
    ASSERT_TRUE(waitUntilLoaded(editor));
    for (const auto& entry : editor->images) {
        EXPECT_EQ(entry->name, "Untitled");
        EXPECT_TRUE(entry->file.isNull());
    }
    // The loader pass that follows makes the selected entry's picture current.
    EXPECT_EQ(editor->original.size(), QSize(30, 5));
    EXPECT_EQ(editor->droppedPictures.size(), 3u);
}

TEST_F(EditorThreadsTest, DropsDuringAPassAreLoadedOnceEach) {
    Editor* editor = hiddenEditor();
    const QString first = folderOf(25, "first");
    const QString dropped = folderOf(6, "dropped");
    editor->AddTofiles(FolderItem(first));
    editor->Thread1.Run();
    quietSheet();
    editor->Event_DropObject({FolderItem(dropped)}, {testsupport::patternImage(12, 4)});
    editor->Event_DropObject({FolderItem(dropped + "/f000.png")}, {});
    editor->Thread1.Run(); // already running: no second pass over the queue
    ASSERT_TRUE(QTest::qWaitFor([editor] { return editor->images.size() >= 33; },
                                testsupport::kHangGuardMs));
    ASSERT_TRUE(waitUntilLoaded(editor));
    EXPECT_EQ(editor->images.size(), 33u); // 25 + 6 + the picture + f000 dropped again
    std::set<PictureStuff::pictureItem*> distinct;
    for (const auto& entry : editor->images)
        distinct.insert(entry.get());
    EXPECT_EQ(distinct.size(), 33u);
}

TEST_F(EditorThreadsTest, TheUserClicksAndRemovesWhileEntriesArrive) {
    Editor* editor = hiddenEditor();
    const QString folder = folderOf(60);
    editor->AddTofiles(FolderItem(folder));
    editor->Thread1.Run();
    int removed = 0;
    int cleared = 0;
    int pasted = 0;
    int step = 0;
    QGuiApplication::clipboard()->setImage(testsupport::patternImage(12, 3));
    while (editor->loading()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        const int count = int(editor->images.size());
        switch (step++ % 8) {
        case 0:
            editor->imagelistCanvas_MouseDown(10, (step * 37) % 600);
            break;
        case 1:
            editor->Event_KeyDown(EditorLogic::kDownArrowKey);
            break;
        case 2:
            if (editor->namesEntry(editor->selected)) {
                editor->removeSelected();
                ++removed;
            }
            break;
        case 3:
            editor->ImageInvert_Action();
            break;
        case 4:
            editor->EditUndo_Action();
            break;
        case 5:
            if (step % 5 == 0 && count > 3) {
                cleared += count;
                editor->BevelButton1_Action();
            }
            break;
        case 6:
            editor->EditPaste_Action();
            ++pasted;
            break;
        default:
            editor->PerformUpdate();
            break;
        }
    }
    settle();
    // Every file was added once; what the user took away is gone.
    EXPECT_EQ(int(editor->images.size()) + removed + cleared, 60 + pasted);
    // An emptied list selects 0, as a new window does.
    EXPECT_TRUE(editor->selected <= 0 || editor->selected < std::int64_t(editor->images.size()));
    EXPECT_TRUE(editor->loadingfile().empty());
}

// Closing never waits for the loader: the window goes at once, and the pass,
// held inside a file meanwhile, finishes that file, posts nothing more and
// ends; the rest stays queued with the state it shared, which goes with it.
TEST_F(EditorThreadsTest, ClosingAWindowCancelsItsLoaderWithoutWaiting) {
    Editor* editor = hiddenEditor();
    editor->AddTofiles(FolderItem(folderOf(20)));
    const std::shared_ptr<EditorIntake::Shared> shared = editor->intake();
    Gate gate;
    shared->makeEntry = gate.holdingAt(5);
    std::atomic<bool> closed{false};
    std::atomic<int> postsAfterClose{0};
    shared->post = [&closed, &postsAfterClose](std::function<void()> work) {
        if (closed.load()) ++postsAfterClose;
        return imvaro::MainThread::post(std::move(work));
    };
    editor->Thread1.Run();
    ASSERT_TRUE(QTest::qWaitFor([&gate] { return gate.held(); }, testsupport::kHangGuardMs));
    QPointer<Editor> window = editor;
    closed = true;
    editor->close(); // returns while the loader is still held
    settle();
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(shared->loadingfile.running());

    gate.open();
    ASSERT_TRUE(
        QTest::qWaitFor([] { return imvaro::Workers::running() == 0; }, testsupport::kHangGuardMs));
    EXPECT_FALSE(shared->loadingfile.running());
    EXPECT_EQ(gate.calls(), 5) << "no file after the one in hand";
    EXPECT_EQ(shared->loadingfile.size(), 15u);
    EXPECT_EQ(postsAfterClose.load(), 0);
    settle();
}

} // namespace

namespace {

// Export All on its worker: every picture written, the window free meanwhile;
// a window closed during a run lets the run go, which then ends on its own.
TEST_F(EditorThreadsTest, ExportAllRunsOnAWorkerThatAClosingLetsGo) {
    testsupport::TempDir out;
    Editor* editor = hiddenEditor();
    addPictures(editor, 30, {8, 6});
    editor->events.ChooseFolder = [&out] { return out.path(); };
    QStringList messages;
    editor->events.ShowMessage = [&messages](const QString& m) { messages << m; };
    App::instance().warnoverwrite = false;
    quietSheet();
    editor->saveall();
    EXPECT_TRUE(editor->exporting());
    ASSERT_TRUE(
        QTest::qWaitFor([editor] { return !editor->exporting(); }, testsupport::kHangGuardMs));
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files).size(), 30);
    EXPECT_TRUE(messages.isEmpty());

    for (std::size_t i = 0; i < editor->images.size(); ++i)
        editor->images[i]->name = QString("n%1").arg(i);
    quietSheet();
    editor->saveall();
    QPointer<Editor> window = editor;
    editor->close();
    settle();
    EXPECT_TRUE(window.isNull());
    ASSERT_TRUE(
        QTest::qWaitFor([] { return imvaro::Workers::running() == 0; }, testsupport::kHangGuardMs));
    settle();
    EXPECT_LE(QDir(out.path()).entryList(QDir::Files).size(), 60);
}

} // namespace
