// The entry data files of the tab: "記入保存", "別名保存", "開く(記入)", and reading a
// patient's values when a template is opened.

#include "slips/SlipEntryTab.h"

#include "core/PathString.h"
#include "platform/Dialogs.h"
#include "slips/SlipEntryHost.h"

#include <QFileInfo>
#include <QPlainTextEdit>

namespace {

// The single filter both data dialogs offer, built once on first use.
const QStringList& dataFilters() {
    static const QStringList filters{QStringLiteral("データファイル (*.dat)")};
    return filters;
}

} // namespace

// Every data button passes OpenSheetName here, so the file is named after the opened template and
// lies in the current patient's folder under the host's folder rule.
QString TSlipEntryTab::entryDataPath(const QString& name) const {
    return EntryDataPath(host_.folderRule(), host_.patientNo(), name);
}

bool TSlipEntryTab::patientConfirmed() {
    if (host_.numberConfirmed())
        return true;
    warn(QStringLiteral("患者番号？"));
    return false;
}

QString TSlipEntryTab::chosenDataName(const QString& file) {
    const QString name = lastPathComponent(file);
    if (!name.contains(QLatin1Char('.')))
        return {};
    return name.section(QLatin1Char('.'), 0, 0).trimmed();
}

// Only the chosen name survives: its folder is dropped and the path is rebuilt for the current
// patient, so a file picked in another folder stands for the same-named file of this patient.
QString TSlipEntryTab::chosenDataPath(const QString& file) {
    const QString name = chosenDataName(file);
    if (name.isEmpty()) {
        warn(QStringLiteral("ファイル名がありません。\nキャンセルします"));
        return {};
    }
    return entryDataPath(name);
}

// A field the read left null keeps what it held; a present one gets its lines joined with
// newlines.
void TSlipEntryTab::applyEntryData(const TEntryDataRead& read) {
    for (int i = 0; i < SlipItemCount; ++i)
        if (read.fields[size_t(i)])
            Kinyuran[i]->setPlainText(read.fields[size_t(i)]->join(QLatin1Char('\n')));
}

// The fields are filled before the result is checked, so a failed read still leaves what it
// managed to read in the fields when the warning appears.
void TSlipEntryTab::readEntryDataFile(const QString& path) {
    const TEntryDataRead read = ReadEntryData(path, SlipItems);
    applyEntryData(read);
    if (read.ok)
        return;
    if (!read.error.isEmpty()) {
        host_.addErrorUntimed(read.error);
        host_.addErrorUntimed(read.errorLine);
    }
    warn(QStringLiteral("読み込みエラーが見つかりました。\nキャンセルします"));
}

// Status panel 1 shows the outcome either way; the result lets DataSaveBtnClick and the page write
// decide what follows.
bool TSlipEntryTab::writeEntryDataFile(const QString& path) {
    const bool written = WriteEntryData(path, SlipItems, FieldLines());
    host_.setStatus(1, written ? path + QStringLiteral("に保存しました。")
                               : QStringLiteral("保存に失敗しました。"));
    return written;
}

// With formatsBlock false, only a character code page 932 cannot keep stops the save; a value its
// format refuses is coloured but still saved.
bool TSlipEntryTab::DataSaveBtnClick() {
    if (!patientConfirmed() || !checkFields(false))
        return false;
    return writeEntryDataFile(entryDataPath(OpenSheetName));
}

void TSlipEntryTab::DataRenamBtnClick() {
    if (!patientConfirmed() || !checkFields(false))
        return;
    const QString chosen = Dialogs::instance().saveFile(
        this, QString(), entryDataPath(OpenSheetName), dataFilters(), QString());
    if (chosen.isEmpty())
        return;
    const QString path = chosenDataPath(chosen);
    if (path.isEmpty())
        return;
    // The question comes only for an existing file, and any answer but Yes cancels the write.
    if (QFileInfo::exists(path) &&
        Dialogs::instance().message(
            this, Dialogs::Kind::Warning,
            QStringLiteral("同じファイル名のファイルがあります。\n上書きしますか?"),
            // Overwriting destroys the file: Enter answers No.
            Dialogs::Yes | Dialogs::No | Dialogs::DefaultNo) != Dialogs::Yes)
        return;
    writeEntryDataFile(path);
}

// No field check here: reading replaces the fields rather than writing them.
void TSlipEntryTab::DataOpenBtnClick() {
    if (!patientConfirmed())
        return;
    const QString chosen =
        Dialogs::instance().openFile(this, QString(), entryDataPath(OpenSheetName), dataFilters());
    if (chosen.isEmpty())
        return;
    const QString path = chosenDataPath(chosen);
    if (path.isEmpty())
        return;
    // The rebuilt path may not exist even though the dialog's file did, since it now points into
    // the current patient's folder.
    if (!QFileInfo(path).isFile()) {
        warn(QStringLiteral("ファイル名が見つかりません。\nキャンセルします"));
        return;
    }
    readEntryDataFile(path);
}
