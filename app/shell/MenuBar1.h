// The application's one menu model, MenuBar1 (File, Edit, Image, Window), the
// item accessors by name, and the Qt menu bar each editor and batch window
// gets built from it. There is no global menu bar here, so every window shows
// its own copy; all copies route their commands through MenuRouting and share
// the action names ("FileOpen", "ImageInvert", ...) with tests.
//
// Threads: main thread only.
#pragma once

#include "app/shell/MenuItem.h"

class QMainWindow;
class QMenuBar;
class QWidget;

class MenuBar1 : public MenuItem {
public:
    // The one instance, built on the first call.
    static MenuBar1& instance();

    // One builder per menu, in bar order.
    void FileMenu();
    void EditMenu();
    void ImageMenu();
    void WindowMenu();

    // A Qt menu bar for the window from this model: one QMenu per menu, one
    // QAction per item, named after the item. Commands go through the
    // window's handler chain; each item is enabled while a handler for it is
    // bound there (the quit item always). The Window menu lists the open
    // windows, rebuilt each time it opens.
    QMenuBar* buildMenuBar(QWidget* window) const;
    // Builds the menu bar and gives it to the window.
    void install(QMainWindow* window) const;

private:
    MenuBar1() = default;
    void Constructor();

    struct ItemSpec {
        const char* name;
        MenuItem::Kind kind;
        const char* text;
        const char* shortcut; // nullptr for separators
    };
    void buildMenu(const char* name, const char* text, std::initializer_list<ItemSpec> items);
};

// Items of the application's menu bar by name; nullptr when it has none.
MenuItem* WindowMenu();
MenuItem* EditCut();
MenuItem* EditCopy();
MenuItem* EditPaste();
MenuItem* EditClear();
