// The grid's data model at 100,000 and 1,000,000 rows of four value columns:
// appending, children under one parent, RowByID after a reorder, removing,
// collapsing and expanding a 100,000-row subtree, one screen of cell texts,
// filling from 100,000 lines, single-row operations, memory per row (heap in
// use, measured with mallinfo2, so Qt's string buffers count too), sorting
// by an integer, a double and a text column against sorting an index array
// by the same keys, sorting a tree, dropping picked-up rows, and writing and
// reading a 100,000-row table document.
#include "kit/grid/model/DataSource.h"

#include <QImage>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <memory>
#include <numeric>
#include <random>

namespace TamrinDataView::Internal {

// The bench reorders rows the way sorting does, which the public interface
// of this part does not offer yet.
struct DataSourceInspector {
    static void reorder(DataSource& ds, std::vector<std::uint32_t> order) {
        ds.Rows = std::move(order);
        ds.rowOrderChangedFrom(0);
    }
    static const std::vector<std::uint32_t>& rows(const DataSource& ds) { return ds.Rows; }
};

} // namespace TamrinDataView::Internal

namespace {

using TamrinDataView::Variant;
using TamrinDataView::VariantArray;
using TamrinDataView::Internal::DataSource;
using TamrinDataView::Internal::DataSourceInspector;

constexpr int kColumns = 4;
constexpr std::int64_t kSubtreeRows = 100000;
constexpr std::int64_t kChildrenAdded = 1000;
constexpr std::int64_t kScreenRows = 40;
constexpr std::int64_t kTextLines = 100000;

std::size_t heapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

VariantArray rowValues(std::int64_t i) {
    return VariantArray{Variant(i), Variant(double(i) * 0.25),
                        Variant(QStringLiteral("row %1").arg(i)), Variant(i % 2 == 0)};
}

std::unique_ptr<DataSource> makeTable(std::int64_t rows) {
    auto ds = std::make_unique<DataSource>();
    for (int c = 0; c < kColumns; ++c)
        ds->AddColumn(QStringLiteral("c%1").arg(c));
    for (std::int64_t i = 0; i < rows; ++i)
        ds->AddRow(rowValues(i));
    return ds;
}

// A table with one row at the middle holding kSubtreeRows children.
std::unique_ptr<DataSource> makeTableWithSubtree(std::int64_t rows, bool persist) {
    auto ds = makeTable(rows);
    ds->iHierarchical = true;
    ds->ChildrenPersist = persist;
    const std::int64_t parent = rows / 2;
    ds->set_RowExpanded(parent, true);
    QStringList texts;
    texts.reserve(kSubtreeRows);
    for (std::int64_t i = 0; i < kSubtreeRows; ++i)
        texts << QStringLiteral("child %1").arg(i);
    ds->CurrentParent = parent;
    ds->AddRows(texts);
    ds->CurrentParent = -1;
    return ds;
}

void BM_AppendRows(benchmark::State& state) {
    const std::int64_t rows = state.range(0);
    for (auto _ : state) {
        // The caller's values are made beforehand: this times the model.
        state.PauseTiming();
        std::vector<VariantArray> values;
        values.reserve(std::size_t(rows));
        for (std::int64_t i = 0; i < rows; ++i)
            values.push_back(rowValues(i));
        const std::size_t before = heapInUse();
        state.ResumeTiming();
        auto ds = std::make_unique<DataSource>();
        for (int c = 0; c < kColumns; ++c)
            ds->AddColumn(QStringLiteral("c%1").arg(c));
        for (const VariantArray& row : values)
            ds->AddRow(row);
        benchmark::DoNotOptimize(ds->Count());
        state.PauseTiming();
        state.counters["model_bytes_per_row"] = double(heapInUse() - before) / double(rows);
        ds.reset();
        values.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_AppendRows)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_AddChildrenUnderOneParent(benchmark::State& state) {
    const std::int64_t rows = state.range(0);
    for (auto _ : state) {
        state.PauseTiming();
        auto ds = makeTable(rows);
        ds->CurrentParent = rows / 2;
        state.ResumeTiming();
        for (std::int64_t i = 0; i < kChildrenAdded; ++i)
            ds->AddRow(rowValues(i));
        benchmark::DoNotOptimize(ds->LastIndex);
        state.PauseTiming();
        ds.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kChildrenAdded);
}
BENCHMARK(BM_AddChildrenUnderOneParent)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_RowByIDAfterReorder(benchmark::State& state) {
    const std::int64_t rows = state.range(0);
    auto ds = makeTable(rows);
    std::mt19937 random(3);
    std::vector<std::uint32_t> ids = DataSourceInspector::rows(*ds);
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::uint32_t> order = DataSourceInspector::rows(*ds);
        std::shuffle(order.begin(), order.end(), random);
        DataSourceInspector::reorder(*ds, std::move(order));
        std::shuffle(ids.begin(), ids.end(), random);
        state.ResumeTiming();
        // Every row once, in random order: the first miss pays for the refresh.
        for (const std::uint32_t id : ids)
            benchmark::DoNotOptimize(ds->RowByID(id));
    }
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_RowByIDAfterReorder)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_RemoveSubtreeOf100k(benchmark::State& state) {
    const std::int64_t rows = state.range(0);
    for (auto _ : state) {
        state.PauseTiming();
        auto ds = makeTableWithSubtree(rows, false);
        state.ResumeTiming();
        ds->RemoveRow(rows / 2);
        benchmark::DoNotOptimize(ds->Count());
        state.PauseTiming();
        ds.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RemoveSubtreeOf100k)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_CollapseAndExpand100kChildren(benchmark::State& state) {
    const std::int64_t rows = state.range(0);
    auto ds = makeTableWithSubtree(rows, true);
    const std::int64_t parent = rows / 2;
    for (auto _ : state) {
        ds->set_RowExpanded(parent, false);
        ds->set_RowExpanded(parent, true);
        benchmark::DoNotOptimize(ds->TotalRowsHeight());
    }
}
BENCHMARK(BM_CollapseAndExpand100kChildren)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);

void BM_CellTextOneScreen(benchmark::State& state) {
    const std::int64_t rows = state.range(0);
    auto ds = makeTable(rows);
    const std::int64_t top = rows / 2;
    for (auto _ : state)
        for (std::int64_t r = top; r < top + kScreenRows; ++r)
            for (int c = 0; c < kColumns; ++c)
                benchmark::DoNotOptimize(ds->CellText(r, c));
}
BENCHMARK(BM_CellTextOneScreen)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

void BM_FillFrom100kLines(benchmark::State& state) {
    QStringList lines;
    for (std::int64_t i = 0; i < kTextLines; ++i)
        lines << QStringLiteral("%1\t%2\trow %1\t%3").arg(i).arg(double(i) * 0.25).arg(i % 2 == 0);
    const Variant text(lines.join(u'\n'));
    for (auto _ : state) {
        DataSource ds;
        ds.set_CellValue(-1, -1, text);
        benchmark::DoNotOptimize(ds.Count());
    }
}
BENCHMARK(BM_FillFrom100kLines)->Unit(benchmark::kMillisecond)->Iterations(3);

// One row at the middle: each should cost the same at either size.
void BM_SingleRowOperations(benchmark::State& state) {
    const std::int64_t rows = state.range(0);
    auto ds = makeTable(rows);
    const std::int64_t row = rows / 2;
    const std::uint32_t id = std::uint32_t(ds->RowID(row));
    ds->RowByID(id);
    bool flag = false;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ds->RowByID(id));
        benchmark::DoNotOptimize(ds->CellValue(row, 2));
        ds->set_CellValue(row, 0, Variant(std::int64_t(7)));
        ds->set_RowHidden(row, flag = !flag);
        ds->set_RowHeight(row, flag ? 30 : 20);
        ds->set_CellBold(row, 1, flag);
        benchmark::DoNotOptimize(ds->TotalRowsHeight());
    }
}
BENCHMARK(BM_SingleRowOperations)->Arg(100000)->Arg(1000000)->Unit(benchmark::kNanosecond);

