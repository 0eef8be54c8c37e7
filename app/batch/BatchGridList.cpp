// BatchList over the batch window's grid; see BatchGridList.h.
#include "app/batch/BatchGridList.h"

#include <memory>

using imvaro::FolderItem;
using TamrinDataView::Variant;

namespace BatchGrid {

// A nil file becomes an empty tag, not an object holding nil. Otherwise the tag gets its own copy
// of the reference, apart from the caller's.
Variant fileTag(const FolderItem& file) {
    return file.isNull() ? Variant() : Variant::fromObject(std::make_shared<FolderItem>(file));
}

// A tag of another kind yields a null pointer here and so a nil file, which makes the controller
// pass the row over.
FolderItem fileOfTag(const Variant& tag) {
    const std::shared_ptr<FolderItem> file = tag.toObject<FolderItem>();
    return file ? *file : FolderItem();
}

} // namespace BatchGrid

std::int64_t BatchGridList::ListCount() const {
    return mGrid.ListCount();
}

std::uint32_t BatchGridList::RowID(std::int64_t row) const {
    // The source answers 0 outside the rows, which is BatchList's "none".
    return std::uint32_t(mGrid.iDataSource()->RowID(row));
}

std::int64_t BatchGridList::RowByID(std::uint32_t id) const {
    // Identifier 0 means "no row" to BatchList, so it is answered here and the grid's source is
    // not asked about it.
    return id == 0 ? -1 : mGrid.iDataSource()->RowByID(id);
}

FolderItem BatchGridList::RowTag(std::int64_t row) const {
    return BatchGrid::fileOfTag(mGrid.RowTag(row));
}

void BatchGridList::set_CellTag(std::int64_t row, std::int64_t column, const QString& text) {
    mGrid.set_CellTag(row, column, Variant(text));
}

void BatchGridList::set_RowPicture(std::int64_t row, const QImage& picture) {
    mGrid.set_RowPicture(row, picture);
}

void BatchGridList::InvalidateRow(std::int64_t row) {
    mGrid.InvalidateRow(row);
}

void BatchGridList::Redraw() {
    mGrid.Redraw();
}
