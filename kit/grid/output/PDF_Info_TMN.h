// TamrinDataView::PDF_Info_TMN: the settings record handed to the grid's PDF
// export; a new one carries the export's defaults. The PDF export step
// fills in its fields; the grid only keeps one (PDF_Info).
#pragma once

namespace TamrinDataView {

struct PDF_Info_TMN {};

} // namespace TamrinDataView
