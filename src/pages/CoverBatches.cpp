/*
 * Splits a scanned stack into per-patient batches and keeps those batches as subfolders of the
 * Scanner folder. store writes a batch's folder and moves its files in; bringUpNext marks the
 * first unshown folder "shown" and moves its pages out; finishShown or takeBackShown ends that
 * state. The "shown" marker file is the only state shared between these calls, and at most the
 * first marked folder found is treated as shown.
 */
#include "pages/CoverBatches.h"

#include "core/CoverSheetCode.h"
#include "pages/ScannerLeftovers.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace {

const QString batchFile = QStringLiteral("batch.txt");
const QString shownFile = QStringLiteral("shown");

// QSaveFile writes to a temporary file that commit puts in place, so a failed write leaves no
// partial batch.txt or marker.
bool writeText(const QString& path, const QString& text) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(text.toUtf8());
    return file.commit();
}

// A missing or unreadable file reads as empty text, which readBatch then splits into one line and
// rejects.
QString readText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

// Patient 1001 with four pages gives "1001（4 ページ）".
QString batchText(const CoverBatch& batch) {
    const QString pages = QString::number(batch.pages.size()) + QStringLiteral(" ページ");
    return (batch.patientNo ? QString::number(*batch.patientNo) : QStringLiteral("番号なし")) +
           QStringLiteral("（") + pages + QStringLiteral("）");
}

} // namespace

CoverSplit splitAtCoverSheets(const QList<CoverLook>& stack, const QString& hpCode) {
    CoverSplit split;
    bool anyBar = false;
    for (const CoverLook& look : stack)
        anyBar = anyBar || look.bar;
    if (!anyBar)
        return split;
    CoverBatch current;
    // Only non-empty batches are kept, so a cover sheet on the very first page adds no empty batch
    // before it.
    auto close = [&] {
        if (!current.pages.isEmpty() || !current.sheet.isEmpty())
            split.batches << current;
        current = CoverBatch();
    };
    // Example: pages A, S(1001), B, X(unreadable), C give {A}, {1001, sheet S, B} and {no number,
    // unreadable X, pages X and C}, with unreadableAt 4.
    for (int i = 0; i < stack.size(); ++i) {
        const CoverLook& look = stack[i];
        // Once the split has stopped, later bar pages are treated as ordinary pages.
        if (split.unreadableAt == 0 && look.bar) {
            std::optional<int> number;
            // The first code that names a patient of this installation wins.
            for (const QString& code : look.codes)
                if ((number = coverSheetPatient(code, hpCode)))
                    break;
            close();
            if (number) {
                current.patientNo = number;
                current.sheet = look.name;
                // The read sheet is kept as the batch's sheet, not among its pages.
                continue;
            }
            // From here on nothing is split: no page after it may land under an earlier
            // sheet's number, nor under a later one read past a sheet nobody could read.
            split.unreadableAt = i + 1;
            split.unreadablePage = look.name;
            current.unreadable = look.name;
        }
        current.pages << look.name;
    }
    close();
    return split;
}

QString coverBatchesText(const QList<CoverBatch>& batches) {
    QStringList parts;
    for (const CoverBatch& batch : batches)
        parts << batchText(batch);
    return QString::number(batches.size()) + QStringLiteral(" 人分のページを読み込みました：") +
           parts.join(QStringLiteral("、"));
}

