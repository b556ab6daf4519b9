/*
 * Reads and writes slip templates as INI data through TIniFile. readTemplate fills a TSlipTemplate
 * key by key with defaults that depend on the reader, clamping every position into
 * ±SlipPositionLimit. writeTemplate sets every key back in a fixed order over whatever the INI
 * data already holds. The path helpers find a form image's template whatever the case of its
 * extension, list the Paper folder's templates, and locate form images named by paths of another
 * platform. slipColor and slipColorValue convert between 0x00BBGGRR values and colours.
 */
#include "slips/SlipTemplate.h"

#include "core/PathString.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

constexpr QByteArrayView kPosPage = "PosPage";

// Numbering starts at 1 while Items is 0-based: item 7 is section "Item7" and Items[6].
QByteArray itemSection(int number) {
    return "Item" + QByteArray::number(number);
}

// The defaults of a reader for an item key that is missing or unreadable.
TSlipItem readerDefaults(int number, TSlipReader reader) {
    // A missing Top or Left reads as 0 for the designer and as the struct's 10 for the entry. Both
    // readers name a nameless item "ItemName<n>", not the "項目<n>" that newSlipTemplate writes.
    TSlipItem item;
    item.ItemName = QStringLiteral("ItemName") + QString::number(number);
    if (reader == TSlipReader::Designer) {
        item.Top = 0;
        item.Left = 0;
    }
    return item;
}

int readPosition(const TIniFile& ini, QByteArrayView section, QByteArrayView key, int fallback) {
    // An out-of-range value is clamped, not refused: 123456 reads as 9999 and -20000 as -9999.
    return std::clamp(ini.readInteger(section, key, fallback), -SlipPositionLimit,
                      SlipPositionLimit);
}

// Only the six position keys go through readPosition; Charset, Color, Height, Pitch, Size and
// Format are taken as read.
TSlipItem readItem(const TIniFile& ini, int number, TSlipReader reader) {
    const QByteArray s = itemSection(number);
    const TSlipItem d = readerDefaults(number, reader);
    TSlipItem item;
    item.Use = ini.readBool(s, "Use", d.Use);
    item.Top = readPosition(ini, s, "Top", d.Top);
    item.Left = readPosition(ini, s, "Left", d.Left);
    item.Charset = ini.readInteger(s, "Charset", d.Charset);
    item.Color = ini.readInteger(s, "Color", d.Color);
    item.Height = ini.readInteger(s, "Height", d.Height);
    item.Name = ini.readString(s, "Name", d.Name);
    item.Pitch = ini.readInteger(s, "Pitch", d.Pitch);
    item.Size = ini.readInteger(s, "Size", d.Size);
    item.Bold = ini.readBool(s, "Bold", d.Bold);
    item.Italic = ini.readBool(s, "Italic", d.Italic);
    item.UnderLine = ini.readBool(s, "UnderLine", d.UnderLine);
    item.StrikeOut = ini.readBool(s, "StrikeOut", d.StrikeOut);
    item.Trans = ini.readBool(s, "Trans", d.Trans);
    item.ItemName = ini.readString(s, "ItemName", d.ItemName);
    item.Format = ini.readInteger(s, "Format", d.Format);
    item.RanTop = readPosition(ini, s, "RanTop", d.RanTop);
    item.RanLeft = readPosition(ini, s, "RanLeft", d.RanLeft);
    item.RanWidth = readPosition(ini, s, "RanWidth", d.RanWidth);
    item.RanHeiht = readPosition(ini, s, "RanHeiht", d.RanHeiht);
    item.Sample = ini.readString(s, "Sample", d.Sample);
    return item;
}

TSlipTemplate readTemplate(const TIniFile& ini, TSlipReader reader) {
    TSlipTemplate slip;
    // The designer's read leaves ImageFile empty.
    if (reader == TSlipReader::Entry)
        slip.ImageFile = ini.readString(kPosPage, "ImageFile", QString());
    // A missing page size reads as 800.
    slip.PageHeight = ini.readInteger(kPosPage, "PageHeight", 800);
    slip.PageWidth = ini.readInteger(kPosPage, "PageWidth", 800);
    for (int n = 1; n <= SlipItemCount; ++n)
        slip.Items[size_t(n - 1)] = readItem(ini, n, reader);
    return slip;
}

