// The menu model: named items with their captions and shortcut texts, which
// the menu bar of every window is built from (MenuBar1.h). It holds no Qt
// menus and no handlers; handlers are bound by item name (MenuRouting.h).
//
// Threads: main thread only.
#pragma once

#include <QKeySequence>
#include <QString>
#include <memory>
#include <vector>

class MenuItem {
public:
    // An application-menu item shows in the application menu on systems that
    // have one; the quit item is carried out by the application itself.
    enum class Kind { Ordinary, ApplicationMenu, Quit };

    explicit MenuItem(Kind kind = Kind::Ordinary)
        : mKind(kind) {}
    virtual ~MenuItem() = default;
    MenuItem(const MenuItem&) = delete;
    MenuItem& operator=(const MenuItem&) = delete;

    Kind kind() const { return mKind; }
    const QString& Name() const { return mName; }
    void set_Name(const QString& value) { mName = value; }
    // "&" marks the mnemonic; "-" makes the item a separator.
    const QString& Text() const { return mText; }
    void set_Text(const QString& value) { mText = value; }
    // Modifiers and key joined by "+", as in "Cmd+Shift+n"; see keySequence.
    const QString& KeyboardShortcut() const { return mKeyboardShortcut; }
    void set_KeyboardShortcut(const QString& value) { mKeyboardShortcut = value; }
    bool AutoEnable() const { return mAutoEnable; }
    void set_AutoEnable(bool value) { mAutoEnable = value; }
    bool Visible() const { return mVisible; }
    void set_Visible(bool value) { mVisible = value; }
    bool isSeparator() const { return mText == QLatin1String("-"); }

    int Count() const { return int(mChildren.size()); }
    MenuItem* Item(int index) const;
    void Append(std::unique_ptr<MenuItem> item);
    // The direct child of that name, or nullptr.
    MenuItem* Child(const QString& name) const;
    // This item or the first one of that name below it, depth first, or nullptr.
    MenuItem* Find(const QString& name);

    // The key sequence of a shortcut text: "Cmd" is the command key, which is
    // Ctrl here; only the word "Shift" adds Shift, whatever the key letter's
    // case ("Cmd+f" and "Cmd+F" are both Ctrl+F). An empty text gives none.
    static QKeySequence keySequence(const QString& shortcutText);

private:
    Kind mKind = Kind::Ordinary;
    QString mName;
    QString mText;
    QString mKeyboardShortcut;
    bool mAutoEnable = false;
    bool mVisible = true;
    std::vector<std::unique_ptr<MenuItem>> mChildren;
};
