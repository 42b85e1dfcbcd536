#pragma once
// Menu shortcuts of DIALOG ADD MENU.
#include <QKeySequence>

#include <string>

// A shortcut text: parts joined by "+" (a digit or letter, F1-F12, ESC, INS, DEL, HOME, END,
// DOWN, LEFT, RIGHT, TAB, BKSPACE, SPACE, PGUP, UP, PGDN, ENTER, and the modifiers SHIFT 0x2000,
// CTRL 0x4000, ALT 0x8000); the last key's code combined with the modifier bits.
int ParseShortcutText(const std::string& text);
// The key sequence of such a code; empty for a code without a key.
QKeySequence ShortcutKeySequence(int code);
