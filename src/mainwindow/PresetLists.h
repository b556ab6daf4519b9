#pragma once
// The preset lists Comment.txt and Shiori.txt in their boxes: nothing in the program changes
// them, so at exit each entry goes back as the very bytes it was read from, whatever they
// are (a list saved as UTF-8 by a Linux editor comes back unchanged too).

#include <QString>

class QComboBox;

// Fills `box` with the lines of `path` (nothing when it is missing), each item keeping the
// bytes it was read from.
void loadPresetList(QComboBox* box, const QString& path);

// Writes the items of `box` to `path`: an item as read goes back as its bytes, an item added
// or changed since in code page 932. False when the file could not be written.
bool savePresetList(const QComboBox* box, const QString& path);
