#pragma once
// Slip entry data files: the values typed into a slip, kept per patient so that the slip can
// be opened again with them. A file lies in the patient's folder as name + ".dat", code page
// 932, each line ended by CR LF:
//   /<item number>:<item name>   starts the values of an item of the template
//   %<line number>:<text>        one line of the current item's field
// The item name is the check that a file belongs to the template.

#include "slips/SlipTemplate.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

class TPathString;

// The lines of the 70 entry fields; item n at [n - 1].
using TSlipFieldLines = std::array<QStringList, SlipItemCount>;

// The lines of an entry field's text: none for an empty field; a line break at the end adds
// no empty line.
QStringList fieldLines(const QString& text);

// The full patient folder of `patientNo` by `folderRule`, native form.
QString EntryDataFolder(const TPathString& folderRule, int patientNo);
// EntryDataFolder + "/" + name + ".dat".
QString EntryDataPath(const TPathString& folderRule, int patientNo, const QString& name);

// The bytes of an entry data file: every item in use whose field holds a line.
QByteArray entryDataBytes(const TSlipTemplate& slip, const TSlipFieldLines& fields);
// Writes entryDataBytes whole through a temporary file; false when it could not be written
// (an earlier file then stays as it was).
bool WriteEntryData(const QString& path, const TSlipTemplate& slip, const TSlipFieldLines& fields);

// What reading an entry data file did.
struct TEntryDataRead {
    bool ok = false;
    // The fields the file named, with their new lines: reading stops at an error, and the
    // fields changed before it keep their changes.
    std::array<std::optional<QStringList>, SlipItemCount> fields;
    // The error text ("Data Read Error -> ...") and the line as read; empty when the file
    // could not be opened or read.
    QString error;
    QString errorLine;
};

TEntryDataRead parseEntryData(const QByteArray& bytes, const TSlipTemplate& slip);
// The file is read whole; a missing or unreadable file, or one larger than any slip's values
// could be, reads as not ok without an error text.
TEntryDataRead ReadEntryData(const QString& path, const TSlipTemplate& slip);

inline constexpr qsizetype MaxEntryDataFileSize = 16 * 1024 * 1024;
