#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

// Texts from a data file or a file name on their way to a terminal: control
// characters there could retitle the window, clear the screen or write the
// clipboard, so they are shown as escapes ("\x1b", "\u202e", "\U000e0041")
// instead, as are characters that show nothing and could hide a word.
QString visibleText(QStringView text);

// The characters visibleText() escapes: C0 and C1 controls, DEL, direction
// controls and characters that show nothing (Unicode's default ignorable
// ones, the soft hyphen, fillers and tag characters among them; not the two
// selectors of an emoji's or a text's look).
bool actsOnTerminal(char32_t c);

// A text as a warning quotes it: in double quotes, on one line (line breaks
// as "<BR>"), control characters visible, and cut short past `longest`.
QString quotedExcerpt(QStringView text, qsizetype longest = 40);

// A path given as the file system's bytes, readable: valid UTF-8 as it
// stands, any other byte as "\xNN", control characters visible.
QString displayPath(const QByteArray &nativePath);
