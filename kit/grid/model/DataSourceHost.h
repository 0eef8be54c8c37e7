// What a data source may call on a view attached to it: the five change
// notifications. The grid engine implements this; tests use a fake. The data
// source holds hosts weakly through the token each host carries.
#pragma once

#include <cstdint>
#include <memory>

namespace TamrinDataView::Internal {

class DataSourceHost {
public:
    // A weak reference to a host: expired once the host is gone.
    using WeakRef = std::weak_ptr<DataSourceHost* const>;

    DataSourceHost() = default;
    DataSourceHost(const DataSourceHost&) = delete;
    DataSourceHost& operator=(const DataSourceHost&) = delete;
    virtual ~DataSourceHost() = default;

    WeakRef weakRef() const { return mAlive; }

    // Invalidate the cell; scroll it into view when scroll is true.
    virtual void HandeDataSource_CellChanged(std::int64_t row, std::int64_t column,
                                             bool scroll) = 0;
    // A column was added or removed; column is not meaningful.
    virtual void HandeDataSource_ColumnAdded(std::int64_t column) = 0;
    // The row count changed.
    virtual void HandeDataSource_CountChanged() = 0;
    // Everything may have changed.
    virtual void HandeDataSource_DataChanged() = 0;
    // Invalidate the row; scroll it into view when scroll is true.
    virtual void HandeDataSource_RowChanged(std::int64_t row, bool scroll) = 0;

protected:
    // A subclass whose destructor could still be reached by a notification
    // calls this first, so the data source skips it from then on.
    void expireWeakRefs() { mAlive.reset(); }

private:
    std::shared_ptr<DataSourceHost* const> mAlive = std::make_shared<DataSourceHost* const>(this);
};

} // namespace TamrinDataView::Internal
