// The engine's XML: the grid's contents saved as the data source's table
// document and loaded from one, after which the grid's hierarchy mode,
// caches and layout follow the new contents. The document format itself is
// the data model's (model/DataSource_xmlwrite.cpp, _xmlread.cpp).
#include "kit/grid/engine/DataViewInternals.h"

namespace TamrinDataView::Internal {

using i64 = DataViewInternals::i64;

std::unique_ptr<pugi::xml_document> DataViewInternals::toXML(const std::vector<i64>& rows,
                                                             bool withColumns, bool withParents,
                                                             bool withPictures) {
    assertMainThread("DataViewInternals::toXML");
    // A saved table always records which rows and columns are hidden.
    return iDataSource()->toXML(rows, withColumns, withParents, withPictures, true);
}

void DataViewInternals::fromXML(const pugi::xml_document& document, i64 row) {
    assertMainThread("DataViewInternals::fromXML");
    if (EngineClosed()) return;
    const std::shared_ptr<DataSource> keep = iDataSource();
    // Whatever the document holds, the old selection does not survive a load.
    if (keep->fromXML(document, row) != XmlReadStatus::Read) keep->ClearSelections();
    set_iHierarchical(keep->hasFolders() || keep->hasChildRows());
    // Rows may have gone in anywhere (or all been replaced): no cached top
    // below the first row is known to hold.
    reset_rowtops(0);
    InvalidateAllCells();
    if (EngineClosed()) return;
    HandleTimer_AddRowComplete(AddRowCompleteTimer.get());
    Invalidate();
}

} // namespace TamrinDataView::Internal