// Inserting and removing in the middle move the identifiers after the row.
void BM_InsertAndRemoveAtMiddle(benchmark::State& state) {
    const std::int64_t rows = state.range(0);
    auto ds = makeTable(rows);
    const std::int64_t row = rows / 2;
    for (auto _ : state) {
        ds->InsertRow(row, rowValues(0));
        ds->RemoveRow(row);
        benchmark::DoNotOptimize(ds->RowByID(std::uint32_t(ds->RowID(rows - 1))));
    }
}
BENCHMARK(BM_InsertAndRemoveAtMiddle)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// Heap per row: bare rows, rows with four values, the identifier cache
// filled, and a two-level tree (every tenth row a parent).
void BM_MemoryPerRow(benchmark::State& state) {
    const std::int64_t rows = state.range(0);
    for (auto _ : state) {
        std::size_t start = heapInUse();
        auto bare = std::make_unique<DataSource>();
        for (int c = 0; c < kColumns; ++c)
            bare->AddColumn(QStringLiteral("c%1").arg(c));
        bare->set_Count(true, rows);
        state.counters["bare"] = double(heapInUse() - start) / double(rows);
        for (std::int64_t r = 0; r < rows; ++r)
            benchmark::DoNotOptimize(bare->RowByID(std::uint32_t(bare->RowID(r))));
        state.counters["bare_with_id_cache"] = double(heapInUse() - start) / double(rows);
        bare.reset();

        start = heapInUse();
        auto values = makeTable(rows);
        state.counters["with_4_values"] = double(heapInUse() - start) / double(rows);
        values.reset();

        start = heapInUse();
        auto tree = std::make_unique<DataSource>();
        for (int c = 0; c < kColumns; ++c)
            tree->AddColumn(QStringLiteral("c%1").arg(c));
        tree->iHierarchical = true;
        constexpr int kChildrenPerParent = 9;
        for (std::int64_t made = 0; made < rows; made += kChildrenPerParent + 1) {
            tree->CurrentParent = -1;
            tree->AddRow(VariantArray{});
            tree->CurrentParent = tree->LastIndex;
            for (int k = 0; k < kChildrenPerParent; ++k)
                tree->AddRow(VariantArray{});
        }
        tree->CurrentParent = -1;
        state.counters["tree_without_values"] = double(heapInUse() - start) / double(rows);
        tree.reset();
    }
}
BENCHMARK(BM_MemoryPerRow)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

