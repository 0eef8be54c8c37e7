// The menu model's tree and the shortcut texts turned into Qt key sequences;
// building Qt menus from the model is MenuBar1.cpp's job.
#include "app/shell/MenuItem.h"

#include <QStringList>

// The range check comes before the cast, since -1 turned into size_t would be a huge index. The
// returned item stays owned by this one.
MenuItem* MenuItem::Item(int index) const {
    return index >= 0 && index < Count() ? mChildren[size_t(index)].get() : nullptr;
}

// Null items are dropped here, which lets Child and Find dereference each child unchecked.
void MenuItem::Append(std::unique_ptr<MenuItem> item) {
    if (item) mChildren.push_back(std::move(item));
}

MenuItem* MenuItem::Child(const QString& name) const {
    for (const auto& child : mChildren)
        if (child->Name() == name) return child.get();
    return nullptr;
}

MenuItem* MenuItem::Find(const QString& name) {
    if (mName == name) return this;
    for (const auto& child : mChildren)
        if (MenuItem* found = child->Find(name)) return found;
    return nullptr;
}

QKeySequence MenuItem::keySequence(const QString& shortcutText) {
    if (shortcutText.trimmed().isEmpty()) return {};
    const QStringList parts = shortcutText.split(QLatin1Char('+'));
    QStringList keys;
    QString key;
    // Modifiers collect in their written order and the last other part becomes the key:
    // "Cmd+Shift+n" gives Ctrl and Shift, then N, joined as "Ctrl+Shift+N".
    for (const QString& raw : parts) {
        const QString part = raw.trimmed();
        const QString lower = part.toLower();
        if (lower == QLatin1String("cmd") || lower == QLatin1String("command"))
            keys << QStringLiteral("Ctrl");
        else if (lower == QLatin1String("shift"))
            keys << QStringLiteral("Shift");
        else if (lower == QLatin1String("option") || lower == QLatin1String("alt"))
            keys << QStringLiteral("Alt");
        else if (lower == QLatin1String("ctrl") || lower == QLatin1String("control"))
            keys << QStringLiteral("Meta");
        else
            key = part.size() == 1 ? part.toUpper() : part;
    }
    // Modifiers alone, as in "Cmd+Shift", make no shortcut.
    if (key.isEmpty()) return {};
    keys << key;
    // PortableText reads the key names built above the same way in every locale.
    return QKeySequence(keys.join(QLatin1Char('+')), QKeySequence::PortableText);
}
