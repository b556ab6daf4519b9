/*
 * Loads a preset list into a combo box and saves it back. Each item's raw bytes and shown text are
 * stored under two private item roles, so an untouched item goes back byte for byte.
 */
#include "mainwindow/PresetLists.h"

#include "core/Cp932.h"
#include "core/TextLines.h"

#include <QComboBox>

namespace {

// Each item keeps the bytes it was read from and the text it was shown with.
const int readBytesRole = Qt::UserRole + 40;
const int readTextRole = Qt::UserRole + 41;

} // namespace

void loadPresetList(QComboBox* box, const QString& path) {
    const QList<QByteArray> lines = readRawLines(path);
    const QStringList texts = presetLineTexts(lines);
    for (int i = 0; i < lines.size(); ++i) {
        box->addItem(texts[i]);
        box->setItemData(box->count() - 1, lines[i], readBytesRole);
        box->setItemData(box->count() - 1, texts[i], readTextRole);
    }
}

bool savePresetList(const QComboBox* box, const QString& path) {
    QList<QByteArray> lines;
    for (int i = 0; i < box->count(); ++i) {
        const QString text = box->itemText(i);
        const QVariant bytes = box->itemData(i, readBytesRole);
        // An item counts as read only while it still has bytes and its text equals the text it was
        // loaded with; any other item is encoded afresh.
        const bool asRead = bytes.isValid() && box->itemData(i, readTextRole).toString() == text;
        lines << (asRead ? bytes.toByteArray() : toCp932(text));
    }
    return writeRawLines(path, lines);
}