// ---- Sorting --------------------------------------------------------------------------

enum SortColumn { kSortInteger, kSortDouble, kSortText };

// Random values: 64-bit integers, doubles and mixed-case texts with repeats.
std::unique_ptr<DataSource> makeSortTable(std::int64_t rows) {
    auto ds = std::make_unique<DataSource>();
    ds->AddColumn("int");
    ds->AddColumn("double");
    ds->AddColumn("text");
    std::mt19937_64 random(11);
    for (std::int64_t i = 0; i < rows; ++i) {
        const std::uint64_t r = random();
        ds->AddRow(VariantArray{Variant(std::int64_t(r >> 1)), Variant(double(r % 1000003) * 0.37),
                                Variant(QStringLiteral("%1 Item %2")
                                            .arg(QChar(u'a' + int(r % 26)))
                                            .arg(r % (std::uint64_t(rows) / 2 + 1)))});
    }
    // Row values leave VarType alone; one typed store per column sets it.
    for (int c = 0; c < 3; ++c)
        ds->set_CellValue(0, c, ds->CellValue(0, c));
    return ds;
}

void shuffleRows(DataSource& ds, std::mt19937& random) {
    std::vector<std::uint32_t> order = DataSourceInspector::rows(ds);
    std::shuffle(order.begin(), order.end(), random);
    DataSourceInspector::reorder(ds, std::move(order));
}

