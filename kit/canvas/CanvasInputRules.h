// Pure rules of the canvas's key and drop handling: the kit's key string
// for a Qt key, and the drop action the canvas accepts for a hover.
// No widget here; the canvas's input file calls these.
#pragma once

#include <QString>
#include <Qt>

namespace TamrinCanvas {

// The kit's key codes of the keys that carry no text: one character each,
// so that a key is always a string and a table of keys is one switch.
inline constexpr char16_t kKeyHome = 1;
inline constexpr char16_t kKeyEnter = 3;
inline constexpr char16_t kKeyEnd = 4;
inline constexpr char16_t kKeyBackspace = 8;
inline constexpr char16_t kKeyTab = 9;
inline constexpr char16_t kKeyPageUp = 11;
inline constexpr char16_t kKeyPageDown = 12;
inline constexpr char16_t kKeyReturn = 13;
inline constexpr char16_t kKeyEscape = 27;
inline constexpr char16_t kKeyLeft = 28;
inline constexpr char16_t kKeyRight = 29;
inline constexpr char16_t kKeyUp = 30;
inline constexpr char16_t kKeyDown = 31;
inline constexpr char16_t kKeyDelete = 127;

// The key as the kit's KeyDown sees it. The navigation keys come from
// the key code; a letter or digit whose text is a control character (Ctrl+K
// gives character 11, the Page Up code, on X11) gives its own character.
// Empty for keys the kit does not report (modifiers alone, F-keys).
QString kitKeyText(int qtKey, const QString& text);

// The action to accept for a hover that the receivers did not refuse: the
// proposed one, except that a move from another application is taken only
// when a handler asked for it (moveWanted); otherwise a copy, or a link,
// that the source offers. IgnoreAction when nothing fits.
Qt::DropAction acceptedDropAction(Qt::DropAction proposed, Qt::DropActions possible,
                                  bool fromThisApplication, bool moveWanted);

} // namespace TamrinCanvas
