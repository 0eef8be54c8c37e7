// STAND-IN for the batch processing window; see batchProc.h.
#include "app/batch/batchProc.h"

#include "app/shell/MenuBar1.h"

#include <QLabel>

namespace {

constexpr int kDefaultWidth = 520;
constexpr int kDefaultHeight = 420;

} // namespace

batchProc::batchProc() {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Batch Process"));
    resize(kDefaultWidth, kDefaultHeight);
    MenuBar1::instance().install(this);
    auto* placeholder = new QLabel(QStringLiteral("Drop files or folders here"), this);
    placeholder->setTextFormat(Qt::PlainText);
    placeholder->setAlignment(Qt::AlignCenter);
    setCentralWidget(placeholder);
    show();
}

void batchProc::Show() {
    show();
    raise();
    activateWindow();
}
