// The menu bar built from the one model: every menu's name and title, and
// each item's name, text and shortcut and each separator in their order;
// the handler chain (focused control, then window, then application) and
// the enabling that follows from it, with an editor, a batch window or no
// window in front; the Window menu's list.
#include "app/batch/batchProc.h"
#include "app/editor/Editor.h"
#include "app/shell/MenuBar1.h"
#include "app/shell/MenuRouting.h"
#include "tests/app/shell/shell_fixture.h"

#include <QAction>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>
#include <set>

using imvaro::MenuHandlerTable;
namespace MenuRouting = imvaro::MenuRouting;

namespace {

// Drives the menus through windows: tests open an editor, a batch window or a bare QMainWindow,
// then read or trigger the QActions in its menu bar, or ask MenuRouting directly. Item names tie
// the parts together, since the same string finds an action, binds a handler in MenuHandlerTable
// and is dispatched along the chain. Lists of enabled items and of open windows are read after
// aboutToShow is emitted, which stands in for the user opening the menu. Where focus or window
// order matters, settle() or activate() has to run before the result is looked at.
class MenuTest : public ShellTest {
protected:
    // The enabled items of the window's menu bar, as the user sees them when
    // the menus open.
    static std::set<QString> enabledItems(QMainWindow* window) {
        std::set<QString> enabled;
        for (QAction* title : window->menuBar()->actions()) {
            QMenu* menu = title->menu();
            // Emitting the signal runs whatever is connected to the menu's opening without putting
            // a popup on screen, so the states below are read as of that moment.
            emit menu->aboutToShow();
            for (QAction* action : menu->actions())
                if (!action->isSeparator() && action->isEnabled() &&
                    !action->objectName().isEmpty())
                    enabled.insert(action->objectName());
        }
        return enabled;
    }

