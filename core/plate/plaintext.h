#pragma once

#include <QString>

// The text a plate's cells and names may hold, and how messages quote it:
// every file the program writes keeps it, so what one refuses is refused
// where it is typed.

// The longest text a cell may hold; an experiment file keeps each cell in
// an attribute of at most this length.
constexpr int maxAttributeLength = 2 * 1024 * 1024;

// How many UTF-16 units the character at i takes if XML 1.0 can carry it
// (1, or 2 for a surrogate pair), or 0 if it cannot: C0 controls other
// than tab, line feed and carriage return, U+FFFE, U+FFFF and a lone
// surrogate.
int xmlCharacterLength(const QString &text, int i);

// The first character of a text that an experiment file cannot hold (a
// control character, U+FFFE, U+FFFF or a lone surrogate), written as
// "U+0001", or an empty text when it can hold them all.
QString unwritableCharacter(const QString &text);

// The text as an error message quotes it: every character that shows
// nothing or moves the line (controls, format characters such as a
// zero-width space, U+FFFE, U+FFFF and lone surrogates) written as U+0001.
QString visibleText(const QString &text);

// The start of a text as a message or the report quotes it: the text whole
// up to LENGTH characters, else its first LENGTH followed by "...", never
// parting the two halves of a character.
QString textStart(const QString &text, int length);
