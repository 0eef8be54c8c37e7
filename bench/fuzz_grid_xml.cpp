// libFuzzer target for the grid's XML readers: any bytes are parsed as a
// document and read into a small grid as a table (both modes, at an index or
// appended) and as a cell list, and what the grid then holds is written and
// parsed again. Built only with clang (bench/CMakeLists.txt); run it for a
// bounded time, e.g. fuzz_grid_xml -max_total_time=600 -max_len=65536 corpus/.
#include "kit/grid/model/DataSource.h"

#include <QCoreApplication>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace TamrinDataView;
using namespace TamrinDataView::Internal;

namespace {

// A grid with columns of several types, a folder with children and a group.
std::unique_ptr<DataSource> makeGrid() {
    auto ds = std::make_unique<DataSource>();
    ds->AddColumn("name");
    ds->AddColumn("check");
    ds->AddColumn("date");
    ds->set_ColumnType(1, CellTypeCheckBox);
    ds->set_ColumnType(2, CellTypeDatePopup);
    ds->AddRow("folder");
    ds->set_RowExpanded(0, true);
    ds->AddChildRow(0, Variant("child"));
    ds->AddChildRow(1, Variant("grandchild"));
    ds->AddRow("group");
    ds->set_isGroup(3, true);
    ds->AddChildRow(3, Variant("member"));
    ds->AddRow("last");
    ds->iHierarchical = true;
    ds->set_Selected(4, true);
    return ds;
}

// What the grid holds must always write a document that parses again.
void writeBack(const DataSource& ds) {
    pugi::xml_document again;
    if (parseGridXml(gridXmlText(*ds.toXML({}, true, true, true, true)), again) !=
        XmlReadStatus::Read)
        std::abort();
    std::vector<Pair> cells;
    for (std::int64_t r = 0; r < ds.Count(); ++r)
        for (std::int64_t c = 0; c < ds.ColumnCount(); ++c)
            cells.push_back({r, c});
    if (parseGridXml(gridXmlText(*ds.toXML(cells)), again) != XmlReadStatus::Read) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Small bounds keep each run quick; the limits themselves are tested.
    XmlLimits limits;
    limits.maxBytes = 1 << 20;
    limits.maxRows = 2000;
    limits.maxColumns = 64;
    limits.maxPicturePixels = 1 << 20;
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    pugi::xml_document document;
    if (parseGridXml(text, document, limits) != XmlReadStatus::Read) return 0;
    const std::uint8_t selector = size > 0 ? data[0] : 0;
    const std::int64_t insertion = std::int64_t(selector % 8) - 1;
    for (const XmlReadMode mode : {XmlReadMode::Table, XmlReadMode::RowsOnly}) {
        auto ds = makeGrid();
        ds->CurrentParent = selector & 0x80 ? 0 : -1;
        ds->fromXML(document, insertion, mode, limits);
        ds->CurrentParent = -1;
        writeBack(*ds);
    }
    auto cells = makeGrid();
    int budget = 64;
    for (const pugi::xpath_node& cell : document.select_nodes("/cels/Cell")) {
        if (--budget < 0) break;
        cells->CellFromXML(cell.node(), cell.node().attribute("row").as_llong(),
                           cell.node().attribute("column").as_llong());
    }
    cells->SortByColumn(selector % 3, selector & 1);
    writeBack(*cells);
    return 0;
}