    // The search goes down through the menus by object name and gives nullptr for an unknown one.
    // Callers dereference the result unchecked, so the name has to be one from the model.
    static QAction* actionOf(QMainWindow* window, const char* name) {
        return window->menuBar()->findChild<QAction*>(QString::fromLatin1(name));
    }
};

TEST_F(MenuTest, EveryMenuHoldsItsItemsTextsShortcutsAndSeparatorsInOrder) {
    struct Item {
        const char* name;
        const char* text; // nullptr for a separator
        const char* keys; // in Qt's portable form
    };
    struct Menu {
        const char* name;
        const char* text;
        std::vector<Item> items;
    };
    // Rows stand in display order, because titles and items are compared by index. "Ctrl" is Qt's
    // portable name for the main modifier, which is the Command key on macOS.
    const Menu expected[] = {
        {"FileMenu",
         "&File",
         {{"FileNewEditor", "New Editor", "Ctrl+N"},
          {"FileNewBatchWIndow", "New Batch WIndow", "Ctrl+Shift+N"},
          {"FileOpen", "Open", "Ctrl+O"},
          {"FileLoadFolder", "Load Folder", "Ctrl+F"},
          {"FileSave", "Save", "Ctrl+S"},
          {"FileSaveAll", "Save All", "Ctrl+Shift+S"},
          {"FileClose", "Close", "Ctrl+W"},
          {"FileUntitled", nullptr, ""},
          {"FileAbout", "About Imvaro", ""},
          {"FileQuit", "&Quit", "Ctrl+Q"}}},
        {"EditMenu",
         "&Edit",
         {{"EditUndo", "&Undo", "Ctrl+Z"},
          {"UntitledMenu1", nullptr, ""},
          {"EditCut", "Cu&t", "Ctrl+X"},
          {"EditCopy", "&Copy", "Ctrl+C"},
          {"EditPaste", "&Paste", "Ctrl+V"},
          {"EditClear", "&Delete", ""},
          {"UntitledMenu0", nullptr, ""},
          {"EditSelectAll", "Select &All", "Ctrl+A"}}},
        {"ImageMenu",
         "Image",
         {{"ImageMirrorHorizontal", "Mirror Horizontal", ""},
          {"ImageMirrorVertical", "Mirror Vertical", ""},
          {"ImageInvert", "Invert", ""},
          {"ImageBlackandWhite", "Black and White", ""}}},
        {"WindowMenu", "Window", {}},
    };
    // A plain window with no handlers of its own is enough here, as only the structure of the
    // installed menus is compared, not what is enabled.
    QMainWindow window;
    MenuBar1::instance().install(&window);
    const QList<QAction*> titles = window.menuBar()->actions();
    // Stops the test on a wrong count, since the loop below indexes titles 0 to 3.
    ASSERT_EQ(titles.size(), 4);
    for (int m = 0; m < 4; ++m) {
        const Menu& want = expected[m];
        QMenu* menu = titles[m]->menu();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->objectName(), want.name);
        EXPECT_EQ(menu->title(), want.text);
        if (QString(want.name) == "WindowMenu")
            continue; // its entries are the open windows, checked below
        const QList<QAction*> items = menu->actions();
        // The same guard for the items: a missing one ends the test here instead of being indexed
        // past the end.
        ASSERT_EQ(items.size(), qsizetype(want.items.size())) << want.name;
        for (size_t i = 0; i < want.items.size(); ++i) {
            const Item& item = want.items[i];
            QAction* got = items[qsizetype(i)];
            EXPECT_EQ(got->objectName(), item.name);
            EXPECT_EQ(got->isSeparator(), item.text == nullptr) << item.name;
            if (item.text) {
                EXPECT_EQ(got->text(), item.text);
            }
            // Separators pass through this check too: their keys are "", which is also the text of
            // an empty key sequence.
            EXPECT_EQ(got->shortcut().toString(QKeySequence::PortableText), item.keys) << item.name;
        }
    }
    // The model behind it is built once.
    EXPECT_EQ(&MenuBar1::instance(), &MenuBar1::instance());
    EXPECT_EQ(App::instance().MenuBar(), &MenuBar1::instance());
    // The model's Window menu stays empty; open windows are listed in a window's own copy of the
    // menu when it opens.
    EXPECT_EQ(WindowMenu()->Count(), 0);
    EXPECT_EQ(EditCut()->Text(), "Cu&t");
    EXPECT_EQ(EditClear()->KeyboardShortcut(), "");
}

TEST_F(MenuTest, ShortcutTextsBecomeKeySequences) {
    const std::pair<const char*, const char*> cases[] = {
        {"Cmd+N", "Ctrl+N"}, {"Cmd+Shift+n", "Ctrl+Shift+N"}, {"Cmd+f", "Ctrl+F"},
        {"Cmd+O", "Ctrl+O"}, {"Cmd+Option+x", "Ctrl+Alt+X"},  {"", ""},
        {"Shift", ""},
    };
    // Cmd turns into Ctrl and Option into Alt, and the letter's case does not matter:
    // "Cmd+Shift+n" gives "Ctrl+Shift+N". A modifier with no key, like "Shift", gives an empty
    // sequence rather than a broken shortcut.
    for (const auto& [text, keys] : cases)
        EXPECT_EQ(MenuItem::keySequence(text).toString(QKeySequence::PortableText), keys) << text;
}

TEST_F(MenuTest, EveryWindowGetsItsOwnCopyWithoutDuplicates) {
    auto* first = new Editor;
    auto* second = new Editor;
    for (Editor* editor : {first, second}) {
        std::set<QString> names;
        for (QAction* action : editor->menuBar()->findChildren<QAction*>())
            if (!action->objectName().isEmpty()) {
                // insert() reports false in second when the name is already in the set, so an item
                // installed twice in one bar fails with its name.
                EXPECT_TRUE(names.insert(action->objectName()).second)
                    << action->objectName().toStdString();
            }
        EXPECT_EQ(editor->menuBar()->actions().size(), 4);
    }
    EXPECT_NE(first->menuBar(), second->menuBar());
}

