// Thread-safe control updates under real threads (also run under
// ThreadSanitizer): several workers posting at once end with each control
// showing its last value; CloseWindow returns once its own window is closed,
// at once for a window that is gone, and when the application quits; workers
// never create the status sheet; a load queue appended to while its worker
// finishes loses nothing.
#include "app/shell/LoadQueue.h"
#include "app/shell/MainThread.h"
#include "app/shell/ProgressBar.h"
#include "app/shell/ThreadSafeUIAccess.h"
#include "app/shell/statuswindow.h"
#include "tests/support/fixtures.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using ThreadSafeUIAccess::ControlRef;

namespace {

// Windows here are shown but never painted: painting runs Qt's own worker
// threads (its image conversions), whose locking ThreadSanitizer cannot see
// in the distribution's uninstrumented Qt, and proves nothing here.
void showOffScreen(QWidget& window) {
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.setUpdatesEnabled(false);
    window.show();
}

// Runs the main loop until the condition holds (checked on the main thread).
bool pumpUntil(const std::function<bool()>& done, int timeoutMs = testsupport::kHangGuardMs) {
    return QTest::qWaitFor(done, timeoutMs);
}

TEST(ThreadSafeThreads, SeveralWorkersPostingEndWithTheLastValues) {
    constexpr int kWorkers = 4;
    constexpr int kPosts = 400;
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    std::vector<ControlRef> fields, bars;
    std::vector<QLineEdit*> fieldWidgets;
    std::vector<imvaro::ProgressBar*> barWidgets;
    std::vector<int> changes(kWorkers, 0);
    for (int w = 0; w < kWorkers; ++w) {
        auto* field = new QLineEdit(&window);
        auto* bar = new imvaro::ProgressBar(&window);
        layout->addWidget(field);
        layout->addWidget(bar);
        QObject::connect(field, &QLineEdit::textChanged, [&changes, w] { ++changes[size_t(w)]; });
        fieldWidgets.push_back(field);
        barWidgets.push_back(bar);
        fields.emplace_back(field);
        bars.emplace_back(bar);
    }
    showOffScreen(window);

    std::atomic<int> finished{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w)
        workers.emplace_back([&, w] {
            for (int i = 1; i <= kPosts; ++i) {
                ThreadSafeUIAccess::SetControlValue(fields[size_t(w)],
                                                    QString("%1-%2").arg(w).arg(i));
                ThreadSafeUIAccess::SetControlValue(bars[size_t(w)], double(i) / kPosts);
            }
            ++finished;
        });
    ASSERT_TRUE(pumpUntil([&] { return finished == kWorkers; }));
    for (std::thread& t : workers)
        t.join();
    QCoreApplication::processEvents();
    for (int w = 0; w < kWorkers; ++w) {
        EXPECT_EQ(fieldWidgets[size_t(w)]->text(), QString("%1-%2").arg(w).arg(kPosts));
        EXPECT_EQ(barWidgets[size_t(w)]->Value(), 100);
        EXPECT_LE(changes[size_t(w)], kPosts);
        EXPECT_GE(changes[size_t(w)], 1);
    }
}

class ClosingWindow : public QWidget {
public:
    std::atomic<bool> closed{false};

protected:
    void closeEvent(QCloseEvent* event) override {
        closed = true;
        QWidget::closeEvent(event);
    }
};

TEST(ThreadSafeThreads, CloseWindowReturnsOnceItsOwnWindowIsClosed) {
    ClosingWindow first, second;
    showOffScreen(first);
    showOffScreen(second);
    const ControlRef refs[] = {ControlRef(&first), ControlRef(&second)};
    ClosingWindow* windows[] = {&first, &second};
    std::atomic<int> returned{0};
    std::atomic<bool> closedWhenReturned[2] = {false, false};
    std::vector<std::thread> workers;
    for (int w = 0; w < 2; ++w)
        workers.emplace_back([&, w] {
            ThreadSafeUIAccess::CloseWindow(refs[w]);
            closedWhenReturned[w] = windows[w]->closed.load();
            ++returned;
        });
    ASSERT_TRUE(pumpUntil([&] { return returned == 2; }));
    for (std::thread& t : workers)
        t.join();
    EXPECT_TRUE(closedWhenReturned[0]);
    EXPECT_TRUE(closedWhenReturned[1]);
    EXPECT_FALSE(first.isVisible());
    EXPECT_FALSE(second.isVisible());
}

TEST(ThreadSafeThreads, CloseWindowOfAWindowGoneMeanwhileReturns) {
    auto* window = new QWidget;
    showOffScreen(*window);
    const ControlRef ref(window);
    std::atomic<bool> returned{false};
    // The window is deleted before the main thread gets to the close.
    std::thread worker([&] {
        ThreadSafeUIAccess::CloseWindow(ref);
        returned = true;
    });
    delete window;
    ASSERT_TRUE(pumpUntil([&] { return returned.load(); }));
    worker.join();

    std::thread late([&] { ThreadSafeUIAccess::CloseWindow(ref); }); // gone already
    late.join();
}

TEST(ThreadSafeThreadsDeathTest, AWaitForTheMainThreadEndsWhenTheApplicationQuits) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            QWidget window;
            showOffScreen(window);
            const ControlRef ref(&window);
            std::atomic<bool> returned{false};
            // The main thread never gets back to its loop: it quits instead.
            std::thread worker([&] {
                ThreadSafeUIAccess::CloseWindow(ref);
                returned = true;
            });
            // The quit comes once the worker waits, never before it.
            const auto giveUp = std::chrono::steady_clock::now() + testsupport::kHangGuard;
            while (imvaro::MainThread::waitingCallers() == 0) {
                if (std::chrono::steady_clock::now() > giveUp) std::_Exit(2);
                std::this_thread::yield();
            }
            QMetaObject::invokeMethod(qApp, "aboutToQuit", Qt::DirectConnection);
            worker.join();
            std::_Exit(returned ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(ThreadSafeThreads, WorkersNeverCreateTheStatusWindow) {
    statuswindow* fromWorker = reinterpret_cast<statuswindow*>(1);
    std::thread worker([&] { fromWorker = statuswindow::instance(); });
    worker.join();
    EXPECT_EQ(fromWorker, nullptr);
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->inherits("statuswindow"));
}

TEST(ThreadSafeThreads, AnItemAppendedWhileTheWorkerFinishesIsNeverLost) {
    // The hand-over, step by step: an item appended while the worker runs is
    // that worker's; once it has found the queue empty it has stopped, and
    // the next append needs a new one.
    imvaro::LoadQueue<int> steps;
    EXPECT_FALSE(steps.claimWorker()); // nothing to do
    steps.append(1);
    EXPECT_TRUE(steps.claimWorker());
    EXPECT_EQ(steps.takeNext(), 1);
    steps.append(2);
    EXPECT_FALSE(steps.claimWorker()); // the running worker takes it
    EXPECT_EQ(steps.takeNext(), 2);
    EXPECT_EQ(steps.takeNext(), std::nullopt);
    EXPECT_FALSE(steps.running());
    steps.append(3);
    EXPECT_TRUE(steps.claimWorker());
    // A worker told to stop leaves the rest queued for the next one, in order.
    steps.append(4);
    EXPECT_EQ(steps.takeNext(true), std::nullopt);
    EXPECT_FALSE(steps.running());
    EXPECT_EQ(steps.items(), (std::vector<int>{3, 4}));
    // A pass that also does something at its end may start with nothing queued.
    imvaro::LoadQueue<int> idle;
    EXPECT_FALSE(idle.claimWorker());
    EXPECT_TRUE(idle.claimWorker(true));
    EXPECT_FALSE(idle.claimWorker(true)) << "one worker at a time";
    EXPECT_EQ(idle.takeNext(), std::nullopt);

    // The same under real threads.
    constexpr int kRounds = 2000;
    imvaro::LoadQueue<int> queue;
    std::mutex takenLock;
    std::vector<int> taken;
    std::vector<std::thread> workers;
    const auto startIfStopped = [&] {
        if (!queue.claimWorker()) return;
        workers.emplace_back([&] {
            while (std::optional<int> item = queue.takeNext()) {
                std::lock_guard guard(takenLock);
                taken.push_back(*item);
            }
        });
    };
    for (int i = 0; i < kRounds; ++i) {
        queue.append(i);
        startIfStopped();
        // Once the worker has taken the item it is about to find the queue
        // empty and stop; the next append is swept across that moment by a
        // delay that changes from round to round.
        while (queue.size() != 0 && queue.running())
            std::this_thread::yield();
        std::atomic<int> spin{0};
        while (spin.fetch_add(1, std::memory_order_relaxed) < (i % 64) * 16) {
        }
    }
    for (std::thread& t : workers)
        t.join();
    EXPECT_EQ(queue.size(), 0u);
    std::sort(taken.begin(), taken.end());
    ASSERT_EQ(taken.size(), size_t(kRounds));
    for (int i = 0; i < kRounds; ++i)
        EXPECT_EQ(taken[size_t(i)], i);
    EXPECT_FALSE(queue.running());
}

} // namespace
