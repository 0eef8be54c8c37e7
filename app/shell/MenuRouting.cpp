// Handler tables and the focused-control, window, application chain. A
// focused text control answers the edit commands with Qt's own (copy, cut,
// paste, select all, undo), so a field in any window edits as users expect.
#include "app/shell/MenuRouting.h"

#include "app/shell/App.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QWidget>

namespace imvaro {

// A new table is a QObject child of its owner, so it is deleted with the owner and later calls
// find it again.
MenuHandlerTable& MenuHandlerTable::of(QObject* owner) {
    if (MenuHandlerTable* table = find(owner)) return *table;
    return *new MenuHandlerTable(owner);
}

MenuHandlerTable* MenuHandlerTable::find(const QObject* owner) {
    if (!owner) return nullptr;
    // A table counts as its own, so one can stand directly as a level of the chain.
    if (auto* self = qobject_cast<MenuHandlerTable*>(const_cast<QObject*>(owner))) return self;
    // Direct children only: a deeper search from a window would also find tables attached to the
    // controls inside it.
    return owner->findChild<MenuHandlerTable*>(QString(), Qt::FindDirectChildrenOnly);
}

void MenuHandlerTable::AddMenuHandler(const QString& name, Handler handler) {
    // An empty handler changes nothing; a binding already there stays.
    if (!handler) return;
    mHandlers[name] = std::move(handler);
    emit changed();
}

void MenuHandlerTable::RemoveMenuHandler(const QString& name) {
    if (mHandlers.erase(name) > 0) emit changed();
}

void MenuHandlerTable::BindMenuHandlerWhile(const QString& name, bool bound, Handler handler) {
    // When the state already matches, the passed handler is dropped, so repeated calls with true
    // keep the first one and emit no signal.
    if (bound == mHandlers.contains(name)) return;
    if (bound)
        AddMenuHandler(name, std::move(handler));
    else
        RemoveMenuHandler(name);
}

// Returns a copy, so a running handler may remove or replace its own binding.
MenuHandlerTable::Handler MenuHandlerTable::handler(const QString& name) const {
    const auto it = mHandlers.find(name);
    return it == mHandlers.end() ? Handler() : it->second;
}

namespace MenuRouting {

namespace {

bool clipboardHasText() {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard && !clipboard->text().isEmpty();
}

// Each built-in command runs the control's own slot and counts as handled.
template <typename Control, typename Op> Handler run(Control* control, Op op) {
    // The handler may outlive the control, hence the QPointer. With the control gone it does
    // nothing but still returns true, which ends the dispatch.
    return [control = QPointer<Control>(control), op] {
        if (control) op(control.data());
        return true;
    };
}

// The conditions are tested when the handler is looked up, since its mere existence enables the
// item. With no text selected, EditCopy gets an empty handler and passes on to the window's level.
Handler lineEditHandler(QLineEdit* edit, const QString& name) {
    const bool selected = edit->hasSelectedText();
    const bool editable = !edit->isReadOnly();
    // A password field gives nothing to the clipboard.
    const bool visibleText = edit->echoMode() == QLineEdit::Normal;
    if (name == QLatin1String("EditCut") && selected && editable && visibleText)
        return run(edit, [](QLineEdit* e) { e->cut(); });
    if (name == QLatin1String("EditCopy") && selected && visibleText)
        return run(edit, [](QLineEdit* e) { e->copy(); });
    if (name == QLatin1String("EditPaste") && editable && clipboardHasText())
        return run(edit, [](QLineEdit* e) { e->paste(); });
    // Deleting puts nothing on the clipboard, so hidden text may be cleared too.
    if (name == QLatin1String("EditClear") && selected && editable)
        return run(edit, [](QLineEdit* e) { e->del(); });
    if (name == QLatin1String("EditSelectAll") && !edit->text().isEmpty())
        return run(edit, [](QLineEdit* e) { e->selectAll(); });
    if (name == QLatin1String("EditUndo") && editable && edit->isUndoAvailable())
        return run(edit, [](QLineEdit* e) { e->undo(); });
    return {};
}

// QTextEdit and QPlainTextEdit share these slots but no base class for them.
template <typename Edit> Handler textAreaHandler(Edit* edit, const QString& name) {
    const bool selected = edit->textCursor().hasSelection();
    const bool editable = !edit->isReadOnly();
    if (name == QLatin1String("EditCut") && selected && editable)
        return run(edit, [](Edit* e) { e->cut(); });
    if (name == QLatin1String("EditCopy") && selected) return run(edit, [](Edit* e) { e->copy(); });
    if (name == QLatin1String("EditPaste") && editable && edit->canPaste())
        return run(edit, [](Edit* e) { e->paste(); });
    // textCursor returns a copy, but removing through it edits the shared document, so the cursor
    // need not be set back.
    if (name == QLatin1String("EditClear") && selected && editable)
        return run(edit, [](Edit* e) { e->textCursor().removeSelectedText(); });
    if (name == QLatin1String("EditSelectAll") && !edit->document()->isEmpty())
        return run(edit, [](Edit* e) { e->selectAll(); });
    if (name == QLatin1String("EditUndo") && editable && edit->document()->isUndoAvailable())
        return run(edit, [](Edit* e) { e->undo(); });
    return {};
}

} // namespace

Handler handlerAt(QObject* level, const QString& name) {
    if (!level) return {};
    // A bound handler goes before the built-in command of the same name, so a text control can
    // override its own editing.
    if (const MenuHandlerTable* table = MenuHandlerTable::find(level))
        if (Handler bound = table->handler(name)) return bound;
    if (auto* edit = qobject_cast<QLineEdit*>(level)) return lineEditHandler(edit, name);
    if (auto* area = qobject_cast<QTextEdit*>(level)) return textAreaHandler(area, name);
    if (auto* area = qobject_cast<QPlainTextEdit*>(level)) return textAreaHandler(area, name);
    return {};
}

std::vector<QObject*> chainFor(QWidget* window) {
    std::vector<QObject*> chain;
    if (window) {
        // focusWidget remembers the window's focused child even while the window is inactive. A
        // null window leaves only the application's level.
        QWidget* focus = window->focusWidget();
        if (focus && focus != window) chain.push_back(focus);
        chain.push_back(window);
    }
    chain.push_back(&App::instance().menuHandlers());
    return chain;
}

// Only looks handlers up and runs none, so an enabled item may still find every handler returning
// false in dispatch.
bool isEnabled(const QString& name, const std::vector<QObject*>& chain) {
    for (QObject* level : chain)
        if (handlerAt(level, name)) return true;
    return false;
}

bool isEnabled(const QString& name, QWidget* window) {
    return isEnabled(name, chainFor(window));
}

bool dispatch(const QString& name, const std::vector<QObject*>& chain) {
    // A handler that returns false may still have closed its window.
    const std::vector<QPointer<QObject>> levels(chain.begin(), chain.end());
    for (const QPointer<QObject>& level : levels) {
        // Looked up only when its turn comes, so it sees bindings changed by earlier handlers. A
        // level deleted meanwhile is null, gets an empty handler and is skipped.
        const Handler handler = handlerAt(level, name);
        if (handler && handler()) return true;
    }
    return false;
}

bool dispatch(const QString& name, QWidget* window) {
    // The chain is fixed before the first handler runs; a focus change made by a handler does not
    // reroute the command.
    return dispatch(name, chainFor(window));
}

} // namespace MenuRouting

} // namespace imvaro
