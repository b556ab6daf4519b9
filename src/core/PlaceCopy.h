#pragma once
// Copying a file into a folder that other programs watch (a send destination): the copy is
// written under a hidden temporary name in that folder and renamed into place only when it
// is complete and on disk, so the final name never shows a partial file.

#include <QString>

// The hidden name the copy has while it is written: "." + name + "." + six random letters +
// ".part". It starts with ".", so it never starts with "ID_" nor ends in ".pdf".
QString placeCopyTemporaryName(const QString& name);

// Copies `source` to `folder`/`name`, replacing a file of that name. The new file gets the
// permissions a plain copy gets (0666 less the umask), whatever the source's are. False on any
// failure: the temporary file is then removed and an earlier file of that name is untouched.
bool placeCopy(const QString& source, const QString& folder, const QString& name);
