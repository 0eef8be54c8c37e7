// Selection and focus, picking up and dropping rows, sorting by a column and
// the XML table and cell documents. These members are declared with the rest
// of the operation table and answer neutral values until they are built.
#include "kit/grid/model/DataSource.h"

namespace TamrinDataView::Internal {

Pair DataSource::FocusedCell() const {
    return Pair{};
}
void DataSource::set_FocusedCell(const Pair&) {}
void DataSource::ClearSelections() {}
void DataSource::CollapseSelectedRows() {}
// True for any index, even one outside the rows, because neither the row number nor
// dSelectableRows is looked at.
bool DataSource::Selectable(std::int64_t) const {
    return true;
}
void DataSource::set_Selectable(std::int64_t, bool) {}
bool DataSource::Selectable(std::int64_t, std::int64_t) const {
    return true;
}
void DataSource::set_Selectable(std::int64_t, std::int64_t, bool) {}
// The answer does not come from dSelectedRows, so entries held there have no effect on it.
bool DataSource::Selected(std::int64_t) const {
    return false;
}
void DataSource::set_Selected(std::int64_t, bool) {}
bool DataSource::Selected(std::int64_t, std::int64_t) const {
    return false;
}
void DataSource::set_Selected(std::int64_t, std::int64_t, bool) {}
std::vector<Pair> DataSource::SelectedCells() const {
    return {};
}
// The flag changes nothing here. An empty list handed to pickUp still ends the former pick-up and
// resets the group mark.
std::vector<std::int64_t> DataSource::SelectedRows(bool) const {
    return {};
}
// Zero agrees with the empty lists from SelectedCells and SelectedRows; the three have to change
// together.
std::int64_t DataSource::SelectionCount() const {
    return 0;
}
void DataSource::pickUpRow(std::int64_t) {}
void DataSource::pickUpGroup(std::int64_t) {}
void DataSource::pickUpSelectedRows() {}
void DataSource::CancelRowPickup(bool) {}
std::int64_t DataSource::InsertPickedUpRowsAt(std::int64_t, bool) {
    return -1;
}
// -1 means no parent, so the top level; 0 would name the first row.
std::int64_t DataSource::ParentForDropAtRow(std::int64_t) const {
    return -1;
}
void DataSource::RemovePickedUpRows() {}
void DataSource::SortByColumn(std::int64_t, bool) {}

// A default node is pugixml's null handle: it tests false, and the document passed in gains no
// child.
pugi::xml_node DataSource::CellToXML(pugi::xml_document&, std::int64_t, std::int64_t, bool) const {
    return {};
}

void DataSource::CellFromXML(const pugi::xml_node&, std::int64_t, std::int64_t) {}

// The pointer is never null, but the document has no root element, so document_element() gives a
// null node. The caller owns it.
std::unique_ptr<pugi::xml_document> DataSource::toXML(const std::vector<std::int64_t>&, bool, bool,
                                                      bool, bool) const {
    return std::make_unique<pugi::xml_document>();
}

std::unique_ptr<pugi::xml_document> DataSource::toXML(const std::vector<Pair>&) const {
    return std::make_unique<pugi::xml_document>();
}

// xml_document derives from xml_node, so without this overload a document would bind to the node
// one.
void DataSource::fromXML(const pugi::xml_document&, std::int64_t) {}
void DataSource::fromXML(const pugi::xml_node&, std::int64_t) {}

} // namespace TamrinDataView::Internal
