#pragma once
// Saving a result text as rich text (RTF), as the check windows do with "結果保存".
//
// The file is plain RTF 1 text: one paragraph per line, every character outside ASCII written
// as a \uN escape of its UTF-16 code unit with "?" as the fallback, so that any RTF reader
// shows the Japanese lines without knowing code page 932.

#include <QByteArray>
#include <QString>

// The RTF document for `text` (lines separated by "\n").
QByteArray richTextDocument(const QString& text);

// Writes richTextDocument(text) to `path` through a temporary file that is renamed into
// place: `path` holds either the whole document or what it held before. False, with the
// reason in `error`, when the file could not be written.
bool writeRichTextFile(const QString& path, const QString& text, QString* error);
