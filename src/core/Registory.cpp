/*
 * Keeps every setting as a plain member and moves all of them to and from the settings file
 * through one table, visit, which hands each stored name with its member to a visitor. Load, Save
 * and valueNames are visitors over that table, so its names and order are the file's names and
 * order. Load keeps the values read only when every number and flag is present with the right
 * type. Save loads the file again first, so that values and keys this object does not know
 * survive. readStoredText and writeStoredText touch single values in the file directly, leaving
 * the members alone.
 */
#include "core/Registory.h"

#include "core/Cp932.h"
#include "core/SettingsFile.h"

#include <QDir>
#include <QFile>
#include <QSet>

namespace {

// Joins several lambdas into one visitor whose call is chosen by the member's type; with these
// reference parameters, overload resolution sends an int member to the int lambda and a bool
// member to the bool one.
template <class... Fs> struct Overloaded : Fs... { using Fs::operator()...; };
template <class... Fs> Overloaded(Fs...) -> Overloaded<Fs...>;

// The counterpart of "C:\" on this platform.
QString homeFolder() {
    return QDir::homePath() + QLatin1Char('/');
}

} // namespace

// The string beside each member is its value name in the file. If one is renamed, Load misses the
// stored value: a text then reads as empty, and a missing number or flag resets everything. Save
// also carries the old entry along as an unknown value.
template <class Self, class Visitor> void TRegistory::visit(Self& s, Visitor&& v) {
    v(QStringLiteral("FileOpenDir"), s.FileOpenDir);
    v(QStringLiteral("JpegType"), s.JpegType);
    v(QStringLiteral("TiffType"), s.TiffType);
    v(QStringLiteral("BitmapType"), s.BitmapType);
    v(QStringLiteral("PngType"), s.PngType);
    v(QStringLiteral("Sequence"), s.Sequence);
    v(QStringLiteral("ImSize"), s.ImSize);
    v(QStringLiteral("OrcaOnline"), s.OrcaOnline);
    v(QStringLiteral("Target"), s.Target);
    v(QStringLiteral("L1Front"), s.L1Front);
    v(QStringLiteral("L1Back"), s.L1Back);
    v(QStringLiteral("L2Front"), s.L2Front);
    v(QStringLiteral("L2Back"), s.L2Back);
    v(QStringLiteral("L3Front"), s.L3Front);
    v(QStringLiteral("L3Back"), s.L3Back);
    v(QStringLiteral("L4Front"), s.L4Front);
    v(QStringLiteral("L4Back"), s.L4Back);
    v(QStringLiteral("HPCode"), s.HPCode);
    v(QStringLiteral("HPName"), s.HPName);
    v(QStringLiteral("KaCode"), s.KaCode);
    v(QStringLiteral("WriteInhibit"), s.WriteInhibit);
    v(QStringLiteral("WriteDate"), s.WriteDate);
    v(QStringLiteral("Stretch"), s.Stretch);
    v(QStringLiteral("Quality"), s.Quality);
    v(QStringLiteral("PdfPageWidth"), s.PdfPageWidth);
    v(QStringLiteral("PdfPageHeight"), s.PdfPageHeight);
    v(QStringLiteral("ImportFilter"), s.ImportFilter);
    v(QStringLiteral("KeyWordUse"), s.KeyWordUse);
    v(QStringLiteral("ShowImage"), s.ShowImage);
    v(QStringLiteral("DBRegist"), s.DBRegist);
    // The numbered values go group by group, each group 1 to 8.
    for (int i = 0; i < 8; ++i)
        v(QStringLiteral("SendName%1").arg(i + 1), s.SendName[i]);
    for (int i = 0; i < 8; ++i)
        v(QStringLiteral("PrnUse%1").arg(i + 1), s.PrnUse[i]);
    for (int i = 0; i < 8; ++i)
        v(QStringLiteral("Printer%1").arg(i + 1), s.Printer[i]);
    for (int i = 0; i < 8; ++i)
        v(QStringLiteral("DirUse%1").arg(i + 1), s.DirUse[i]);
    for (int i = 0; i < 8; ++i)
        v(QStringLiteral("Folder%1").arg(i + 1), s.Folder[i]);
}

TRegistory::TRegistory() {
    SetDefaults();
}

void TRegistory::setDefaultTarget(const QString& folder) {
    defaultTarget_ = folder;
    Target = folder;
}

