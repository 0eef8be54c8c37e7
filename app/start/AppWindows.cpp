// The members of the application object that reach the windows: documents
// from the system, the front editor and the application-level menu commands.
// They live here, above the windows, so that app/shell, on which the windows
// stand, includes none of them.
#include "app/batch/batchProc.h"
#include "app/dialogs/about.h"
#include "app/editor/Editor.h"
#include "app/shell/App.h"
#include "app/shell/FileDialogs.h"
#include "app/shell/WindowOrder.h"
#include "platform/files/FolderItem.h"

// ---- Documents and the front editor ----------------------------------------------

void App::Event_OpenDocument(const imvaro::FolderItem& item) {
    Editor* editor = getfront();
    if (!editor) editor = new Editor;
    editor->AddTofiles(item);
    editor->Thread1.Run();
}

Editor* App::getfront() const {
    for (QWidget* window : imvaro::WindowOrder::instance().windows())
        if (auto* editor = dynamic_cast<Editor*>(window)) return editor;
    return nullptr;
}

// ---- Menu commands ---------------------------------------------------------------

bool App::FileAbout() {
    // One about window at a time: a second use brings it to the front.
    about::instance()->Show();
    return true;
}

bool App::FileNewBatchWIndow() {
    auto* window = new batchProc;
    window->Show();
    return true;
}

bool App::FileNewEditor() {
    new Editor;
    return true;
}

bool App::FileOpen() {
    const QString path =
        events.ChooseFileToOpen ? events.ChooseFileToOpen() : FileDialogs::openFile(nullptr);
    if (path.isEmpty()) return true;
    // Always a new editor, never the front one.
    auto* editor = new Editor;
    editor->handleFile(imvaro::FolderItem(path));
    return true;
}
