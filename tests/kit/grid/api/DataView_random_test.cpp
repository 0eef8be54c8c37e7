// The grid against a plain list of its rows under thousands of seeded random
// steps, flat (adding, inserting, removing, texts, heights, hiding, sorting,
// rows copied through XML, clearing) and with folders (folders, child rows,
// expanding and collapsing with persisting children, removing subtrees).
// After every step the grid's count, texts, hidden rows and RowByID agree
// with the list; the rows' tops and the total height are the sums of the
// shown heights, and the last shown row can be scrolled into the view.
// Then two grids side by side, each with a text, a masked and a check-box
// column in orders of their own, rows dragged between them both ways (moved
// and copied), cut and pasted, copied through XML into the middle, folders
// and their children, top-level rows hidden by code (a drop below them may
// place its rows above the drop row), real numbers beside the check boxes
// (infinities and NaN among them), sorting, half the seeds with columns
// accessed by insertion order: after every step each grid's values by column,
// parents, hidden rows and row tops agree with a plain model, and no
// clipboard text holds a masked value. IMVARO_GRID_RANDOM_SEEDS and IMVARO_GRID_RANDOM_STEPS run
// more seeds and steps of that mix, from IMVARO_GRID_RANDOM_FIRST_SEED on
// (seeds count from 1). The deferred passes run on a stepped clock.
#include "kit/foundation/TimerScheduler.h"
#include "kit/grid/api/DataView.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDrag>
#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QWidget>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using TamrinDataView::DataView;
using TamrinDataView::Variant;
using TamrinDataView::Internal::DataViewInternals;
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

// The kit's timers on a clock of the test's own: a settle moves it half a
// second, every wake-up due on the way fired at its time.
class SteppedClockTest : public ::testing::Test {
protected:
    void SetUp() override {
        timers = std::make_shared<TamrinKit::SteppedTimerScheduler>([this] { return clock; });
        installed = std::make_unique<TamrinKit::ScopedTimerScheduler>(timers);
    }
    void TearDown() override { installed.reset(); }
    void settle() { advance(500.0); }
    // Moves the clock on by ms, every wake-up due on the way fired at its time.
    void advance(double ms) {
        const double until = clock + ms * 1000.0;
        for (;;) {
            const double due = timers->nextDueMs() * 1000.0;
            if (due < 0.0 || due > until) break;
            clock = std::max(clock, due);
            timers->runDue();
        }
        clock = until;
        timers->runDue();
    }

    double clock = 5'000'000.0; // microseconds
    std::shared_ptr<TamrinKit::SteppedTimerScheduler> timers;
    std::unique_ptr<TamrinKit::ScopedTimerScheduler> installed;
};

class RandomGrid : public SteppedClockTest {
protected:
    static constexpr int kWidth = 400;
    static constexpr int kHeight = 300;
    static constexpr int kSteps = 2500;
    static constexpr std::size_t kMaxRows = 80;

