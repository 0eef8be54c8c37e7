// The grid against a plain list of its rows under thousands of seeded random
// steps, flat (adding, inserting, removing, texts, heights, hiding, sorting,
// rows copied through XML, clearing) and with folders (folders, child rows,
// expanding and collapsing with persisting children, removing subtrees).
// After every step the grid's count, texts, hidden rows and RowByID agree
// with the list; the rows' tops and the total height are the sums of the
// shown heights, and the last shown row can be scrolled into the view.
// The deferred passes run on a stepped clock.
#include "kit/foundation/TimerScheduler.h"
#include "kit/grid/api/DataView.h"

#include <QCoreApplication>
#include <QWidget>
#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using TamrinDataView::DataView;
using i64 = std::int64_t;

struct Row {
    std::uint32_t id = 0;
    QString text;
    i64 height = 0;
    bool hidden = false;
    std::uint32_t parent = 0; // 0: none
    bool folder = false;
    bool expanded = false;
};

class RandomGrid : public ::testing::Test {
protected:
    static constexpr int kWidth = 400;
    static constexpr int kHeight = 300;
    static constexpr int kSteps = 2500;
    static constexpr std::size_t kMaxRows = 80;

    void SetUp() override {
        timers = std::make_shared<TamrinKit::SteppedTimerScheduler>([this] { return clock; });
        installed = std::make_unique<TamrinKit::ScopedTimerScheduler>(timers);
        window = std::make_unique<QWidget>();
        window->resize(kWidth, kHeight);
        view = new DataView(window.get());
        view->setGeometry(0, 0, kWidth, kHeight);
        view->set_MicrosecondClock([this] { return clock; });
        view->ScrollToDuration = 0.0;
        view->AddColumn(QStringLiteral("C0"), QStringLiteral("c0"));
        window->show();
        settle();
        defaultHeight = view->DefaultRowHeight();
    }

    void TearDown() override {
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        installed.reset();
    }

    // Half a second on the clock, every wake-up due on the way fired at its time.
    void settle() {
        const double until = clock + 500'000.0;
        for (;;) {
            const double due = timers->nextDueMs() * 1000.0;
            if (due < 0.0 || due > until) break;
            clock = std::max(clock, due);
            timers->runDue();
        }
        clock = until;
        timers->runDue();
    }

    // The identifier of the one row the grid has and the list has not.
    std::uint32_t newID() {
        for (i64 row = 0; row < view->ListCount(); ++row) {
            const auto id = std::uint32_t(view->iDataSource()->RowID(row));
            if (indexOf(id) < 0) return id;
        }
        return 0;
    }

    QString freshText() { return QStringLiteral("t%1").arg(rng() % 1000, 3, 10, QLatin1Char('0')); }
    i64 pick(i64 n) { return i64(rng() % std::uint64_t(n)); }

