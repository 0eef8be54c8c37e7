// The in-place editor's shell (see CellEdit.h); the editing step adds its
// text fields and key handling.
#include "kit/grid/interaction/CellEdit.h"

namespace TamrinDataView {

CellEdit::CellEdit(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("CellEdit"));
}

CellEdit::~CellEdit() = default;

} // namespace TamrinDataView