QStringList TCoverBatches::folders() const {
    // Sorted by name, so Batch002 comes before Batch010 as long as the numbers keep three digits.
    return QDir(scannerDir_)
        .entryList({QStringLiteral("Batch*")}, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

QString TCoverBatches::shownFolder() const {
    for (const QString& folder : folders())
        if (QFile::exists(scannerDir_ + QLatin1Char('/') + folder + QLatin1Char('/') + shownFile))
            return folder;
    return QString();
}

QString TCoverBatches::newFolder() const {
    int last = 0;
    for (const QString& folder : folders())
        last = std::max(last, folder.mid(5).toInt());
    return scannerDir_ + QStringLiteral("/Batch%1").arg(last + 1, 3, 10, QLatin1Char('0'));
}

bool TCoverBatches::store(const CoverBatch& batch, bool shown) {
    const QString dir = newFolder();
    // Line order is number, sheet, unreadable, then one page per line, which readBatch reads back
    // by position.
    const QString lines = (batch.patientNo ? QString::number(*batch.patientNo) : QString()) +
                          QLatin1Char('\n') + batch.sheet + QLatin1Char('\n') + batch.unreadable +
                          QLatin1Char('\n') + batch.pages.join(QLatin1Char('\n'));
    // batch.txt is written before any file moves, so a folder that holds pages can always be read
    // back as a batch.
    if (!QDir().mkpath(dir) || !writeText(dir + QLatin1Char('/') + batchFile, lines) ||
        (shown && !writeText(dir + QLatin1Char('/') + shownFile, QString())))
        return false;
    // A shown batch's pages stay in the Scanner folder; only its sheet moves.
    QStringList files = shown ? QStringList() : batch.pages;
    if (!batch.sheet.isEmpty())
        files.prepend(batch.sheet);
    // A page that cannot move stays in the Scanner folder, where the next 取込 finds it.
    for (const QString& name : files)
        QFile::rename(scannerDir_ + QLatin1Char('/') + name, dir + QLatin1Char('/') + name);
    return true;
}

int TCoverBatches::waitingCount() const {
    // The shown folder is one of the folders but is not waiting.
    return int(folders().size()) - (hasShown() ? 1 : 0);
}

bool TCoverBatches::hasShown() const {
    return !shownFolder().isEmpty();
}

std::optional<CoverBatch> TCoverBatches::readBatch(const QString& folder) const {
    const QStringList lines =
        readText(scannerDir_ + QLatin1Char('/') + folder + QLatin1Char('/') + batchFile)
            .split(QLatin1Char('\n'));
    // Fewer than three lines means the folder is not a batch.
    if (lines.size() < 3)
        return std::nullopt;
    CoverBatch batch;
    bool ok = false;
    // An empty first line fails toInt, leaving the batch without a number.
    const int number = lines[0].toInt(&ok);
    if (ok)
        batch.patientNo = number;
    batch.sheet = lines[1];
    batch.unreadable = lines[2];
    // Empty lines, such as the one left when a batch has no pages, are skipped.
    for (qsizetype i = 3; i < lines.size(); ++i)
        if (!lines[i].isEmpty())
            batch.pages << lines[i];
    return batch;
}

void TCoverBatches::finishShown(const QString& keepFolder) {
    const QString folder = shownFolder();
    if (folder.isEmpty())
        return;
    QDir dir(scannerDir_ + QLatin1Char('/') + folder);
    // The marker and batch.txt go first so that only the sheet files are left to move; rmdir then
    // removes the folder only if it is empty.
    dir.remove(shownFile);
    dir.remove(batchFile);
    for (const QString& sheet : dir.entryList(QDir::Files))
        moveScannerFile(dir.filePath(sheet), keepFolder);
    dir.rmdir(dir.absolutePath());
}

std::optional<CoverBatch> TCoverBatches::bringUpNext() {
    const QStringList all = folders();
    for (const QString& folder : all) {
        QDir dir(scannerDir_ + QLatin1Char('/') + folder);
        if (dir.exists(shownFile))
            continue;
        const std::optional<CoverBatch> batch = readBatch(folder);
        if (!batch)
            continue; // not one of ours: left as it is
        // Any page whose name is already in the Scanner folder leaves this batch waiting and
        // brings up nothing.
        for (const QString& name : batch->pages)
            if (QFile::exists(scannerDir_ + QLatin1Char('/') + name))
                return std::nullopt;
        // The marker is written before the pages move, so a run that ends midway still finds this
        // batch as the shown one.
        if (!writeText(dir.filePath(shownFile), QString()))
            return std::nullopt;
        for (const QString& name : batch->pages)
            QFile::rename(dir.filePath(name), scannerDir_ + QLatin1Char('/') + name);
        return batch;
    }
    return std::nullopt;
}

void TCoverBatches::takeBackShown() {
    const QString folder = shownFolder();
    if (folder.isEmpty())
        return;
    QDir dir(scannerDir_ + QLatin1Char('/') + folder);
    if (const std::optional<CoverBatch> batch = readBatch(folder))
        for (const QString& name : batch->pages)
            QFile::rename(scannerDir_ + QLatin1Char('/') + name, dir.filePath(name));
    dir.remove(shownFile);
}