void TRegistory::SetDefaults() {
    FileOpenDir = homeFolder();
    JpegType = TiffType = BitmapType = PngType = true;
    Sequence = 0;
    ImSize = 0;
    OrcaOnline = false;
    // The constructor's SetDefaults runs while defaultTarget_ is still empty, so a new object
    // starts with the home folder; after setDefaultTarget, every later reset uses the given
    // folder.
    Target = defaultTarget_.isEmpty() ? homeFolder() : defaultTarget_;
    L1Front = L1Back = L2Front = L2Back = L3Front = L3Back = L4Front = L4Back = QString();
    HPCode = QString();
    HPName = QString();
    KaCode = QStringLiteral("0");
    WriteInhibit = WriteDate = Stretch = true;
    Quality = 80;
    PdfPageWidth = 700;
    PdfPageHeight = 1000;
    ImportFilter = 0;
    KeyWordUse = false;
    ShowImage = 5;
    DBRegist = true;
    for (int i = 0; i < 8; ++i) {
        SendName[i] = QString();
        PrnUse[i] = false;
        Printer[i] = QString();
        DirUse[i] = false;
        Folder[i] = QString();
    }
}

void TRegistory::Load() {
    SettingsFile file;
    // hasKey is false when the file parses but holds no section for the settings key, and that
    // counts as no settings at all.
    if (!file.load(storePath()) || !file.hasKey()) {
        SetDefaults();
        return;
    }
    bool ok = true;
    // ok only ever falls, so the walk covers the whole table and the keep-or-reset decision is
    // taken after it.
    visit(*this, Overloaded{
                     [&](const QString& name, QString& member) {
                         const SettingsFile::Value* v = file.find(name);
                         if (!v)
                             member.clear();
                         else if (v->type == SettingsFile::Type::Text)
                             member = v->text;
                         else
                             ok = false;
                     },
                     [&](const QString& name, bool& member) {
                         // A flag is stored as a dword; any non-zero number, -1 included, reads as
                         // true.
                         const auto n = file.number(name);
                         if (n)
                             member = *n != 0;
                         else
                             ok = false;
                     },
                     [&](const QString& name, int& member) {
                         // The signed 32-bit value is taken as it is, so a stored dword:ffffffff
                         // reads as -1.
                         const auto n = file.number(name);
                         if (n)
                             member = *n;
                         else
                             ok = false;
                     },
                 });
    // One missing or mistyped value discards every value read, those before it included.
    if (!ok)
        SetDefaults();
}

void TRegistory::Save() {
    const QString path = storePath();
    SettingsFile file;
    // A failed load clears `file`, so kept is then empty and the new file holds only this object's
    // values and no other keys.
    if (!file.load(path) && QFile::exists(path)) {
        // Not a settings file (a hand edit gone wrong, say): kept beside rather than lost.
        const QString aside = path + QStringLiteral(".bak");
        QFile::remove(aside);
        QFile::rename(path, aside);
    }
    const QList<SettingsFile::Value> kept = file.values();
    SettingsFile out;
    // std::as_const makes visit pass const references, so the const-reference lambdas are the ones
    // that match.
    visit(std::as_const(*this),
          Overloaded{
              [&](const QString& name, const QString& member) { out.setText(name, member); },
              [&](const QString& name, const bool& member) { out.setNumber(name, member ? 1 : 0); },
              [&](const QString& name, const int& member) { out.setNumber(name, member); },
          });
    // Values the table does not name follow the table's values, in their file order, with their
    // stored type and raw data unchanged.
    for (const SettingsFile::Value& v : kept)
        if (!out.find(v.name))
            out.setValue(v);
    // setValues replaces only the values of the settings key; the other keys that load read stay
    // in `file` and are written back after it.
    file.setValues(out.values());
    file.save(path);
}

// The cut counts the bytes of the code page 932 form, so eight double-byte characters already fill
// HPCode.
void TRegistory::SetHPCode(const QString& code) {
    HPCode = cutTextToBytes(code, 16);
}

void TRegistory::SetKaCode(const QString& code) {
    KaCode = cutTextToBytes(code, 4);
}

QString TRegistory::defaultStorePath() {
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    // An unset or empty XDG_CONFIG_HOME falls back to ~/.config.
    if (config.isEmpty())
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/Nadrel/TovaneFileLite20.reg");
}

QString TRegistory::storePath() const {
    // Setting an empty path with setStorePath means the default path again.
    return storePath_.isEmpty() ? defaultStorePath() : storePath_;
}

QString TRegistory::readStoredText(const QString& name) const {
    SettingsFile file;
    // A failed load leaves the object empty, so a missing or unreadable file gives empty text,
    // just as a value stored as a number does.
    file.load(storePath());
    return file.text(name).value_or(QString());
}

bool TRegistory::writeStoredText(const QString& name, const QString& value) const {
    const QString path = storePath();
    SettingsFile file;
    // A missing file is not a failure here: load fails, exists is false, and a new file is written
    // holding just this value under the key.
    if (!file.load(path) && QFile::exists(path))
        return false; // never replace a file that could not be read
    file.setText(name, value);
    return file.save(path);
}

QStringList TRegistory::valueNames() {
    QStringList names;
    // The defaults object exists only because visit needs an object to walk; the generic lambda
    // accepts any member type and collects just the names.
    const TRegistory defaults;
    visit(defaults, [&](const QString& name, const auto&) { names << name; });
    return names;
}