// Every key in the order of the file's tables.
void writeTemplate(TIniFile& ini, const TSlipTemplate& slip) {
    // Keys are set into the INI data as it stands, so a TSlipTemplateFile keeps the lines it does
    // not own.
    ini.writeString(kPosPage, "ImageFile", slip.ImageFile);
    ini.writeInteger(kPosPage, "PageHeight", slip.PageHeight);
    ini.writeInteger(kPosPage, "PageWidth", slip.PageWidth);
    for (int n = 1; n <= SlipItemCount; ++n) {
        const QByteArray s = itemSection(n);
        const TSlipItem& item = slip.Items[size_t(n - 1)];
        ini.writeBool(s, "Use", item.Use);
        ini.writeInteger(s, "Top", item.Top);
        ini.writeInteger(s, "Left", item.Left);
        ini.writeInteger(s, "Charset", item.Charset);
        ini.writeInteger(s, "Color", item.Color);
        ini.writeInteger(s, "Height", item.Height);
        ini.writeString(s, "Name", item.Name);
        ini.writeInteger(s, "Pitch", item.Pitch);
        ini.writeInteger(s, "Size", item.Size);
        ini.writeBool(s, "Bold", item.Bold);
        ini.writeBool(s, "Italic", item.Italic);
        ini.writeBool(s, "UnderLine", item.UnderLine);
        ini.writeBool(s, "StrikeOut", item.StrikeOut);
        ini.writeBool(s, "Trans", item.Trans);
        ini.writeString(s, "ItemName", item.ItemName);
        ini.writeInteger(s, "Format", item.Format);
        ini.writeInteger(s, "RanTop", item.RanTop);
        ini.writeInteger(s, "RanLeft", item.RanLeft);
        ini.writeInteger(s, "RanWidth", item.RanWidth);
        ini.writeInteger(s, "RanHeiht", item.RanHeiht);
        ini.writeString(s, "Sample", item.Sample);
    }
}

void saveOrThrow(const TIniFile& ini, const QString& path) {
    // A failed save surfaces as the same write error the load failure in saveSlipTemplate raises.
    if (!ini.save(path))
        throw SlipTemplateError(QStringLiteral("形式書込みエラー"));
}

} // namespace

// Every item gets the same field position, RanTop 4 and RanLeft 70, and keeps Use false.
TSlipTemplate newSlipTemplate() {
    TSlipTemplate slip;
    for (int n = 1; n <= SlipItemCount; ++n) {
        TSlipItem& item = slip.Items[size_t(n - 1)];
        item.ItemName = QStringLiteral("項目") + QString::number(n);
        item.RanTop = 4;
        item.RanLeft = 70;
    }
    return slip;
}

TSlipTemplate readSlipTemplate(const QString& path, TSlipReader reader) {
    TIniFile ini;
    // A missing path and a file that fails to load give the same error; a file that loads fills
    // any key it lacks with the reader's default.
    if (!QFileInfo(path).isFile() || !ini.load(path))
        throw SlipTemplateError(QStringLiteral("形式読込みエラー"));
    return readTemplate(ini, reader);
}

TSlipTemplateFile::TSlipTemplateFile(const QByteArray& bytes) {
    // Parsing reports no failure, so a reader over these bytes gets defaults for whatever could
    // not be read.
    ini_.parse(bytes);
}

TSlipTemplate TSlipTemplateFile::read(TSlipReader reader) const {
    return readTemplate(ini_, reader);
}

void TSlipTemplateFile::write(const TSlipTemplate& slip) {
    writeTemplate(ini_, slip);
}

TSlipTemplate parseSlipTemplate(const QByteArray& bytes, TSlipReader reader) {
    return TSlipTemplateFile(bytes).read(reader);
}

void writeNewSlipTemplate(const QString& path) {
    TIniFile ini;
    writeTemplate(ini, newSlipTemplate());
    saveOrThrow(ini, path);
}

