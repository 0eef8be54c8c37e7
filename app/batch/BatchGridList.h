// The batch run's view of the window's grid (LBFiles): BatchList over a
// TamrinDataView::DataView, and the form a listed file takes in a row tag.
// The tag holds the file reference itself, so a name whose bytes are not
// UTF-8 still reaches its file; the row's text is only for display.
//
// Threads: main thread only, like the grid.
#pragma once

#include "app/batch/BatchController.h"
#include "kit/grid/api/DataView.h"
#include "platform/files/FolderItem.h"

namespace BatchGrid {

// A row tag that holds the file reference.
TamrinDataView::Variant fileTag(const imvaro::FolderItem& file);
// The file a row tag holds; nil for any other tag.
imvaro::FolderItem fileOfTag(const TamrinDataView::Variant& tag);

} // namespace BatchGrid

class BatchGridList : public BatchList {
public:
    // The grid must outlive the list.
    explicit BatchGridList(TamrinDataView::DataView& grid)
        : mGrid(grid) {}

    std::int64_t ListCount() const override;
    std::uint32_t RowID(std::int64_t row) const override;
    std::int64_t RowByID(std::uint32_t id) const override;
    imvaro::FolderItem RowTag(std::int64_t row) const override;
    void set_CellTag(std::int64_t row, std::int64_t column, const QString& text) override;
    void set_RowPicture(std::int64_t row, const QImage& picture) override;
    void InvalidateRow(std::int64_t row) override;
    void Redraw() override;

private:
    TamrinDataView::DataView& mGrid;
};
