#pragma once
// Saving a result text as rich text (RTF), as the check windows do with "結果保存".
//
// The file is plain RTF 1 text in code page 932, as Japanese rich text is written on Windows:
// one paragraph per line, every character outside ASCII as its code page 932 bytes in \'hh
// escapes, so that no byte of a double-byte character is taken for RTF syntax. A character
// that code page 932 cannot hold goes as \uN with "?" for older readers. (Plain \uN for
// every character was tried first: unrtf drops characters after it.)

#include <QByteArray>
#include <QString>

// The RTF document for `text` (lines separated by "\n").
QByteArray richTextDocument(const QString& text);

// Writes richTextDocument(text) to `path` through a temporary file that is renamed into
// place: `path` holds either the whole document or what it held before. False, with the
// reason in `error`, when the file could not be written.
bool writeRichTextFile(const QString& path, const QString& text, QString* error);
