// Building the menu model, and Qt menu bars from it.
#include "app/shell/MenuBar1.h"

#include "app/shell/App.h"
#include "app/shell/MenuRouting.h"
#include "app/shell/WindowOrder.h"
#include "app/shell/startup.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

using imvaro::MenuHandlerTable;
namespace MenuRouting = imvaro::MenuRouting;

// ---- The model ---------------------------------------------------------------

MenuBar1& MenuBar1::instance() {
    // Made at the first call. Nothing here deletes it, so references to it stay good while other
    // static objects are destroyed at exit.
    static MenuBar1* bar = [] {
        auto* made = new MenuBar1;
        made->Constructor();
        return made;
    }();
    return *bar;
}

// The order of these calls is the order of the menus in every bar, because buildMenu appends and
// buildMenuBar walks the model by index.
void MenuBar1::Constructor() {
    FileMenu();
    EditMenu();
    ImageMenu();
    WindowMenu();
}

// Adds one title and its items to the model; Qt objects come later, in buildMenuBar, once for each
// window.
void MenuBar1::buildMenu(const char* name, const char* text,
                         std::initializer_list<ItemSpec> items) {
    auto title = std::make_unique<MenuItem>();
    title->set_Name(QString::fromLatin1(name));
    title->set_AutoEnable(true);
    title->set_Text(QString::fromLatin1(text));
    title->set_Visible(true);
    title->set_KeyboardShortcut(QString());
    Append(std::move(title));
    // The title's ownership has just moved into the model, so the pointer for adding items is
    // fetched again by name.
    MenuItem* menu = Child(QString::fromLatin1(name));
    for (const ItemSpec& spec : items) {
        auto item = std::make_unique<MenuItem>(spec.kind);
        item->set_Name(QString::fromLatin1(spec.name));
        item->set_AutoEnable(true);
        item->set_Text(QString::fromLatin1(spec.text));
        item->set_Visible(true);
        // A null shortcut, as the "-" entries have, leaves the item's shortcut untouched; "" sets
        // an empty one.
        if (spec.shortcut) item->set_KeyboardShortcut(QString::fromLatin1(spec.shortcut));
        menu->Append(std::move(item));
    }
}

void MenuBar1::FileMenu() {
    using K = MenuItem::Kind;
    // The first text of each entry is a key, not a label: buildMenuBar hands it to MenuRouting to
    // enable and to trigger the item. A changed spelling, even of "FileNewBatchWIndow", has to
    // change wherever that name is handled.
    buildMenu("FileMenu", "&File",
              {
                  {"FileNewEditor", K::Ordinary, "New Editor", "Cmd+N"},
                  {"FileNewBatchWIndow", K::Ordinary, "New Batch WIndow", "Cmd+Shift+n"},
                  {"FileOpen", K::Ordinary, "Open", "Cmd+O"},
                  {"FileLoadFolder", K::Ordinary, "Load Folder", "Cmd+f"},
                  {"FileSave", K::Ordinary, "Save", "Cmd+S"},
                  {"FileSaveAll", K::Ordinary, "Save All", "Cmd+Shift+s"},
                  {"FileClose", K::Ordinary, "Close", "Cmd+W"},
                  {"FileUntitled", K::Ordinary, "-", nullptr},
                  {"FileAbout", K::ApplicationMenu, "About Imvaro", ""},
                  {"FileQuit", K::Quit, "&Quit", "Cmd+Q"},
              });
}

void MenuBar1::EditMenu() {
    using K = MenuItem::Kind;
    // EditCut, EditCopy, EditPaste and EditClear are also looked up by name in the accessors
    // further down, so both places must agree.
    buildMenu("EditMenu", "&Edit",
              {
                  {"EditUndo", K::Ordinary, "&Undo", "Cmd+Z"},
                  {"UntitledMenu1", K::Ordinary, "-", nullptr},
                  {"EditCut", K::Ordinary, "Cu&t", "Cmd+X"},
                  {"EditCopy", K::Ordinary, "&Copy", "Cmd+C"},
                  {"EditPaste", K::Ordinary, "&Paste", "Cmd+V"},
                  {"EditClear", K::Ordinary, "&Delete", ""},
                  {"UntitledMenu0", K::Ordinary, "-", nullptr},
                  {"EditSelectAll", K::Ordinary, "Select &All", "Cmd+A"},
              });
}