TEST_F(MenuTest, ItemsAreEnabledWhileAHandlerIsBound) {
    // What the application's level answers by itself, and so the least that is enabled whichever
    // window is in front.
    const std::set<QString> always = {"FileNewEditor", "FileNewBatchWIndow", "FileOpen",
                                      "FileAbout", "FileQuit"};
    auto* batch = new batchProc;
    EXPECT_EQ(enabledItems(batch), always); // it binds no command of its own

    auto* editor = new Editor;
    // Five application items plus the editor's eleven make sixteen. The comparison is of whole
    // sets, so an item enabled without a handler fails as surely as one wrongly off.
    std::set<QString> withEditor = always;
    for (const char* name : {"FileLoadFolder", "FileSave", "FileSaveAll", "FileClose", "EditUndo",
                             "EditCopy", "EditPaste", "ImageMirrorHorizontal",
                             "ImageMirrorVertical", "ImageInvert", "ImageBlackandWhite"})
        withEditor.insert(name);
    EXPECT_EQ(enabledItems(editor), withEditor); // Cut, Delete and Select All stay off

    // The window's handlers stay bound with or without a picture.
    editor->add(QImage(40, 30, QImage::Format_RGB32), "p", QDateTime::currentDateTime(), {});
    editor->original = editor->images.front()->image();
    editor->PerformUpdate();
    EXPECT_EQ(enabledItems(editor), withEditor);
    QTest::keyClick(editor, Qt::Key_Delete); // the only picture
    EXPECT_EQ(enabledItems(editor), withEditor);

    // With no window at all only the application's level answers.
    for (const QString& name : {QString("FileOpen"), QString("FileSave"), QString("EditCut")})
        EXPECT_EQ(MenuRouting::isEnabled(name, nullptr), always.count(name) > 0)
            << name.toStdString();

    // Unbinding a handler switches its item off at once, shortcut included.
    MenuHandlerTable::of(editor).RemoveMenuHandler("FileSave");
    // aboutToShow is not emitted before this check, so the removal itself has to reach the action.
    // A shortcut can fire without its menu ever being opened.
    EXPECT_FALSE(actionOf(editor, "FileSave")->isEnabled());
}

TEST_F(MenuTest, CommandsGoToTheFocusedControlThenTheWindowThenTheApplication) {
    int appRuns = 0;
    // The comma operator counts the call and then returns an empty path, which Open takes as
    // cancelled, so appRuns shows that the application's handler ran without a window being made.
    App::instance().events.ChooseFileToOpen = [&] { return ++appRuns, QString(); };
    auto* editor = new Editor;
    int editorRuns = 0;
    bool editorHandles = true;
    // Binds Open on the window as well, an item the application already answers, so the two
    // counters tell which level ran. editorHandles is captured by reference and can be changed
    // between triggers.
    MenuHandlerTable::of(editor).AddMenuHandler("FileOpen",
                                                [&] { return ++editorRuns, editorHandles; });

    actionOf(editor, "FileOpen")->trigger();
    EXPECT_EQ(editorRuns, 1);
    EXPECT_EQ(appRuns, 0); // the editor's Open ran instead of the application's

    editorHandles = false; // a handler returning false lets the search go on
    actionOf(editor, "FileOpen")->trigger();
    EXPECT_EQ(editorRuns, 2);
    EXPECT_EQ(appRuns, 1);

    // A focused control that binds the item comes first.
    auto* field = new QLineEdit(editor->centralWidget());
    field->show();
    settle();
    field->setFocus();
    // Without the focus the field would not be in the chain, and the counts below would say
    // nothing about its precedence.
    ASSERT_EQ(editor->focusWidget(), field);
    int fieldRuns = 0;
    // Returning true ends the search at the field, which is why editorRuns is still 2 after the
    // next trigger.
    MenuHandlerTable::of(field).AddMenuHandler("FileOpen", [&] { return ++fieldRuns, true; });
    actionOf(editor, "FileOpen")->trigger();
    EXPECT_EQ(fieldRuns, 1);
    EXPECT_EQ(editorRuns, 2);

    // The application's Open with no window in front; cancelled, it opens none.
    const qsizetype windows = QApplication::topLevelWidgets().size();
    // The result is true although the choice was cancelled: it says that a handler took the
    // command, not that a file was opened.
    EXPECT_TRUE(MenuRouting::dispatch("FileOpen", nullptr));
    EXPECT_EQ(appRuns, 2);
    EXPECT_EQ(QApplication::topLevelWidgets().size(), windows);
}

