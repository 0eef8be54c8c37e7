// STAND-IN for the editor window; see Editor.h.
#include "app/editor/Editor.h"

#include "app/shell/App.h"
#include "app/shell/ErrorReport.h"
#include "app/shell/MenuBar1.h"
#include "app/shell/MenuRouting.h"
#include "app/shell/Toolbar1.h"

#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <thread>

namespace {

QPointer<Editor>& defaultEditor() {
    static QPointer<Editor> editor;
    return editor;
}

constexpr int kDefaultWidth = 900;
constexpr int kDefaultHeight = 640;
// A scale or quality that is not above 0 opens as this.
constexpr std::int64_t kUnsetSettingDefault = 100;

} // namespace

Editor::Editor() {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Imvaro"));
    resize(kDefaultWidth, kDefaultHeight);
    Layout();
    AddMenuHandlers();
    Event_Open();
    if (!defaultEditor()) defaultEditor() = this;
    show();
    raise();
    activateWindow();
}

Editor* Editor::defaultWindow() {
    if (!defaultEditor()) defaultEditor() = new Editor;
    return defaultEditor();
}

void Editor::Layout() {
    MenuBar1::instance().install(this);
    Toolbar11 = new Toolbar1(this);
    addToolBar(Toolbar11);
    auto* effects = new QMenu(this);
    for (const char* text : {"Black and White", "Invert", "Mirror Horizontal", "Mirror Vertical"})
        effects->addAction(QString::fromLatin1(text));
    Toolbar11->EffectTool->set_DropDownMenu(effects);
    auto* placeholder = new QLabel(QStringLiteral("Drop pictures or folders here"), this);
    placeholder->setTextFormat(Qt::PlainText);
    placeholder->setAlignment(Qt::AlignCenter);
    setCentralWidget(placeholder);
}

void Editor::AddMenuHandlers() {
    imvaro::MenuHandlerTable& table = imvaro::MenuHandlerTable::of(this);
    for (const char* name :
         {"EditCopy", "EditPaste", "EditUndo", "FileLoadFolder", "FileSave", "FileSaveAll",
          "ImageBlackandWhite", "ImageInvert", "ImageMirrorHorizontal", "ImageMirrorVertical"})
        table.AddMenuHandler(QString::fromLatin1(name), [] { return true; });
    table.AddMenuHandler(QStringLiteral("FileClose"), [this] { return close(), true; });
    table.AddMenuHandler(QStringLiteral("FileOpen"), [this] {
        const QString path = QFileDialog::getOpenFileName(this);
        if (!path.isEmpty()) handleFile(imvaro::FolderItem(path));
        return true;
    });
}

void Editor::Event_Open() {
    const App& app = App::instance();
    set_scale(app.scale() > 0 ? app.scale() : kUnsetSettingDefault);
    quality = app.quality > 0 ? app.quality.load() : kUnsetSettingDefault;
    mode = app.mode;
}

void Editor::AddTofiles(const imvaro::FolderItem& item) {
    if (item.isFolder() && item.Visible() && !item.name().startsWith(QLatin1Char('.'))) {
        for (const imvaro::FolderItem& child : item.children())
            AddTofiles(child);
        return;
    }
    Thread1.shared->loadingfile.append(item);
}

void Editor::handleFile(const imvaro::FolderItem& item) {
    if (item.name() == QLatin1String(".") || item.name() == QLatin1String("..")) return;
    if (item.isFolder()) {
        for (const imvaro::FolderItem& child : item.children())
            handleFile(child);
        return;
    }
    std::lock_guard guard(Thread1.shared->lock);
    Thread1.shared->loaded.push_back(item);
}

std::vector<imvaro::FolderItem> Editor::loadedFiles() const {
    std::lock_guard guard(Thread1.shared->lock);
    return Thread1.shared->loaded;
}

void Editor::LoaderThread::Run() {
    if (!shared->loadingfile.claimWorker()) return;
    std::thread([state = shared] {
        try {
            while (std::optional<imvaro::FolderItem> next = state->loadingfile.takeNext()) {
                std::lock_guard guard(state->lock);
                state->loaded.push_back(*next);
            }
        } catch (...) {
            state->loadingfile.releaseWorker();
            imvaro::ErrorReport::reportCurrentException("Editor.Thread1");
        }
    }).detach();
}