void MenuBar1::ImageMenu() {
    using K = MenuItem::Kind;
    buildMenu("ImageMenu", "Image",
              {
                  {"ImageMirrorHorizontal", K::Ordinary, "Mirror Horizontal", ""},
                  {"ImageMirrorVertical", K::Ordinary, "Mirror Vertical", ""},
                  {"ImageInvert", K::Ordinary, "Invert", ""},
                  {"ImageBlackandWhite", K::Ordinary, "Black and White", ""},
              });
}

void MenuBar1::WindowMenu() {
    // Left empty in the model: fillWindowMenu makes the entries anew whenever a window's copy of
    // this menu opens.
    buildMenu("WindowMenu", "Window", {});
}

namespace {

// Searches the bar the application currently holds, which need not be MenuBar1::instance(). Null
// without a bar, so callers must check the result.
MenuItem* itemOfAppMenuBar(const char* name) {
    MenuItem* bar = App::instance().MenuBar();
    return bar ? bar->Find(QString::fromLatin1(name)) : nullptr;
}

} // namespace

MenuItem* WindowMenu() {
    return itemOfAppMenuBar("WindowMenu");
}
MenuItem* EditCut() {
    return itemOfAppMenuBar("EditCut");
}
MenuItem* EditCopy() {
    return itemOfAppMenuBar("EditCopy");
}
MenuItem* EditPaste() {
    return itemOfAppMenuBar("EditPaste");
}
MenuItem* EditClear() {
    return itemOfAppMenuBar("EditClear");
}

// ---- Qt menu bars --------------------------------------------------------------

namespace {

// A window title as menu text: "&" would otherwise mark a mnemonic.
QString menuTextOf(const QString& title) {
    QString text = title;
    // A window titled "R&D" becomes "R&&D", which the menu shows as "R&D".
    text.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return text.isEmpty() ? QStringLiteral("Untitled") : text;
}

// Keeps one window's menu bar in step with its handler chain: items are
// enabled when a menu opens, when the focus moves and when handlers of the
// window or the application change, so that shortcuts of unavailable items
// do nothing.
class MenuBarView : public QObject {
public:
    // The bar is the parent, so the view goes away with it, and the connections made with the view
    // as context end at the same time.
    MenuBarView(QMenuBar* bar, QWidget* window)
        : QObject(bar)
        , mBar(bar)
        , mWindow(window) {
        connect(qApp, &QApplication::focusChanged, this, [this] { refresh(); });
        connect(&App::instance().menuHandlers(), &MenuHandlerTable::changed, this,
                [this] { refresh(); });
        // Without a window only the focus and the application's own handlers cause a refresh.
        if (window)
            connect(&MenuHandlerTable::of(window), &MenuHandlerTable::changed, this,
                    [this] { refresh(); });
    }

    void refresh() {
        if (!mBar) return;
        // Worked out once per refresh, so all items are judged against the same chain of handlers.
        const std::vector<QObject*> chain = MenuRouting::chainFor(mWindow);
        // The search is recursive: the actions are children of the menus, which are children of
        // the bar.
        for (QAction* action : mBar->findChildren<QAction*>()) {
            const QVariant kind = action->property(kKindProperty);
            if (!kind.isValid()) continue; // titles, separators, the Window menu's own entries
            // Quit stays enabled whatever the chain holds, because its action does not go through
            // MenuRouting.
            const bool quit = kind.toInt() == int(MenuItem::Kind::Quit);
            action->setEnabled(quit || MenuRouting::isEnabled(action->objectName(), chain));
        }
    }

