#pragma once
// Moving a file to the desktop's trash (the freedesktop trash), from where the user can
// restore it. Erasing a chart, clearing left-over pages and importing use this one rule.

#include <QString>

// Moves the regular file at `path` to the desktop's trash. True only when the file has left
// its place and lies in a trash folder beside its restore record. Anything else is false: a
// path that is not a regular file (a folder, nothing), a trash that cannot be made or that
// refuses the file. The file is then left where it was whenever that is possible; when the
// platform put it somewhere that is no trash and it could not be moved back, the result is
// false all the same, because nobody would find it in the trash.
bool moveFileToTrash(const QString& path);

// Moves one regular file to the desktop's trash for erasing and importing: true only when it
// left its place and reached the trash (see moveFileToTrash).
bool RecycleFile(const QString& path);