void BM_SortByColumn(benchmark::State& state) {
    const int column = int(state.range(0));
    const std::int64_t rows = state.range(1);
    auto ds = makeSortTable(rows);
    std::mt19937 random(5);
    for (auto _ : state) {
        state.PauseTiming();
        shuffleRows(*ds, random);
        state.ResumeTiming();
        ds->SortByColumn(column, true);
        benchmark::DoNotOptimize(ds->LastIndex);
    }
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_SortByColumn)
    ->ArgsProduct({{kSortInteger, kSortDouble, kSortText}, {100000, 1000000}})
    ->ArgNames({"column", "rows"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// The yardstick: an index array sorted by keys already made, of the same
// types (texts upper-cased), compared plainly.
template <typename Key> void sortIndexArray(benchmark::State& state, std::vector<Key> keys) {
    std::vector<std::uint32_t> index(keys.size());
    std::iota(index.begin(), index.end(), 0u);
    std::mt19937 random(5);
    for (auto _ : state) {
        state.PauseTiming();
        std::shuffle(index.begin(), index.end(), random);
        state.ResumeTiming();
        std::sort(index.begin(), index.end(),
                  [&](std::uint32_t a, std::uint32_t b) { return keys[a] < keys[b]; });
        benchmark::DoNotOptimize(index.data());
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(keys.size()));
}

// The column's sort keys in row order, as the column sort gathers them
// (numbers as they are, texts upper-cased), handed to run.
template <typename Run>
void withColumnKeys(DataSource& ds, int column, std::int64_t rows, Run run) {
    if (column == kSortInteger) {
        std::vector<std::int64_t> keys;
        for (std::int64_t r = 0; r < rows; ++r)
            keys.push_back(*ds.CellValue(r, column).toInt64());
        run(std::move(keys));
    } else if (column == kSortDouble) {
        std::vector<double> keys;
        for (std::int64_t r = 0; r < rows; ++r)
            keys.push_back(*ds.CellValue(r, column).toDouble());
        run(std::move(keys));
    } else {
        std::vector<QString> keys;
        for (std::int64_t r = 0; r < rows; ++r)
            keys.push_back(ds.CellText(r, column).toUpper());
        run(std::move(keys));
    }
}

void BM_SortIndexArrayByKeys(benchmark::State& state) {
    const std::int64_t rows = state.range(1);
    auto ds = makeSortTable(rows);
    withColumnKeys(*ds, int(state.range(0)), rows,
                   [&](auto keys) { sortIndexArray(state, std::move(keys)); });
}
BENCHMARK(BM_SortIndexArrayByKeys)
    ->ArgsProduct({{kSortInteger, kSortDouble, kSortText}, {100000, 1000000}})
    ->ArgNames({"column", "rows"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// The yardsticks the column sort is held against: std::stable_sort over a
// plain vector of the same keys, shuffled before each run as the rows are
// (goals at 1,000,000 rows: integers within 1.3 x, texts within 1.5 x).
template <typename Key> void stableSortPlain(benchmark::State& state, std::vector<Key> keys) {
    std::mt19937 random(5);
    std::vector<Key> work;
    for (auto _ : state) {
        state.PauseTiming();
        std::shuffle(keys.begin(), keys.end(), random);
        work = keys;
        state.ResumeTiming();
        std::stable_sort(work.begin(), work.end());
        benchmark::DoNotOptimize(work.data());
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(keys.size()));
}

void BM_StableSortPlainKeys(benchmark::State& state) {
    const std::int64_t rows = state.range(1);
    auto ds = makeSortTable(rows);
    withColumnKeys(*ds, int(state.range(0)), rows,
                   [&](auto keys) { stableSortPlain(state, std::move(keys)); });
}
BENCHMARK(BM_StableSortPlainKeys)
    ->ArgsProduct({{kSortInteger, kSortText}, {1000000}})
    ->ArgNames({"column", "rows"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// A tree: every tenth row a top-level parent of the nine after it; the
// children are put back under their parents after each sort.
void BM_SortTreeByInteger(benchmark::State& state) {
    const std::int64_t rows = state.range(0);
    auto ds = std::make_unique<DataSource>();
    ds->AddColumn("int");
    ds->iHierarchical = true;
    std::mt19937_64 values(7);
    constexpr int kChildrenPerParent = 9;
    for (std::int64_t made = 0; made < rows; made += kChildrenPerParent + 1) {
        ds->CurrentParent = -1;
        ds->AddRow(Variant(std::int64_t(values() >> 1)));
        ds->CurrentParent = ds->LastIndex;
        for (int k = 0; k < kChildrenPerParent; ++k)
            ds->AddRow(Variant(std::int64_t(values() >> 1)));
    }
    ds->CurrentParent = -1;
    ds->set_CellValue(0, 0, ds->CellValue(0, 0));
    bool ascending = false;
    for (auto _ : state) {
        ds->SortByColumn(0, ascending = !ascending);
        benchmark::DoNotOptimize(ds->LastIndex);
    }
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_SortTreeByInteger)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// ---- Picking up and dropping ------------------------------------------------------------

// Every other row picked up and dropped at the middle, then put back.
void BM_DropHalfTheRows(benchmark::State& state) {
    const std::int64_t rows = state.range(0);
    auto ds = makeTable(rows);
    for (std::int64_t r = 0; r < rows; r += 2)
        ds->set_Selected(r, true);
    for (auto _ : state) {
        ds->pickUpSelectedRows();
        benchmark::DoNotOptimize(ds->InsertPickedUpRowsAt(rows / 2, true));
    }
    state.SetItemsProcessed(state.iterations() * rows / 2);
}
BENCHMARK(BM_DropHalfTheRows)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// ---- XML documents -------------------------------------------------------------------

constexpr std::int64_t kXmlRows = 100000;

// Four value columns, every hundredth row tall, tagged and with a picture.
std::unique_ptr<DataSource> makeXmlTable() {
    auto ds = makeTable(kXmlRows);
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(0x336699);
    for (std::int64_t r = 0; r < kXmlRows; r += 100) {
        ds->set_RowHeight(r, 32);
        ds->set_RowTag(r, Variant(r));
        ds->set_RowPicture(r, picture);
    }
    return ds;
}

void BM_WriteTableDocument(benchmark::State& state) {
    auto ds = makeXmlTable();
    std::int64_t bytes = 0;
    for (auto _ : state) {
        const QByteArray text =
            TamrinDataView::Internal::gridXmlText(*ds->toXML({}, true, true, true, true));
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["document_bytes"] = double(bytes);
    state.SetItemsProcessed(state.iterations() * kXmlRows);
}
BENCHMARK(BM_WriteTableDocument)->Unit(benchmark::kMillisecond);

void BM_ReadTableDocument(benchmark::State& state) {
    const bool atIndex = state.range(0) != 0;
    const QByteArray text = TamrinDataView::Internal::gridXmlText(
        *makeXmlTable()->toXML({}, !atIndex, true, true, true));
    for (auto _ : state) {
        state.PauseTiming();
        // Into an empty grid, or as rows into the middle of a full one.
        auto target = atIndex ? makeTable(kXmlRows) : std::make_unique<DataSource>();
        state.ResumeTiming();
        pugi::xml_document document;
        TamrinDataView::Internal::parseGridXml(text, document);
        benchmark::DoNotOptimize(target->fromXML(document, atIndex ? kXmlRows / 2 : -1));
        state.PauseTiming();
        target.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kXmlRows);
}
BENCHMARK(BM_ReadTableDocument)->ArgName("at_index")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