    void fillWindowMenu(QMenu* menu) {
        // Deletes the actions this menu owns, and their connections with them, so refilling does
        // not pile up entries.
        menu->clear();
        QWidget* own = mWindow;
        QAction* minimize = menu->addAction(QStringLiteral("Minimize"));
        minimize->setShortcut(MenuItem::keySequence(QStringLiteral("Cmd+M")));
        minimize->setEnabled(own != nullptr);
        // A guarded pointer, since the window may be destroyed before the entry is used.
        connect(minimize, &QAction::triggered, this, [own = QPointer<QWidget>(own)] {
            if (own) own->showMinimized();
        });
        QAction* zoom = menu->addAction(QStringLiteral("Zoom"));
        zoom->setEnabled(own != nullptr);
        connect(zoom, &QAction::triggered, this, [own = QPointer<QWidget>(own)] {
            if (own) own->isMaximized() ? own->showNormal() : own->showMaximized();
        });
        menu->addSeparator();
        QAction* all = menu->addAction(QStringLiteral("Bring All to Front"));
        connect(all, &QAction::triggered, this, [] {
            // Read again when the entry is triggered. With A in front of B and C, the loop raises
            // C, then B, then A, and A ends on top again.
            const std::vector<QWidget*> windows = imvaro::WindowOrder::instance().windows();
            // Back to front, so that the order among them stays.
            for (auto it = windows.rbegin(); it != windows.rend(); ++it)
                (*it)->raise();
        });
        const std::vector<QWidget*> windows = imvaro::WindowOrder::instance().windows();
        if (!windows.empty()) menu->addSeparator();
        for (QWidget* w : windows) {
            QAction* entry = menu->addAction(menuTextOf(w->windowTitle()));
            entry->setProperty(kWindowEntryProperty, true);
            // Only the menu's own window carries a check mark.
            entry->setCheckable(w == own);
            entry->setChecked(w == own);
            connect(entry, &QAction::triggered, this, [target = QPointer<QWidget>(w)] {
                if (!target) return;
                // Raising alone would leave a minimized window out of sight, so it is restored
                // first.
                if (target->isMinimized()) target->showNormal();
                target->raise();
                target->activateWindow();
            });
        }
    }

    // One of the bar's menus: the control that has the keyboard focus as it
    // opens gets it back when Escape closes it. Qt leaves the bar in its
    // keyboard mode then, holding the focus, so the keys meant for that
    // control (Delete on a list) did nothing.
    void watch(QMenu* menu) {
        menu->installEventFilter(this);
        connect(menu, &QMenu::aboutToShow, this, [this] {
            QWidget* focused = mWindow ? mWindow->focusWidget() : nullptr;
            // When the user moves from one open menu to the next, the bar itself may hold the
            // focus; the control remembered earlier is then kept.
            if (focused != mBar) mFocusBefore = focused;
        });
    }

    // Only observes: the key still goes on to the menu. The queued call runs from the event loop,
    // when the menu has closed and the focus can be judged.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
            qobject_cast<QMenu*>(watched))
            // After the menu has handled the key and closed.
            QMetaObject::invokeMethod(
                this, [this] { giveFocusBack(); }, Qt::QueuedConnection);
        return QObject::eventFilter(watched, event);
    }

    // Set by buildMenuBar on the items routed by name and on Quit. refresh leaves any action
    // without it alone.
    static constexpr const char* kKindProperty = "imvaroMenuItemKind";
    static constexpr const char* kWindowEntryProperty = "imvaroWindowEntry";

