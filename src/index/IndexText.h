#pragma once
// Texts of the index: as code page 932 bytes, the way the SQLite file holds them. A character
// code page 932 lacks becomes "?"; a text longer than its column's byte limit is cut, never
// inside a double-byte character. The server stores the same text, so both engines give back
// the same characters ("〜" and "～", "−" and "－", "¥" and "\" are one character on both).

#include "index/IndexRow.h"

#include <QByteArray>
#include <QString>

QByteArray encodeIndexText(const QString& text);
QString decodeIndexText(QByteArrayView cp932);
// The text as column `column` stores it (cut to its limit).
QByteArray columnBytes(IndexColumn column, const QString& text);
