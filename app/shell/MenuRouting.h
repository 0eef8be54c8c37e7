// Menu commands by item name: handler tables bound on any object, and the
// lookup that routes a command to the focused control, then the window, then
// the application. An item is available while some level of that chain has
// a handler for it; a handler that returns true ends the search.
//
// The menu bars built from MenuBar1 call isEnabled and dispatch; nothing here
// knows about QMenu. Threads: main thread only.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <vector>

class QWidget;

namespace imvaro {

class MenuHandlerTable : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<bool()>;

    explicit MenuHandlerTable(QObject* parent = nullptr)
        : QObject(parent) {}

    // The table attached to an object, created as its child on first use.
    static MenuHandlerTable& of(QObject* owner);
    // The attached table, or nullptr when none has been attached.
    static MenuHandlerTable* find(const QObject* owner);

    // Binds the handler to the item name, replacing one bound before.
    void AddMenuHandler(const QString& name, Handler handler);
    void RemoveMenuHandler(const QString& name);
    // Keeps the item bound exactly while `bound` holds: the handler is added
    // when the item has none, the item's handler removed when bound is false.
    void BindMenuHandlerWhile(const QString& name, bool bound, Handler handler);
    // The handler bound to the name, or an empty function.
    Handler handler(const QString& name) const;

signals:
    void changed();

private:
    std::map<QString, Handler> mHandlers;
};

namespace MenuRouting {

using Handler = MenuHandlerTable::Handler;

// The handler one level offers for the item: its bound one, else, for a text
// field or text area, the built-in edit commands it can carry out right now
// (cut, copy, paste, delete, select all, undo).
Handler handlerAt(QObject* level, const QString& name);

// The levels a command issued in the window goes through: the window's
// focused control (when it is not the window itself), the window, then the
// application's table.
std::vector<QObject*> chainFor(QWidget* window);

// True while some level of the chain offers the item.
bool isEnabled(const QString& name, const std::vector<QObject*>& chain);
bool isEnabled(const QString& name, QWidget* window);

// Runs the handlers of the chain in order until one returns true; true when
// one did.
bool dispatch(const QString& name, const std::vector<QObject*>& chain);
bool dispatch(const QString& name, QWidget* window);

} // namespace MenuRouting

} // namespace imvaro
