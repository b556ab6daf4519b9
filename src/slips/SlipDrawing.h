#pragma once
// Printing the entries of a slip onto its form image: each item in use is drawn at its place
// on the image in its own font, colour and background.

#include "slips/EntryData.h"
#include "slips/SlipTemplate.h"

#include <QImage>
#include <QList>

class TItemFormat;

// The value of a one-line field: its first line from the first character that is not a
// half-width space, at most 255 bytes.
QString oneLineValue(const QStringList& lines);

// The items (1 to 70) in use whose one-line field holds a value that their format refuses.
// Multi-line fields and empty values are not checked.
QList<int> refusedSlipItems(const TSlipTemplate& slip, const TSlipFieldLines& fields,
                            const TItemFormat& formats);

// What of the fields of the items in use code page 932 cannot hold: neither the entry data
// file nor a one-line field's print could keep it (it would become "?").
struct TUnusableCharacters {
    QList<int> items;   // the items (1 to 70) whose field holds such a character
    QString characters; // each such character once, in the order met
};
TUnusableCharacters unusableSlipCharacters(const TSlipTemplate& slip,
                                           const TSlipFieldLines& fields);

// The form image with every item in use drawn on it, in ascending order: a multi-line field
// line by line from Top down, each line the font's height plus 3 pixels below the one
// before; a one-line field as the text its format gives. Coordinates are pixels of the image;
// a text's position is the top left of its first character cell. An item whose Pitch is not
// 0, 1 or 2 keeps the pitch of the item in use before it. The result is in colour
// (Format_RGB32) whatever the form was. Call refusedSlipItems first: a refused value is not
// drawn. The form is taken by value: a caller that moves its form in (and holds no other copy
// of a colour form) has it drawn on in place instead of copied.
QImage drawSlip(QImage form, const TSlipTemplate& slip, const TSlipFieldLines& fields,
                const TItemFormat& formats);