void saveSlipTemplate(const QString& path, const TSlipTemplate& slip) {
    TIniFile ini;
    // The existing file is loaded first so its other lines can be kept; when it cannot be loaded,
    // nothing is written.
    if (!ini.load(path))
        throw SlipTemplateError(QStringLiteral("形式書込みエラー"));
    writeTemplate(ini, slip);
    saveOrThrow(ini, path);
}

QByteArray updateSlipTemplate(const QByteArray& existing, const TSlipTemplate& slip) {
    // This is the same load-write-serialize sequence as saveSlipTemplate, but over bytes in
    // memory.
    TSlipTemplateFile file(existing);
    file.write(slip);
    return file.bytes();
}

QString existingSlipTemplate(const QString& stem) {
    // Example: stem "/p/Blood" tries "/p/Blood.Fmt" and then looks for "Blood.FMT" or "Blood.fmt".
    const QString spelled = stem + QStringLiteral(".Fmt");
    if (QFileInfo(spelled).isFile())
        return spelled;
    const QFileInfo info(spelled);
    const QString name = info.completeBaseName();
    const QStringList entries = info.dir().entryList(QDir::Files, QDir::Name);
    for (const QString& entry : entries) {
        // Length name + 4 together with the case-sensitive startsWith lets only the extension's
        // case vary. Entries come sorted by name, so the first match in name order wins.
        if (entry.size() == name.size() + 4 && entry.startsWith(name) &&
            entry.endsWith(QStringLiteral(".fmt"), Qt::CaseInsensitive))
            return info.dir().filePath(entry);
    }
    return {};
}

QString slipTemplatePathFor(const QString& imagePath) {
    const QFileInfo info(imagePath);
    const QString suffix = info.suffix();
    // "/p/form.bmp" gives "/p/form"; "/p/form" stays whole; and "/p/form." has an empty suffix but
    // ends in ".", so the dot alone is cut.
    const QString stem = suffix.isEmpty() && !imagePath.endsWith(QLatin1Char('.'))
                             ? imagePath
                             : imagePath.left(imagePath.size() - suffix.size() - 1);
    const QString existing = existingSlipTemplate(stem);
    return existing.isEmpty() ? stem + QStringLiteral(".Fmt") : existing;
}

QStringList slipTemplateNames(const QString& paperDir) {
    QDir dir(paperDir);
    const QStringList files =
        dir.entryList({QStringLiteral("*.fmt")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    QStringList names;
    for (const QString& file : files)
        names << file.section(QLatin1Char('.'), 0, 0);
    return names;
}

QString lastPathComponent(const QString& path) {
    // With neither separator, the cut is -1 and the whole path is returned. A path ending in a
    // separator gives an empty name.
    const qsizetype cut =
        std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    return path.mid(cut + 1);
}

QString resolveSlipImageFile(const QString& imageFile, const QString& paperDir) {
    if (imageFile.isEmpty())
        return {};
    if (QFileInfo(imageFile).isFile())
        return imageFile;
    const QString name = lastPathComponent(imageFile);
    const QString inPaper = paperDir + QLatin1Char('/') + name;
    // The empty-name check skips a path ending in a separator, which would otherwise point at the
    // Paper folder itself.
    if (!name.isEmpty() && QFileInfo(inPaper).isFile())
        return inPaper;
    return imageFile;
}

QColor slipColor(int value) {
    const quint32 v = quint32(value);
    // Non-negative values keep red in the low byte: 255 is red and 16711680 is blue. The default
    // -16777208 is 0xFF000008, low byte 8, and falls to black.
    if (value >= 0)
        return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
    // The Windows default colours of the system colour indexes a template may name.
    switch (v & 0xFF) {
    case 5:  // window
    case 14: // highlight text
        return Qt::white;
    case 13: // highlight
        return QColor(0, 120, 215);
    case 15: // button face
        return QColor(240, 240, 240);
    case 16: // button shadow
        return QColor(160, 160, 160);
    case 17: // grey text
        return QColor(109, 109, 109);
    default: // window text, button text, menu text, caption text and the rest
        return Qt::black;
    }
}

int slipColorValue(const QColor& color) {
    // Alpha is dropped; for any non-negative value this undoes slipColor.
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}
