#pragma once
// Slip templates: the blank form image of a paper slip ("伝票") and up to 70 items, each with
// where and how its text is printed on the form image and where its entry field sits on the
// entry panel. A template is an INI file in code page 932 beside its form image, named like
// the image with the extension ".Fmt"; the slip entry offers those in the Paper folder.

#include "slips/IniFile.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <array>
#include <stdexcept>

// A template file that could not be read ("形式読込みエラー") or written ("形式書込みエラー").
class SlipTemplateError : public std::runtime_error {
public:
    explicit SlipTemplateError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

// One item. The key names of the file are the member names; "RanHeiht" is spelled so in
// every template.
struct TSlipItem {
    bool Use = false;
    int Top = 10; // top left of the printed text, pixels of the form image at full size
    int Left = 10;
    int Charset = 128;     // 128 is Shift-JIS; kept as read, drawing takes no account of it
    int Color = -16777208; // 0x00BBGGRR, or a system colour (this one: window text)
    int Height = -12;      // font height in pixels; Size is applied after it and decides
    QString Name = QStringLiteral("ＭＳ Ｐゴシック");
    int Pitch = 0; // 0 default, 1 variable, 2 fixed
    int Size = 9;  // points at 96 pixels per inch
    bool Bold = false;
    bool Italic = false;
    bool UnderLine = false;
    bool StrikeOut = false;
    bool Trans = true; // false: white behind each printed line
    QString ItemName;  // the heading; also the item's key in the entry data files
    int Format = 0;    // format kind 0 to 14 of a one-line field
    int RanTop = 10;   // the entry field on the entry panel, pixels of the panel
    int RanLeft = 10;
    int RanWidth = 297;
    int RanHeiht = 20; // below 30 a one-line field, from 30 on a multi-line one
    QString Sample;    // example input (入力例)

    bool multiLine() const { return RanHeiht >= 30; }
};

inline constexpr int SlipItemCount = 70;
// Positions and sizes of items (Top, Left, RanTop, RanLeft, RanWidth, RanHeiht) lie within
// -SlipPositionLimit to SlipPositionLimit: the designer offers no more, and the reader clamps
// what a damaged template holds, so no drawing or layout overflows.
inline constexpr int SlipPositionLimit = 9999;

struct TSlipTemplate {
    QString ImageFile; // the form image as the designer saved it (a path of any platform)
    int PageHeight = 800;
    int PageWidth = 800;
    std::array<TSlipItem, SlipItemCount> Items; // item n is Items[n - 1]
};

// Who reads: the two readers differ in their defaults for missing keys, and only the slip
// entry reads ImageFile.
enum class TSlipReader { Entry, Designer };

// The values a new template is written with: items named "項目1" to "項目70", not in use.
TSlipTemplate newSlipTemplate();

// The bytes of a template file, parsed once: both readers read from them, and a save writes
// into them, keeping every line it does not own.
class TSlipTemplateFile {
public:
    explicit TSlipTemplateFile(const QByteArray& bytes);
    TSlipTemplate read(TSlipReader reader) const;
    // Writes every key of `slip`, in the order of the file's tables.
    void write(const TSlipTemplate& slip);
    QByteArray bytes() const { return ini_.serialize(); }

private:
    TIniFile ini_;
};

// Reads a template with the defaults of `reader`. Throws SlipTemplateError
// "形式読込みエラー" when the file cannot be read.
TSlipTemplate readSlipTemplate(const QString& path, TSlipReader reader);
// The same over the bytes of a template file; never throws.
TSlipTemplate parseSlipTemplate(const QByteArray& bytes, TSlipReader reader);

// Writes a new template file with the values of newSlipTemplate(). Throws SlipTemplateError
// "形式書込みエラー" when it cannot be written.
void writeNewSlipTemplate(const QString& path);
// Writes every key of `slip` into the template file at `path`, keeping every other line of
// it where it stood. The file is replaced whole; on a failure (SlipTemplateError
// "形式書込みエラー") the earlier file stays as it was.
void saveSlipTemplate(const QString& path, const TSlipTemplate& slip);
// The bytes that saveSlipTemplate writes over an existing file's bytes.
QByteArray updateSlipTemplate(const QByteArray& existing, const TSlipTemplate& slip);

// The template file of `stem` (a path without extension): stem + ".Fmt" when it exists,
// else a file stem + ".fmt" with the extension in any case (templates copied from elsewhere
// spell it as they like); empty when there is none.
QString existingSlipTemplate(const QString& stem);
// The template path of a form image: its existing template, else its path with the extension
// replaced by ".Fmt".
QString slipTemplatePathFor(const QString& imagePath);
// The names the slip entry offers: the Paper folder's files matching "*.fmt" without regard
// to case, sorted likewise, each up to its first ".".
QStringList slipTemplateNames(const QString& paperDir);
// The last component of a path of any platform (split on "\" and "/").
QString lastPathComponent(const QString& path);
// The form image file to load: ImageFile when it exists, else the file of its last path
// component in the Paper folder (templates from the old workstations hold Windows paths).
// When neither exists, ImageFile as it stands; empty when ImageFile is empty.
QString resolveSlipImageFile(const QString& imageFile, const QString& paperDir);

// A template colour value as a colour: 0x00BBGGRR, or a system colour (high byte 0xFF, the
// low byte its index) at the Windows defaults; window text is black.
QColor slipColor(int value);
// The template colour value of a colour: pure red is 255, pure blue 16711680.
int slipColorValue(const QColor& color);
