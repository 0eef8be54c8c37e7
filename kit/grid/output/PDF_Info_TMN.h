// TamrinDataView::PDF_Info_TMN: the settings record handed to the grid's PDF
// export; a new one carries the export's defaults. The export fills in
// Columns, Widths, Width and Height where they are unset and keeps them.
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

namespace TamrinDataView {

struct PDF_Info_TMN {
    QString Author;
    std::vector<std::int64_t> Columns; // empty: every shown column, in order
    QString Creator;
    bool DrawBackground = false;
    bool DrawHeaderOnEveryPage = true;
    bool ExposeAllText = true;
    std::int64_t Height = 0; // points
    QString Producer;        // not written
    bool SinglePage = true;
    QString Subject;
    QString Title;
    std::int64_t Width = 0;           // points
    std::vector<std::int64_t> Widths; // grid units per listed column; empty: fitted
    std::int64_t X = 0;               // not read
    std::int64_t Y = 0;               // not read
};

} // namespace TamrinDataView