TEST_F(MenuTest, AFocusedTextFieldOffersItsOwnEditCommands) {
    auto* editor = new Editor;
    auto* field = new QLineEdit("picture name", editor->centralWidget());
    field->show();
    settle();
    field->setFocus();
    field->deselect();
    // Nothing is bound on the field here, and neither the editor nor the application binds Cut,
    // Delete or Select All, so the answers below come from the field's own state. With text but no
    // selection, Select All is on and Cut is off.
    const std::vector<QObject*> chain = MenuRouting::chainFor(editor);
    EXPECT_FALSE(MenuRouting::isEnabled("EditCut", chain));
    EXPECT_TRUE(MenuRouting::isEnabled("EditSelectAll", chain));
    // Eight characters from position 0 are "picture " with its space, so the delete below leaves
    // "name".
    field->setSelection(0, 8);
    EXPECT_TRUE(MenuRouting::isEnabled("EditCut", MenuRouting::chainFor(editor)));
    EXPECT_TRUE(MenuRouting::dispatch("EditClear", editor));
    EXPECT_EQ(field->text(), QString("name"));
    // The text is selected in full again, so only the read-only state can switch Cut off.
    field->setReadOnly(true);
    field->selectAll();
    EXPECT_FALSE(MenuRouting::isEnabled("EditCut", MenuRouting::chainFor(editor)));
}

TEST_F(MenuTest, WindowMenuListsTheOpenWindowsWhenItOpens) {
    auto* editor = new Editor;
    editor->setWindowTitle("Sea & Sky");
    auto* batch = new batchProc;
    settle();
    activate(batch);
    QMenu* windowMenu = editor->menuBar()->findChild<QMenu*>("WindowMenu");
    ASSERT_NE(windowMenu, nullptr);
    emit windowMenu->aboutToShow();
    QStringList listed;
    QString checked;
    // The property marks the entries that stand for windows; other actions in the menu are
    // skipped.
    for (QAction* action : windowMenu->actions())
        if (action->property("imvaroWindowEntry").toBool()) {
            listed << action->text();
            if (action->isChecked()) checked = action->text();
        }
    EXPECT_EQ(listed, QStringList({"Batch Process", "Sea && Sky"})); // front first, "&" kept
    // The tick goes to the window that owns this menu bar, not to the one in front: the batch
    // window was activated last, yet the editor's entry is checked.
    EXPECT_EQ(checked, "Sea && Sky");
    batch->close();
    settle();
    // The menu has to be opened again for the list to be renewed; the closed batch window must
    // then be gone and the earlier entries not doubled.
    emit windowMenu->aboutToShow();
    int entries = 0;
    for (QAction* action : windowMenu->actions())
        entries += action->property("imvaroWindowEntry").toBool();
    EXPECT_EQ(entries, 1);
}

TEST_F(MenuTest, ShortcutsOpenWindowsWithOrWithoutAnEditor) {
    auto* batch = new batchProc;
    batch->activateWindow();
    // Qt matches a window's shortcuts only while that window is active, so a key sent earlier
    // could be lost.
    ASSERT_TRUE(QTest::qWaitForWindowActive(batch));
    // Hidden top-level widgets are not counted, since a closed window may still exist for a while.
    const auto count = [](const char* className) {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            n += w->isVisible() && w->inherits(className);
        return n;
    };
    QTest::keyClick(batch, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(count("Editor"), 1);
    // The batch window opened at the start is counted too, so one more makes two.
    QTest::keyClick(batch, Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(count("batchProc"), 2);
}

} // namespace