    // Display index of the row with the identifier, in the list.
    i64 indexOf(std::uint32_t id) const {
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].id == id) return i64(i);
        return -1;
    }
    // The end of the row's block: the row and every row under it.
    i64 subtreeEnd(i64 row) const {
        std::vector<std::uint32_t> inside{rows[std::size_t(row)].id};
        i64 end = row + 1;
        while (end < i64(rows.size()) && std::find(inside.begin(), inside.end(),
                                                   rows[std::size_t(end)].parent) != inside.end())
            inside.push_back(rows[std::size_t(end++)].id);
        return end;
    }
    // With folders: a row shows when every row above it in the tree is expanded.
    void deriveHidden() {
        for (Row& r : rows) {
            bool hidden = false;
            for (std::uint32_t p = r.parent; p != 0 && !hidden;) {
                const Row& up = rows[std::size_t(indexOf(p))];
                hidden = !up.expanded;
                p = up.parent;
            }
            r.hidden = hidden;
        }
    }

    // After a sort the list takes the grid's order, checked to be a
    // permutation of the same rows.
    void takeOrder() {
        std::vector<Row> ordered(rows.size());
        std::vector<bool> seen(rows.size(), false);
        for (const Row& r : rows) {
            const i64 at = view->iDataSource()->RowByID(r.id);
            ASSERT_GE(at, 0);
            ASSERT_LT(at, i64(rows.size()));
            ASSERT_FALSE(seen[std::size_t(at)]);
            seen[std::size_t(at)] = true;
            ordered[std::size_t(at)] = r;
        }
        rows = ordered;
    }

    void check(const std::string& step) {
        SCOPED_TRACE(step);
        ASSERT_EQ(view->ListCount(), i64(rows.size()));
        i64 top = 0;
        i64 lastShown = -1;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const Row& r = rows[i];
            const i64 row = i64(i);
            ASSERT_EQ(view->iDataSource()->RowByID(r.id), row);
            ASSERT_EQ(view->Cell(row, 0), r.text) << row;
            ASSERT_EQ(view->RowHidden(row), r.hidden) << row;
            if (r.hidden) continue;
            ASSERT_EQ(view->RectFromCell(row, 0).Top, top) << row;
            top += r.height;
            lastShown = row;
        }
        ASSERT_EQ(view->iDataSource()->TotalRowsHeight(), top);
        if (lastShown < 0) return;
        view->ScrollRowIntoView(lastShown);
        settle();
        const auto rect = view->ViewRectFromCell(lastShown, 0);
        EXPECT_GE(rect.Top, 0) << "row " << lastShown;
        EXPECT_LE(rect.Top + rect.Height, view->height())
            << "row " << lastShown << " scroll " << view->ScrollPositionY() << " layer "
            << view->ScrollingLayerHeight() << " total " << top;
    }

    void flatStep(int step) {
        const i64 n = i64(rows.size());
        const int op = int(rng() % 100);
        std::string what;
        if (n == 0 || (op < 20 && n < i64(kMaxRows))) {
            const QString text = freshText();
            view->AddRow(text);
            rows.push_back({newID(), text, defaultHeight});
            what = "AddRow";
        } else if (op < 30 && n < i64(kMaxRows)) {
            const i64 at = pick(n + 1);
            const QString text = freshText();
            view->InsertRow(at, text, 0);
            rows.insert(rows.begin() + at, Row{newID(), text, defaultHeight});
            what = "InsertRow " + std::to_string(at);
        } else if (op < 45) {
            const i64 at = pick(n);
            view->RemoveRow(at);
            rows.erase(rows.begin() + at);
            what = "RemoveRow " + std::to_string(at);
        } else if (op < 55) {
            const i64 at = pick(n);
            rows[std::size_t(at)].text = freshText();
            view->set_Cell(at, 0, rows[std::size_t(at)].text);
            what = "Cell " + std::to_string(at);
        } else if (op < 67) {
            const i64 at = pick(n);
            rows[std::size_t(at)].hidden = !rows[std::size_t(at)].hidden;
            view->set_RowHidden(at, rows[std::size_t(at)].hidden);
            what = "RowHidden " + std::to_string(at);
        } else if (op < 75) {
            const i64 at = pick(n);
            rows[std::size_t(at)].height = 12 + pick(40);
            view->set_RowHeight(at, rows[std::size_t(at)].height);
            what = "RowHeight " + std::to_string(at);
        } else if (op < 80) {
            sorted = !sorted;
            view->set_SortColumn(sorted ? 0 : -1);
            if (sorted) view->Sort();
            what = sorted ? "Sort" : "Unsort";
        } else if (op < 90 && n < i64(kMaxRows)) {
            const i64 from = pick(n);
            const i64 at = pick(n + 1);
            const std::unique_ptr<pugi::xml_document> document =
                view->toXML({from}, false, false, false);
            Row copy = rows[std::size_t(from)];
            view->fromXML(*document, at);
            copy.id = newID();
            rows.insert(rows.begin() + at, copy);
            what = "fromXML " + std::to_string(from) + " at " + std::to_string(at);
        } else if (op < 91) {
            view->DeleteAllRows();
            rows.clear();
            what = "DeleteAllRows";
        } else {
            view->ScrollRowIntoView(pick(n));
            what = "ScrollRowIntoView";
        }
        settle();
        if (sorted) {
            ASSERT_NO_FATAL_FAILURE(takeOrder());
        }
        check(std::to_string(step) + ": " + what);
    }

    void folderStep(int step) {
        const i64 n = i64(rows.size());
        const int op = int(rng() % 100);
        std::string what;
        std::vector<i64> folders;
        for (i64 i = 0; i < n; ++i)
            if (rows[std::size_t(i)].folder) folders.push_back(i);
        if (folders.empty() || (op < 15 && n < i64(kMaxRows))) {
            const QString text = freshText();
            view->AddFolder(text);
            Row r{newID(), text, defaultHeight};
            r.folder = true;
            rows.push_back(r);
            what = "AddFolder";
        } else if (op < 50 && n < i64(kMaxRows)) {
            const i64 parent = folders[std::size_t(pick(i64(folders.size())))];
            const bool folder = rng() % 3 == 0;
            const QString text = freshText();
            view->AddChildRow(parent, text);
            const i64 at = view->LastIndex();
            if (folder) view->set_RowIsFolder(at, true);
            Row r{newID(), text, defaultHeight};
            r.parent = rows[std::size_t(parent)].id;
            r.folder = folder;
            ASSERT_EQ(at, subtreeEnd(parent));
            rows.insert(rows.begin() + at, r);
            what = "AddChildRow " + std::to_string(parent);
        } else if (op < 75) {
            const i64 folder = folders[std::size_t(pick(i64(folders.size())))];
            Row& r = rows[std::size_t(folder)];
            r.expanded = !r.expanded;
            view->set_RowExpanded(folder, r.expanded);
            what = (r.expanded ? "Expand " : "Collapse ") + std::to_string(folder);
        } else if (op < 88) {
            const i64 at = pick(n);
            rows.erase(rows.begin() + at, rows.begin() + subtreeEnd(at));
            view->RemoveRow(at);
            what = "RemoveRow " + std::to_string(at);
        } else if (op < 98) {
            const i64 at = pick(n);
            rows[std::size_t(at)].text = freshText();
            view->set_Cell(at, 0, rows[std::size_t(at)].text);
            what = "Cell " + std::to_string(at);
        } else {
            view->DeleteAllRows();
            rows.clear();
            what = "DeleteAllRows";
        }
        settle();
        deriveHidden();
        check(std::to_string(step) + ": " + what);
    }

    double clock = 5'000'000.0; // microseconds
    std::shared_ptr<TamrinKit::SteppedTimerScheduler> timers;
    std::unique_ptr<TamrinKit::ScopedTimerScheduler> installed;
    std::unique_ptr<QWidget> window;
    DataView* view = nullptr;
    std::mt19937_64 rng;
    std::vector<Row> rows;
    i64 defaultHeight = 0;
    bool sorted = false;
};

TEST_F(RandomGrid, FlatRowsAgreeWithAPlainList) {
    for (const std::uint64_t seed : {1u, 2u}) {
        SCOPED_TRACE(seed);
        rng.seed(seed);
        for (int step = 0; step < kSteps / 2; ++step) {
            flatStep(step);
            if (HasFatalFailure() || HasFailure()) return;
        }
        view->DeleteAllRows();
        view->set_SortColumn(-1);
        rows.clear();
        sorted = false;
        settle();
    }
}

TEST_F(RandomGrid, FoldersAgreeWithAPlainList) {
    view->set_ChildrenPersist(true);
    for (const std::uint64_t seed : {1u, 2u}) {
        SCOPED_TRACE(seed);
        rng.seed(seed);
        for (int step = 0; step < kSteps / 2; ++step) {
            folderStep(step);
            if (HasFatalFailure() || HasFailure()) return;
        }
        view->DeleteAllRows();
        rows.clear();
        settle();
    }
}

} // namespace