    void SetUp() override {
        SteppedClockTest::SetUp();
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
        SteppedClockTest::TearDown();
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

// ===== two grids

// Insertion numbers of the three columns every grid of the mix has.
constexpr int kText = 0;
constexpr int kMasked = 1;
constexpr int kCheck = 2;
constexpr int kColumns = 3;

// A grid whose platform drag is played by the test: the drop on the other grid.
class MixGrid : public DataView {
public:
    using DataView::DataView;
    using DataViewInternals::DragOverScrollingLayer;
    using DataViewInternals::dragTimer;
    using DataViewInternals::dragTimerRun;
    using DataViewInternals::DropObjectScrollingLayer;
    std::function<Qt::DropAction(QDrag&)> play;

protected:
    Qt::DropAction execDrag(QDrag& drag, Qt::DropActions, Qt::DropAction) override {
        return play ? play(drag) : Qt::IgnoreAction;
    }
};

struct MixRow {
    std::uint32_t id = 0;
    std::array<QString, kColumns> text; // by insertion number
    bool checked = false;
    std::uint32_t parent = 0; // 0: none
    bool folder = false;
    bool group = false; // a top-level heading over children at depth 0
    bool expanded = false;
    bool ownHidden = false; // hidden by code: only top-level rows without children
    bool hidden = false;    // derived from the tree and ownHidden
    // Once a parent, its check box follows its children's (the grid sums
    // them up when children come and go): the model reads it from the grid.
    bool summed = false;
};

struct MixSide {
    MixGrid* view = nullptr;
    std::vector<MixRow> rows;
    bool sorted = false;
};

i64 environmentNumber(const char* name, i64 fallback) {
    const char* text = std::getenv(name);
    if (!text || !*text) return fallback;
    const long long value = std::atoll(text);
    return value > 0 ? i64(value) : fallback;
}

class RandomTwoGrids : public SteppedClockTest {
protected:
    void TearDown() override {
        closeGrids();
        SteppedClockTest::TearDown();
    }
    void closeGrids() {
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (MixSide& side : sides) {
            side.view = nullptr;
            side.rows.clear();
            side.sorted = false;
        }
    }

    // Two grids, each with its columns in an order of its own.
    void openGrids(bool insertionOrder) {
        closeGrids();
        window = std::make_unique<QWidget>();
        window->resize(800, 300);
        for (int g = 0; g < 2; ++g) {
            MixGrid* view = new MixGrid(window.get());
            view->setGeometry(g * 400, 0, 400, 300);
            view->set_MicrosecondClock([this] { return clock; });
            view->ScrollToDuration = 0.0;
            view->set_ChildrenPersist(true);
            view->AddColumn(QStringLiteral("Text"), QStringLiteral("text"));
            view->AddColumn(QStringLiteral("Secret"), QStringLiteral("secret"));
            view->AddColumn(QStringLiteral("Done"), QStringLiteral("done"));
            view->set_ColumnType(kMasked, 8);
            view->set_ColumnType(kCheck, 2);
            // Columns moved: positions no longer follow insertion numbers.
            const i64 from = pick(kColumns);
            view->iDataSource()->MoveColumn(from, pick(kColumns));
            view->set_AccessColumnsByInsertionOrder(insertionOrder);
            // A held press drags the rows out.
            view->set_SelectionType(1);
            view->set_EnableDrag(true);
            view->events.DragRows = [this](QMimeData*, const std::vector<i64>&, bool& move) {
                move = dragMoves;
                return true;
            };
            sides[std::size_t(g)].view = view;
        }
        window->show();
        settle();
        defaultHeight = sides[0].view->DefaultRowHeight();
    }

    i64 pick(i64 n) { return n <= 0 ? 0 : i64(rng() % std::uint64_t(n)); }
    QString freshText() { return QStringLiteral("t%1").arg(rng() % 1000, 3, 10, QLatin1Char('0')); }
    QString freshSecret() { return QStringLiteral("SECRET%1").arg(rng() % 1000); }

    // The view column of an insertion number in this grid.
    static i64 viewColumn(MixSide& side, int k) {
        if (side.view->AccessColumnsByInsertionOrder()) return k;
        return side.view->iDataSource()->ColumnMap()[std::size_t(k)];
    }
    // The insertion number of the column at a position.
    static int insertionAt(MixSide& side, i64 position) {
        const std::vector<i64>& map = side.view->iDataSource()->ColumnMap();
        for (int k = 0; k < kColumns; ++k)
            if (map[std::size_t(k)] == position) return k;
        return -1;
    }

    static i64 indexOf(const MixSide& side, std::uint32_t id) {
        for (std::size_t i = 0; i < side.rows.size(); ++i)
            if (side.rows[i].id == id) return i64(i);
        return -1;
    }
    static i64 blockEnd(const MixSide& side, i64 row) {
        std::vector<std::uint32_t> inside{side.rows[std::size_t(row)].id};
        i64 end = row + 1;
        while (end < i64(side.rows.size()) &&
               std::find(inside.begin(), inside.end(), side.rows[std::size_t(end)].parent) !=
                   inside.end())
            inside.push_back(side.rows[std::size_t(end++)].id);
        return end;
    }
    // A sorted grid's order, checked to be a permutation of the same rows.
    static void takeOrder(MixSide& side) {
        std::vector<MixRow> ordered(side.rows.size());
        std::vector<bool> seen(side.rows.size(), false);
        for (const MixRow& r : side.rows) {
            const i64 at = side.view->iDataSource()->RowByID(r.id);
            ASSERT_GE(at, 0);
            ASSERT_LT(at, i64(side.rows.size()));
            ASSERT_FALSE(seen[std::size_t(at)]);
            seen[std::size_t(at)] = true;
            ordered[std::size_t(at)] = r;
        }
        side.rows = ordered;
    }
    static bool hasChildren(const MixSide& side, i64 row) { return blockEnd(side, row) > row + 1; }
    // A group row sits at depth -1, its children at 0, a child one below its parent.
    static i64 depthOf(const MixSide& side, i64 row) {
        const MixRow& r = side.rows[std::size_t(row)];
        if (r.group) return -1;
        return r.parent == 0 ? 0 : depthOf(side, indexOf(side, r.parent)) + 1;
    }
    // The parent rows dropped before row at go under, as the drop's
    // highlight shows it: the nearest shown row above, when it is an open
    // folder, else that row's parent.
    static std::uint32_t dropParent(const MixSide& side, i64 at) {
        i64 above = at - 1;
        while (above >= 0 && side.rows[std::size_t(above)].hidden)
            --above;
        if (above < 0) return 0;
        const MixRow& r = side.rows[std::size_t(above)];
        return r.folder && r.expanded ? r.id : r.parent;
    }
    // Where rows asked for before row at land, and their parent: a block
    // holding a group row goes after the top-level block at; rows under a
    // parent go inside its block, before one of its children or at its end;
    // otherwise they join the block they are put in.
    static std::pair<i64, std::uint32_t> landing(const MixSide& side, i64 at, std::uint32_t parent,
                                                 bool group) {
        const i64 n = i64(side.rows.size());
        if (group) {
            while (at < n && side.rows[std::size_t(at)].parent != 0)
                ++at;
            return {at, 0};
        }
        if (parent != 0) {
            const i64 p = indexOf(side, parent);
            const i64 end = blockEnd(side, p);
            at = std::clamp(at, p + 1, end);
            while (at < end && side.rows[std::size_t(at)].parent != parent)
                ++at;
            return {at, parent};
        }
        return {at, at < n ? side.rows[std::size_t(at)].parent : 0};
    }
    static bool holdsGroup(const std::vector<MixRow>& block) {
        return std::any_of(block.begin(), block.end(), [](const MixRow& r) { return r.group; });
    }
    static void deriveHidden(MixSide& side) {
        for (MixRow& r : side.rows) {
            bool hidden = r.ownHidden;
            for (std::uint32_t p = r.parent; p != 0 && !hidden;) {
                const MixRow& up = side.rows[std::size_t(indexOf(side, p))];
                hidden = !up.expanded;
                p = up.parent;
            }
            r.hidden = hidden;
        }
    }
    // The identifiers the grid has and the model has not, in row order.
    static std::vector<std::uint32_t> newIDs(MixSide& side) {
        std::vector<std::uint32_t> ids;
        for (i64 row = 0; row < side.view->ListCount(); ++row) {
            const auto id = std::uint32_t(side.view->iDataSource()->RowID(row));
            if (indexOf(side, id) < 0) ids.push_back(id);
        }
        return ids;
    }
    std::vector<i64> shownRows(const MixSide& side, bool leavesOnly) const {
        std::vector<i64> shown;
        for (i64 i = 0; i < i64(side.rows.size()); ++i)
            if (!side.rows[std::size_t(i)].hidden && (!leavesOnly || !hasChildren(side, i)))
                shown.push_back(i);
        return shown;
    }

    void setText(MixSide& side, i64 row, int k, const QString& text) {
        side.rows[std::size_t(row)].text[std::size_t(k)] = text;
        side.view->set_Cell(row, viewColumn(side, k), text);
    }
    // A new row's values, written through the public cell setters. A third
    // of the check boxes show a real number, a non-finite one most of all.
    void fill(MixSide& side, i64 row) {
        setText(side, row, kText, freshText());
        if (rng() % 2 == 0) setText(side, row, kMasked, freshSecret());
        if (rng() % 3 == 0) {
            constexpr double inf = std::numeric_limits<double>::infinity();
            const double reals[] = {inf, -inf, std::numeric_limits<double>::quiet_NaN(), 2.5};
            const i64 column = viewColumn(side, kCheck);
            side.view->set_Cell(row, column, Variant(reals[rng() % 4]));
            side.rows[std::size_t(row)].text[kCheck] = side.view->Cell(row, column);
        }
        const bool checked = rng() % 2 == 0;
        side.rows[std::size_t(row)].checked = checked;
        side.view->set_CellCheck(row, viewColumn(side, kCheck), checked);
    }

    // The check state a pasted line leaves: its check field's state after
    // the colon; a field without one (a group's plain heading) changes nothing.
    static bool pastedCheck(MixSide& side, const QString& line, bool was) {
        const i64 at = side.view->iDataSource()->ColumnMap()[kCheck];
        const QStringList fields = line.split(u'\t');
        if (at >= fields.size()) return was;
        const QString& field = fields[at];
        const qsizetype colon = field.lastIndexOf(u':');
        if (colon < 0) return was;
        const QString state = field.mid(colon + 1);
        if (state != QLatin1String("0") && state != QLatin1String("1") &&
            state != QLatin1String("2"))
            return was;
        return state == QLatin1String("1");
    }

    void checkClipboard(const std::string& step) {
        const QString text = QGuiApplication::clipboard()->text();
        EXPECT_FALSE(text.contains(QStringLiteral("SECRET"))) << step << ": " << text.toStdString();
    }

    void check(MixSide& side, const std::string& step) {
        SCOPED_TRACE(step);
        DataView& view = *side.view;
        ASSERT_EQ(view.ListCount(), i64(side.rows.size()));
        i64 top = 0;
        for (std::size_t i = 0; i < side.rows.size(); ++i) {
            MixRow& r = side.rows[i];
            const i64 row = i64(i);
            ASSERT_EQ(view.iDataSource()->RowByID(r.id), row);
            for (int k = 0; k < kColumns; ++k)
                ASSERT_EQ(view.Cell(row, viewColumn(side, k)), r.text[std::size_t(k)])
                    << "row " << row << " column " << k;
            r.summed = r.summed || hasChildren(side, row);
            if (r.summed)
                r.checked = view.CellCheck(row, viewColumn(side, kCheck));
            else
                ASSERT_EQ(view.CellCheck(row, viewColumn(side, kCheck)), r.checked) << row;
            const i64 parent = r.parent == 0 ? -1 : indexOf(side, r.parent);
            ASSERT_EQ(view.iDataSource()->RowParent(row), parent) << row;
            ASSERT_EQ(view.RowIsFolder(row), r.folder) << row;
            ASSERT_EQ(view.iDataSource()->isGroup(row), r.group) << row;
            ASSERT_EQ(view.iDataSource()->RowDepth(row), depthOf(side, row)) << row;
            // Every row's descendants follow it: the row above a child is
            // its parent or another row of the parent's block.
            if (parent >= 0) {
                ASSERT_LT(parent, row);
                ASSERT_FALSE(r.group) << "a group row is never a child";
                ASSERT_GT(blockEnd(side, parent), row) << row;
            }
            ASSERT_EQ(view.RowHidden(row), r.hidden) << row;
            if (r.hidden) continue;
            ASSERT_EQ(view.RectFromCell(row, 0).Top, top) << row;
            top += defaultHeight;
        }
        ASSERT_EQ(view.iDataSource()->TotalRowsHeight(), top);
    }

    // Inserts copies of rows (a block in the order it had) before row at of
    // the side, the block's top rows under parent.
    void insertCopies(MixSide& side, i64 at, std::vector<MixRow> block, std::uint32_t parent) {
        // Each row's parent as a place in the block, -1 for the block's top rows.
        std::vector<i64> up(block.size(), -1);
        for (std::size_t j = 0; j < block.size(); ++j)
            for (std::size_t q = 0; q < j; ++q)
                if (block[q].id == block[j].parent) up[j] = i64(q);
        for (MixRow& r : block) {
            r.id = 0; // identifiers are each grid's own
            r.expanded = false;
            r.ownHidden = false; // a drag carries no hidden marks
        }
        side.rows.insert(side.rows.begin() + at, block.begin(), block.end());
        // The grid's new identifiers, in row order.
        const std::vector<std::uint32_t> fresh = newIDs(side);
        ASSERT_EQ(fresh.size(), block.size());
        for (std::size_t j = 0; j < block.size(); ++j)
            side.rows[std::size_t(at) + j].id = fresh[j];
        for (std::size_t j = 0; j < block.size(); ++j)
            side.rows[std::size_t(at) + j].parent = up[j] < 0 ? parent : fresh[std::size_t(up[j])];
    }

    void mixStep(int step) {
        const int g = int(rng() % 2);
        MixSide& side = sides[std::size_t(g)];
        MixSide& other = sides[std::size_t(1 - g)];
        DataView& view = *side.view;
        const i64 n = i64(side.rows.size());
        const int op = int(rng() % 100);
        std::string what = "grid " + std::to_string(g) + ": ";
        std::vector<i64> folders;
        for (i64 i = 0; i < n; ++i)
            if (side.rows[std::size_t(i)].folder) folders.push_back(i);
        const bool roomy = n < i64(kMaxMixRows);
        if (n == 0 || (op < 10 && roomy)) {
            const int kind = int(rng() % 6);
            const bool folder = kind < 2;
            const bool group = kind == 2;
            MixRow r;
            if (group) {
                r.expanded = rng() % 2 == 0;
                view.AddGroup(QString(), r.expanded, Variant(), false);
            } else if (folder) {
                view.AddFolder(QStringList{});
            } else {
                view.AddRow();
            }
            r.folder = folder || group;
            r.group = group;
            r.id = newIDs(side).front();
            side.rows.push_back(r);
            if (group) {
                // A heading, its label only. Opening it sorted a sorted grid
                // at once: the row is found by its identifier.
                const QString label = freshText();
                side.rows[std::size_t(n)].text[kText] = label;
                view.set_Cell(view.iDataSource()->RowByID(r.id), viewColumn(side, kText), label);
            } else
                fill(side, n);
            what += group ? "AddGroup" : folder ? "AddFolder" : "AddRow";
        } else if (op < 22 && roomy && !folders.empty()) {
            const i64 parent = folders[std::size_t(pick(i64(folders.size())))];
            view.AddChildRow(parent, QStringList{});
            const i64 at = view.LastIndex();
            ASSERT_EQ(at, blockEnd(side, parent));
            MixRow r;
            r.parent = side.rows[std::size_t(parent)].id;
            r.id = std::uint32_t(view.iDataSource()->RowID(at));
            if (rng() % 3 == 0) {
                view.set_RowIsFolder(at, true);
                r.folder = true;
            }
            side.rows.insert(side.rows.begin() + at, r);
            fill(side, at);
            what += "AddChildRow " + std::to_string(parent);
        } else if (op < 32 && !folders.empty()) {
            const i64 folder = folders[std::size_t(pick(i64(folders.size())))];
            MixRow& r = side.rows[std::size_t(folder)];
            r.expanded = !r.expanded;
            view.set_RowExpanded(folder, r.expanded);
            what += (r.expanded ? "Expand " : "Collapse ") + std::to_string(folder);
        } else if (op < 35) {
            // Sorting by the text column, or no longer.
            side.sorted = !side.sorted;
            view.set_SortColumn(side.sorted ? viewColumn(side, kText) : -1);
            if (side.sorted) view.Sort();
            what += side.sorted ? "Sort" : "Unsort";
        } else if (op < 38) {
            const i64 at = pick(n);
            side.rows.erase(side.rows.begin() + at, side.rows.begin() + blockEnd(side, at));
            view.RemoveRow(at);
            what += "RemoveRow " + std::to_string(at);
        } else if (op < 41) {
            // A top-level row without children hidden by code, or shown again.
            std::vector<i64> leaves;
            for (i64 i = 0; i < n; ++i) {
                const MixRow& r = side.rows[std::size_t(i)];
                if (r.parent == 0 && !r.folder && !r.group && !hasChildren(side, i))
                    leaves.push_back(i);
            }
            if (leaves.empty()) {
                what += "nothing to hide";
            } else {
                const i64 at = leaves[std::size_t(pick(i64(leaves.size())))];
                MixRow& r = side.rows[std::size_t(at)];
                r.ownHidden = !r.ownHidden;
                view.set_RowHidden(at, r.ownHidden);
                what += (r.ownHidden ? "Hide " : "Show ") + std::to_string(at);
            }
        } else if (op < 50) {
            const i64 at = pick(n);
            int k = int(pick(kColumns));
            // A group row's first cell is plain text whatever its column (the
            // masked one may come first), shown as it is: a group holds its
            // label, never a secret.
            if (k == kMasked && side.rows[std::size_t(at)].group) k = kText;
            if (k == kCheck) {
                MixRow& r = side.rows[std::size_t(at)];
                r.checked = !r.checked;
                view.set_CellCheck(at, viewColumn(side, kCheck), r.checked);
            } else {
                setText(side, at, k, k == kMasked ? freshSecret() : freshText());
            }
            what += "Cell " + std::to_string(at) + " " + std::to_string(k);
        } else if (op < 60 && roomy && !shownRows(side, false).empty()) {
            // One shown row copied through XML, in anywhere (a folder's children included).
            const std::vector<i64> shown = shownRows(side, false);
            const i64 from = shown[std::size_t(pick(i64(shown.size())))];
            const i64 at = pick(n + 1);
            const std::unique_ptr<pugi::xml_document> document =
                view.toXML({from}, false, false, false);
            view.fromXML(*document, at);
            MixRow copy = side.rows[std::size_t(from)];
            copy.parent = 0;
            const auto [to, parent] = landing(side, at, 0, copy.group);
            ASSERT_NO_FATAL_FAILURE(insertCopies(side, to, {copy}, parent));
            what += "fromXML " + std::to_string(from) + " at " + std::to_string(at);
        } else if (op < 80 && i64(other.rows.size()) + n <= i64(kMaxMixRows)) {
            // A row and its subtree dragged to the other grid, moved or copied.
            // Half of them picked up by a press held on a shown row, folders
            // and groups most of all; the others handed to the drag start.
            const std::vector<i64> targets = shownRows(other, false);
            const bool held = rng() % 2 == 0;
            std::vector<i64> pressable = shownRows(side, false);
            std::vector<i64> parents;
            for (const i64 i : pressable)
                if (side.rows[std::size_t(i)].folder) parents.push_back(i);
            if (!parents.empty() && rng() % 3 != 0) pressable = parents;
            if (targets.empty() || (held && pressable.empty())) {
                what += "no drag";
            } else {
                i64 from = held ? pressable[std::size_t(pick(i64(pressable.size())))] : pick(n);
                const std::uint32_t fromID = side.rows[std::size_t(from)].id;
                // Half the time over a row that hidden rows go before, when
                // there is one: the rows may then go in above it.
                std::vector<i64> afterHidden;
                for (const i64 t : targets)
                    if (t > 0 && other.rows[std::size_t(t - 1)].hidden) afterHidden.push_back(t);
                const std::vector<i64>& pool =
                    !afterHidden.empty() && rng() % 2 == 0 ? afterHidden : targets;
                const i64 at = pool[std::size_t(pick(i64(pool.size())))];
                dragMoves = rng() % 2 == 0;
                view.ClearSelections();
                std::vector<MixRow> block(side.rows.begin() + from,
                                          side.rows.begin() + blockEnd(side, from));
                if (!held) {
                    view.set_Selected(from, true);
                    view.DraggingRows = view.iDataSource()->SelectedRows(true);
                    view.DraggingRowsImage = QImage(8, 8, QImage::Format_ARGB32_Premultiplied);
                    view.CurrentDragItem = nullptr; // as the press before a drag leaves it
                }
                const Qt::DropAction action = dragMoves ? Qt::MoveAction : Qt::CopyAction;
                int played = 0;
                MixGrid& target = *other.view;
                side.view->play = [&](QDrag& drag) {
                    // A sorted grid sorts rows dropped into it at its next
                    // row pass, which the pick-up (a group closing) may run:
                    // the drag carries the block in the order it has now.
                    if (side.sorted) {
                        takeOrder(side);
                        if (HasFatalFailure()) return Qt::IgnoreAction;
                        from = indexOf(side, fromID);
                        block.assign(side.rows.begin() + from,
                                     side.rows.begin() + blockEnd(side, from));
                    }
                    // What other programs read of the drag holds no masked value.
                    const QMimeData& data = *drag.mimeData();
                    EXPECT_FALSE(data.text().contains(QStringLiteral("SECRET")));
                    for (const QString& format : data.formats())
                        EXPECT_FALSE(data.data(format).contains("SECRET")) << format.toStdString();
                    DataViewInternals& engine = target;
                    const double x = 5.0;
                    const double y =
                        double(engine.RowTop(at) + engine.Calculate_HeadingSpace(false)) + 2.0;
                    target.DragOverScrollingLayer(x, y, drag.mimeData(), action);
                    // The highlight names the parent the rows land under:
                    // none for a group, which lands at the top level.
                    const std::uint32_t shown = holdsGroup(block) ? 0 : dropParent(other, at);
                    EXPECT_EQ(engine.ParentForDrag(),
                              shown == 0 ? -1 : engine.iDataSource()->RowByID(shown));
                    target.DropObjectScrollingLayer(drag.mimeData(), action);
                    ++played;
                    return action;
                };
                if (held) {
                    // On the text cell, right of any triangle or group text.
                    view.ScrollRowIntoView(from);
                    settle();
                    const auto cell = view.ViewRectFromCell(from, viewColumn(side, kText));
                    const QPointF p(double(cell.Left + cell.Width - 8),
                                    double(cell.Top + cell.Height / 2));
                    QMouseEvent down(QEvent::MouseButtonPress, p, view.mapToGlobal(p),
                                     Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
                    QCoreApplication::sendEvent(&view, &down);
                    if (side.rows[std::size_t(from)].group) {
                        // A group row is picked up by the first movement of its press.
                        const QPointF q = p + QPointF(0.0, 6.0);
                        QMouseEvent move(QEvent::MouseMove, q, view.mapToGlobal(q), Qt::NoButton,
                                         Qt::LeftButton, Qt::NoModifier);
                        QCoreApplication::sendEvent(&view, &move);
                        if (side.view->dragTimer->Mode() != TimerTMN::kModeOff)
                            side.view->dragTimerRun(side.view->dragTimer.get());
                    } else {
                        advance(double(view.HoldingTimer->Period()) + 50.0);
                    }
                    QMouseEvent up(QEvent::MouseButtonRelease, p, view.mapToGlobal(p),
                                   Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
                    QCoreApplication::sendEvent(&view, &up);
                } else if (view.DraggingRows.empty()) {
                    // Nothing selected (a row that cannot be): the drag carries
                    // every row, as masked as any drag; nobody takes it here.
                    side.view->play = [&](QDrag& drag) {
                        const QMimeData& data = *drag.mimeData();
                        for (const QString& format : data.formats())
                            EXPECT_FALSE(data.data(format).contains("SECRET"))
                                << format.toStdString();
                        played = -1;
                        return Qt::IgnoreAction;
                    };
                    ASSERT_TRUE(side.view->doBeginDragItem(false));
                    ASSERT_EQ(played, -1);
                } else {
                    ASSERT_TRUE(side.view->doBeginDragItem(false));
                }
                side.view->play = nullptr;
                if (held && block.front().group && !dragMoves) {
                    // A group is picked up closed; copied away, it stays so.
                    MixRow& g = side.rows[std::size_t(from)];
                    g.expanded = view.RowExpanded(view.iDataSource()->RowByID(g.id));
                }
                if (played < 0) {
                    what += "no rows to drag";
                } else {
                    ASSERT_EQ(played, 1) << what << (held ? "held " : "") << from;
                    checkClipboard(what);
                    const auto [to, parent] =
                        landing(other, at, dropParent(other, at), holdsGroup(block));
                    ASSERT_NO_FATAL_FAILURE(insertCopies(other, to, block, parent));
                    if (dragMoves)
                        side.rows.erase(side.rows.begin() + from,
                                        side.rows.begin() + blockEnd(side, from));
                    what += std::string(held ? "held, " : "") +
                            (dragMoves ? "drag moved " : "drag copied ") + std::to_string(from) +
                            " before " + std::to_string(at);
                }
            }
        } else if (shownRows(side, false).empty()) {
            what += "nothing shown to cut";
        } else {
            // A shown row cut with its subtree (a folder or a group half the
            // time), then pasted: one row into a row or below the last, a
            // subtree below the last row.
            const std::vector<i64> shown = shownRows(side, false);
            std::vector<i64> choice = shownRows(side, true);
            std::vector<i64> parents;
            for (const i64 i : shown)
                if (hasChildren(side, i)) parents.push_back(i);
            if (!parents.empty() && rng() % 2 == 0) choice = parents;
            if (choice.empty()) choice = shown;
            const i64 from = choice[std::size_t(pick(i64(choice.size())))];
            view.ClearSelections();
            view.set_Selected(from, true);
            const std::vector<MixRow> block(side.rows.begin() + from,
                                            side.rows.begin() + blockEnd(side, from));
            const MixRow cut = block.front();
            const bool unselectable = view.iDataSource()->SelectedRows(false).empty();
            const QString before = QStringLiteral("before the cut");
            QGuiApplication::clipboard()->setText(before);
            view.Cut();
            checkClipboard(what + "Cut");
            // A subtree holding a masked value stays, and nothing of it goes
            // onto the clipboard; then there is nothing to paste.
            // So does a row that takes no selection (a group row).
            const bool stays =
                unselectable || std::any_of(block.begin(), block.end(), [](const MixRow& r) {
                    return !r.text[kMasked].isEmpty();
                });
            const QStringList lines =
                QGuiApplication::clipboard()->text().split(QStringLiteral("\r\n"));
            if (stays) {
                EXPECT_EQ(QGuiApplication::clipboard()->text(), before) << what;
            } else {
                EXPECT_EQ(lines.size(), qsizetype(block.size())) << what << ": the subtree's lines";
                side.rows.erase(side.rows.begin() + from, side.rows.begin() + blockEnd(side, from));
            }
            deriveHidden(side);
            view.ClearSelections();
            // Into a row that takes the selection: not a group row.
            std::vector<i64> into = shownRows(side, true);
            into.erase(std::remove_if(into.begin(), into.end(),
                                      [&](i64 i) { return side.rows[std::size_t(i)].group; }),
                       into.end());
            i64 at = -1;
            if (stays) {
                // nothing to paste
            } else if (block.size() > 1) {
                if (i64(side.rows.size() + block.size()) <= i64(kMaxMixRows)) {
                    // Appended, one top-level row per line; a check field
                    // "text:1" checks, whatever the line's row was.
                    view.Paste();
                    for (std::size_t j = 0; j < block.size(); ++j) {
                        MixRow r;
                        side.rows.push_back(r);
                        MixRow& added = side.rows.back();
                        added.id = newIDs(side).front();
                        added.text[kText] = block[j].text[kText];
                        added.text[kCheck] = block[j].text[kCheck];
                        added.checked = pastedCheck(side, lines[qsizetype(j)], false);
                    }
                }
            } else if (!into.empty() && rng() % 2 == 0) {
                at = into[std::size_t(pick(i64(into.size())))];
                view.set_Selected(at, true);
            } else if (i64(side.rows.size()) < i64(kMaxMixRows)) {
                at = i64(side.rows.size());
                MixRow r;
                side.rows.push_back(r);
            }
            if (at >= 0) {
                view.Paste();
                MixRow& r = side.rows[std::size_t(at)];
                if (r.id == 0) r.id = newIDs(side).front();
                // Field j goes to position j: same grid, same columns. The
                // masked field is empty and blanks nothing.
                r.text[kText] = cut.text[kText];
                r.text[kCheck] = cut.text[kCheck];
                r.checked = pastedCheck(side, lines.front(), r.checked);
            }
            what += "Cut " + std::to_string(from) + " (" + std::to_string(block.size()) + " rows)" +
                    (stays ? " (stays)" : "") + ", Paste at " + std::to_string(at);
        }
        settle();
        SCOPED_TRACE(std::to_string(step) + ": " + what);
        for (MixSide& s : sides) {
            if (s.sorted) {
                ASSERT_NO_FATAL_FAILURE(takeOrder(s));
            }
            deriveHidden(s);
            ASSERT_NO_FATAL_FAILURE(check(s, std::to_string(step) + ": " + what));
        }
    }

    static constexpr std::size_t kMaxMixRows = 60;
    std::unique_ptr<QWidget> window;
    std::array<MixSide, 2> sides;
    std::mt19937_64 rng;
    i64 defaultHeight = 0;
    bool dragMoves = true;
};

TEST_F(RandomTwoGrids, DragsCutPasteAndXmlBetweenTwoGridsAgreeWithAPlainModel) {
    const i64 seeds = environmentNumber("IMVARO_GRID_RANDOM_SEEDS", 4);
    const i64 steps = environmentNumber("IMVARO_GRID_RANDOM_STEPS", 400);
    // Seeds count from 1; a run may start at a later one, to replay it.
    const i64 first = environmentNumber("IMVARO_GRID_RANDOM_FIRST_SEED", 1);
    for (i64 seed = first; seed < first + seeds; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        rng.seed(std::uint64_t(seed));
        // Insertion-order access on the even seeds.
        openGrids(seed % 2 == 0);
        for (int step = 0; step < steps; ++step) {
            mixStep(step);
            if (HasFatalFailure() || HasFailure()) return;
        }
    }
}

} // namespace
