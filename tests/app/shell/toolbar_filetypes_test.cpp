// The editor's toolbar items (order, styles, captions, icons, enabled states,
// no tool tips, the Effect menu routed to the owner) and the file types with
// their matching and the desktop entry that offers them.
#include "app/shell/FileTypes1.h"
#include "app/shell/Toolbar1.h"
#include "platform/files/FolderItem.h"
#include "tests/support/fixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHelpEvent>
#include <QMainWindow>
#include <QMimeDatabase>
#include <QToolButton>
#include <QToolTip>
#include <gtest/gtest.h>

namespace {

TEST(Toolbar1, ItemsInOrderWithTheirStylesCaptionsAndStates) {
    struct Item {
        const char* name;
        int style;
        const char* caption;
        bool icon;
        bool enabled;
    };
    // One row per item, in toolbar order. The unnamed looking entries with styles 5 and 6 are the
    // spaces: they have no icon, keep the caption "Untitled" and are enabled from the start,
    // whereas the six picture tools begin disabled.
    const Item expected[] = {
        {"ExportTool", 0, "Export", true, false},
        {"ExportAllTool", 0, "Export All", true, false},
        {"RotateLeftTool", 0, "Rotate Left", true, false},
        {"RotateRightTool", 0, "Rotate Right", true, false},
        {"CropTool", 0, "Crop", true, false},
        {"EffectTool", 3, "Effect", true, false},
        {"ToolItem1", 6, "Untitled", false, true},
        {"SizeTool", 0, "Size Settings", true, true},
        {"ToolItem5", 5, "Untitled", false, true},
        {"AdvancedTool", 0, "Advanced Settings", true, true},
        {"ToolItem3", 5, "Untitled", false, true},
        {"BatchTool", 0, "Batch Process", true, true},
        {"ToolItem2", 6, "Untitled", false, true},
    };
    QMainWindow window;
    auto* toolbar = new Toolbar1(&window);
    window.addToolBar(toolbar);
    const QList<QAction*> shown = toolbar->actions();
    // Must stop the test on a mismatch, because the loop below indexes the actions and the table
    // up to 12.
    ASSERT_EQ(shown.size(), 13);
    for (int i = 0; i < 13; ++i) {
        const Item& want = expected[i];
        auto* item = qobject_cast<ToolButton*>(shown[i]);
        ASSERT_NE(item, nullptr);
        // The action shown and the entry in items() must be the same object, not just equal in
        // name, so a change made through either reaches the visible button.
        EXPECT_EQ(item, toolbar->items()[size_t(i)]);
        EXPECT_EQ(item->Name(), want.name);
        EXPECT_EQ(item->Style(), want.style) << want.name;
        EXPECT_EQ(item->Caption(), want.caption) << want.name;
        EXPECT_EQ(!item->Icon().isNull(), want.icon) << want.name;
        EXPECT_EQ(item->Enabled(), want.enabled) << want.name;
        EXPECT_TRUE(item->HelpTag().isEmpty());
    }
    // The effect item has its drop-down style from the start but no menu; the owner supplies one
    // through set_DropDownMenu.
    EXPECT_EQ(toolbar->EffectTool->DropDownMenu(), nullptr);

    // Spaces are empty room; a flexible one stretches, a fixed one does not.
    window.resize(1200, 200);
    window.show();
    QWidget* flexible = toolbar->widgetForAction(toolbar->ToolItem1);
    QWidget* fixed = toolbar->widgetForAction(toolbar->ToolItem5);
    ASSERT_NE(flexible, nullptr);
    ASSERT_NE(fixed, nullptr);
    // A null cast shows that the space is not drawn as a button that could be clicked.
    EXPECT_EQ(qobject_cast<QToolButton*>(flexible), nullptr);
    EXPECT_EQ(flexible->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    // Equal minimum and maximum widths leave the layout no freedom to stretch or shrink this
    // space.
    EXPECT_EQ(fixed->minimumWidth(), fixed->maximumWidth());

    // No tool tip, though Qt would show the caption by default; a help tag
    // given later does show.
    const auto tipShownFor = [&](ToolButton* item) {
        QToolTip::hideText();
        QWidget* button = toolbar->widgetForAction(item);
        // The event carries the same point twice, in the button's own coordinates and in screen
        // coordinates. Sending it directly gets an immediate result, without waiting for the mouse
        // to hover.
        QHelpEvent tip(QEvent::ToolTip, QPoint(2, 2), button->mapToGlobal(QPoint(2, 2)));
        QCoreApplication::sendEvent(button, &tip);
        // An empty text stands for no visible tip, which is what the check on SizeTool relies on.
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    EXPECT_EQ(tipShownFor(toolbar->SizeTool), QString());
    // The button already exists at this point, so the new help tag has to reach it and not only
    // the action behind it.
    toolbar->CropTool->set_HelpTag("Crop to the selection");
    toolbar->CropTool->set_Enabled(true);
    EXPECT_EQ(tipShownFor(toolbar->CropTool), "Crop to the selection");
    QToolTip::hideText();
}

TEST(Toolbar1, ClicksAndMenuChoicesGoToTheOwner) {
    // The toolbar has no window and is never shown; triggering actions needs neither.
    Toolbar1 toolbar;
    ToolButton* clicked = nullptr;
    std::pair<ToolButton*, QString> chosen;
    toolbar.events.Action = [&](ToolButton* item) { clicked = item; };
    toolbar.events.DropDownMenuAction = [&](ToolButton* item, QAction* choice) {
        chosen = {item, choice->text()};
    };
    // Qt ignores trigger() on a disabled action, so this uses an item that is enabled from the
    // start.
    toolbar.SizeTool->trigger();
    EXPECT_EQ(clicked, toolbar.SizeTool);

    // Owned by the test and declared after the toolbar, so it is destroyed first.
    QMenu menu;
    QAction* invert = menu.addAction("Invert");
    toolbar.EffectTool->set_DropDownMenu(&menu);
    auto* button = qobject_cast<QToolButton*>(toolbar.widgetForAction(toolbar.EffectTool));
    ASSERT_NE(button, nullptr);
    // With InstantPopup a press opens the menu at once instead of firing the button's own action.
    EXPECT_EQ(button->popupMode(), QToolButton::InstantPopup);
    // Triggers the menu's own action, which is enabled although the effect item itself is not. The
    // owner must get both the item whose menu it was and the choice made.
    invert->trigger();
    EXPECT_EQ(chosen.first, toolbar.EffectTool);
    EXPECT_EQ(chosen.second, "Invert");
}

TEST(FileTypes1, TheFiveTypesAndTheirNames) {
    // Runs before the table below is built, since the table stores the pointers that the accessors
    // return at that moment.
    FileTypes1::Initialize();
    struct Type {
        const FileType* type;
        const char* name;
        const char* extensions;
        const char* macType;
        const char* macCreator;
    };
    const Type expected[] = {
        {FileTypes1::Jpeg(), "jpeg", "jpg;jpeg;JPG;JPEG", "JPEG", ""},
        {FileTypes1::Gif(), "gif", "gif;GIF", "", ""},
        {FileTypes1::Any(), "any", "????", "", ""},
        {FileTypes1::Folder(), "Folder", "", "fold", "fndr"},
        {FileTypes1::PNG(), "png", "png;Png;PNG", " PNG", ""},
    };
    for (const Type& want : expected) {
        ASSERT_NE(want.type, nullptr) << want.name;
        EXPECT_EQ(want.type->Name, want.name);
        EXPECT_EQ(want.type->Extensions, want.extensions) << want.name;
        EXPECT_EQ(want.type->MacType, want.macType) << want.name;
        EXPECT_EQ(want.type->MacCreator, want.macCreator) << want.name;
        EXPECT_TRUE(want.type->MimeType.isEmpty());
        EXPECT_TRUE(want.type->ConformsTo.isEmpty());
        EXPECT_TRUE(want.type->Imported);
    }
    // The leading space is part of the code: " PNG" is four characters long, and trimming it would
    // leave three.
    EXPECT_EQ(FileTypes1::PNG()->MacType.size(), 4);
    // The names come in the order of the table above, each followed by a semicolon, the last one
    // included. This is the same list form that matches() takes.
    EXPECT_EQ(FileTypes1::All(), "jpeg;gif;any;Folder;png;");
}

TEST(FileTypes1, FilesMatchTheNamedTypes) {
    FileTypes1::Initialize();
    testsupport::TempDir dir;
    QDir(dir.path()).mkdir("sub");
    const imvaro::FolderItem folder(dir.file("sub"));
    const imvaro::FolderItem jpeg(dir.write("a.JPG", "x"));
    const imvaro::FolderItem mixedCase(dir.write("b.Jpg", "x")); // not among the written-out cases
    const imvaro::FolderItem png(dir.write("c.Png", "x"));
    const imvaro::FolderItem text(dir.write("notes.txt", "x"));
    // "JPG" is one of the extensions written out for jpeg, so the upper-case name matches without
    // any folding of case.
    EXPECT_TRUE(FileTypes1::matches("jpeg;png;", jpeg));
    EXPECT_FALSE(FileTypes1::matches("jpeg;png;", mixedCase));
    // Mixed case passes here only because "Png" is itself in the png list; jpeg has no such entry,
    // which is why b.Jpg fails above.
    EXPECT_TRUE(FileTypes1::matches("jpeg;png;", png));
    EXPECT_FALSE(FileTypes1::matches("jpeg;png;", text));
    EXPECT_FALSE(FileTypes1::matches("jpeg;png;", folder));
    EXPECT_TRUE(FileTypes1::matches("Folder", folder));
    EXPECT_TRUE(FileTypes1::matches("any", text));
    // The type "any" covers files of whatever extension but not folders. A list that should accept
    // folders has to name "Folder", as All() does.
    EXPECT_FALSE(FileTypes1::matches("any", folder));
    EXPECT_TRUE(FileTypes1::matches(FileTypes1::All(), folder));
    // An unknown type name matches nothing and is not treated as an error.
    EXPECT_FALSE(FileTypes1::matches("nosuchtype", jpeg));
}

TEST(FileTypes1, TheDesktopEntryOffersTheTypes) {
    // The leading ":/" makes this a Qt resource, so the test reads the entry built into the
    // program and not an installed one.
    QFile entry(":/org.imvaro.Imvaro.desktop");
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    QString mimeLine, execLine;
    for (const QString& line : QString::fromUtf8(entry.readAll()).split('\n')) {
        // The 9 is the length of "MimeType=", as the 5 below is that of "Exec=", so only the
        // values are kept.
        if (line.startsWith("MimeType=")) mimeLine = line.mid(9);
        if (line.startsWith("Exec=")) execLine = line.mid(5);
    }
    // Empty parts are skipped so that a closing semicolon adds no entry. Comparing the lists also
    // fixes the order, so the desktop entry and desktopMimeTypes() have to be changed together.
    EXPECT_EQ(mimeLine.split(';', Qt::SkipEmptyParts), FileTypes1::desktopMimeTypes());
    for (const char* type : {"image/tiff", "image/bmp", "image/webp", "inode/directory"})
        EXPECT_TRUE(mimeLine.contains(QLatin1String(type))) << type;
    // The space after the name makes sure that the command is exactly "imvaro" with something
    // following it, not a longer program name.
    EXPECT_TRUE(execLine.startsWith("imvaro "));
}

// The table's names are the desktop's own: each extension is a file of one
// of its format's MIME types in the shared MIME database, and the formats
// are those the readers know by their first bytes.
TEST(FileTypes1, PictureFormatsNameTheDesktopsTypes) {
    const QMimeDatabase mimes;
    QStringList labels;
    for (const FileTypes1::PictureFormat& format : FileTypes1::pictureFormats()) {
        labels << format.label;
        for (const QString& type : format.mimeTypes)
            EXPECT_TRUE(mimes.mimeTypeForName(type).isValid()) << type.toStdString();
        for (const QString& extension : format.extensions) {
            // No such file exists; MatchExtension goes by the name alone. An extension the
            // database does not know yields the default type, which then fails the check below.
            const QMimeType type =
                mimes.mimeTypeForFile("picture." + extension, QMimeDatabase::MatchExtension);
            // The name found is the database's main one, so an alias in the table would pass the
            // validity check above but fail here.
            EXPECT_TRUE(format.mimeTypes.contains(type.name()))
                << extension.toStdString() << " " << type.name().toStdString();
        }
    }
    // The comparison covers order as well as content, so adding or moving a format means changing
    // this list too.
    EXPECT_EQ(labels, QStringList({"JPEG", "PNG", "GIF", "TIFF", "BMP", "WebP", "ICO", "PNM", "XBM",
                                   "XPM", "ICNS", "TGA", "MNG"}));
}

} // namespace