private:
    void giveFocusBack() {
        // A submenu closed: its parent menu is still open.
        if (!mBar || !mWindow || QApplication::activePopupWidget()) return;
        // If the focus has already gone elsewhere, it is not pulled back.
        if (mWindow->focusWidget() != mBar) return;
        // Escape on the bar ends its keyboard mode, as a second Escape does.
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // sendEvent returns only after the bar has handled the key, so the setFocus below comes
        // after the bar has left its keyboard mode.
        QCoreApplication::sendEvent(mBar, &escape);
        // While the menu was open the control may have been destroyed, moved to another window or
        // hidden; in those cases the focus stays where the bar left it.
        if (mFocusBefore && mFocusBefore->window() == mWindow && mFocusBefore->isVisible())
            mFocusBefore->setFocus(Qt::PopupFocusReason);
    }

    QPointer<QMenuBar> mBar;
    QPointer<QWidget> mWindow;
    QPointer<QWidget> mFocusBefore;
};

} // namespace

// Copies the model as it is now: later changes to its texts, shortcuts or visibility do not reach
// a bar already built. The window becomes the bar's parent; with a null window the caller owns the
// bar.
QMenuBar* MenuBar1::buildMenuBar(QWidget* window) const {
    auto* bar = new QMenuBar(window);
    bar->setObjectName(QStringLiteral("MenuBar1"));
    // A Qt menu bar in the window, not the desktop's global menu, so each
    // window's copy shows with it.
    bar->setNativeMenuBar(false);
    auto* view = new MenuBarView(bar, window);
    // Copied into each item's handler, so that an action triggered after the window is gone passes
    // null to dispatch rather than a dangling pointer.
    QPointer<QWidget> target(window);
    for (int m = 0; m < Count(); ++m) {
        const MenuItem* title = Item(m);
        QMenu* menu = bar->addMenu(title->Text());
        menu->setObjectName(title->Name());
        menu->menuAction()->setObjectName(title->Name());
        menu->menuAction()->setVisible(title->Visible());
        view->watch(menu);
        if (title->Name() == QLatin1String("WindowMenu")) {
            QObject::connect(menu, &QMenu::aboutToShow, view,
                             [view, menu] { view->fillWindowMenu(menu); });
            // No refresh is connected here and any model items are ignored, as this menu's content
            // comes from fillWindowMenu alone.
            continue;
        }
        QObject::connect(menu, &QMenu::aboutToShow, view, [view] { view->refresh(); });
        for (int i = 0; i < title->Count(); ++i) {
            const MenuItem* item = title->Item(i);
            if (item->isSeparator()) {
                menu->addSeparator()->setObjectName(item->Name());
                continue;
            }
            QAction* action = menu->addAction(item->Text());
            action->setObjectName(item->Name());
            action->setShortcut(keySequence(item->KeyboardShortcut()));
            action->setVisible(item->Visible());
            // Must be set before the refresh at the end, which takes an action without it for a
            // title or separator and skips it.
            action->setProperty(MenuBarView::kKindProperty, int(item->kind()));
            // Handled apart from the others: it calls quitApplication directly and so needs no
            // handler in the chain.
            if (item->kind() == Kind::Quit) {
                action->setMenuRole(QAction::QuitRole);
                QObject::connect(action, &QAction::triggered, bar,
                                 [] { imvaro::quitApplication(); });
                continue;
            }
            // Each item gets an explicit role, because Qt's default one is guessed from the item's
            // text.
            if (item->kind() == Kind::ApplicationMenu)
                action->setMenuRole(QAction::AboutRole);
            else
                action->setMenuRole(QAction::NoRole);
            // The handler keeps its own copy of the name, so it does not depend on the model's
            // item when triggered.
            const QString name = item->Name();
            QObject::connect(action, &QAction::triggered, bar,
                             [name, target] { MenuRouting::dispatch(name, target.data()); });
        }
    }
    // Gives the items their first enabled state, so that shortcuts are right before any menu has
    // been opened.
    view->refresh();
    return bar;
}

void MenuBar1::install(QMainWindow* window) const {
    // The main window takes ownership of the bar and disposes of the one it had, together with
    // that bar's view.
    if (window) window->setMenuBar(buildMenuBar(window));
}
