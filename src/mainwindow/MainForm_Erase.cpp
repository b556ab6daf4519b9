// Erasing a chart: "消去" sends the current volume's chart PDF to the desktop's trash and
// deletes its index row, in one transaction that first checks the volume is still as this desk
// saved or selected it.

#include "mainwindow/MainForm.h"

#include "core/Cp932.h"
#include "platform/Dialogs.h"
#include "platform/Trash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>

void TMainForm::EraseBtnClick() {
    SetStatus(1, QString());
    const QString question = QStringLiteral("このファイルを消去しますか?\n患者番号 ") +
                             QString::number(PatientNo) + QStringLiteral(" 連番 ") +
                             QString::number(VolumeNo);
    if (Dialogs::instance().message(this, Dialogs::Kind::Confirmation, question,
                                    Dialogs::Yes | Dialogs::No | Dialogs::DefaultNo) !=
        Dialogs::Yes)
        return;

    QString systemPath;
    try {
        const std::vector<IndexRow> rows = Index.volumeRows(PatientNo, VolumeNo);
        if (!rows.empty())
            systemPath =
                Reg.Target + rows.front().filePath + QLatin1Char('\\') + rows.front().fileName;
    } catch (const std::exception&) {
        saveFailure(QStringLiteral("DB System エラー"), Dialogs::Abort,
                    QStringLiteral("*** Database Error : 消去"));
        return;
    }
    if (cp932Length(systemPath) <= 3) {
        saveFailure(QStringLiteral("DB System (2) エラー"), Dialogs::Abort,
                    QStringLiteral("*** File Path Error : 消去"));
        return;
    }
    const QString path = toNativePath(reduceSeparators(toSystemPath(systemPath)));
    // Only a regular file is a chart volume. A row whose file name is empty or names a folder
    // points at the patient folder or at the chart store itself, which must never be erased.
    if (!QFileInfo(path).isFile()) {
        saveFailure(QStringLiteral("File unmatched エラー"), Dialogs::Abort,
                    QStringLiteral("*** File is not Exist Error : 消去") + path);
        return;
    }

    if (Reg.WriteInhibit) {
        saveFailure(QStringLiteral("書込禁止設定です。\nFileの削除に失敗しました。"),
                    Dialogs::Abort, QStringLiteral("*** File Erase Error : 消去"));
    } else {
        // A file that did not reach the trash keeps its row, even when it is no longer in
        // its place: the row is the only way to find it again.
        const VolumeErase erase =
            Index.eraseVolume(PatientNo, VolumeNo, VolumeVersion, path, [this, &path] {
                if (!RecycleFile(path))
                    return false;
                WriteActivity(path + QStringLiteral(" : Pdf消去(Erase)"));
                return true;
            });
        switch (erase.outcome) {
        case VolumeErase::Outcome::Erased: {
            const QString erased = path + QStringLiteral("を消去しました。");
            WriteActivityUntimed(erased);
            SetStatus(1, erased);
            VolumeVersion = IndexVersion();
            break;
        }
        case VolumeErase::Outcome::Conflict:
            // Another desk overwrote or erased the volume: its file and row stay as they are.
            volumeConflict(
                QStringLiteral("他の端末でカルテが更新されました。選択し直してください。"));
            break;
        case VolumeErase::Outcome::TrashFailed:
            saveFailure(QStringLiteral("Fileの削除に失敗しました。"), Dialogs::Abort,
                        QStringLiteral("*** File Delete Error : 消去"));
            break;
        case VolumeErase::Outcome::DatabaseFailed:
            // Before the trash the file stays with its row; after it, the row is left.
            saveFailure(QStringLiteral("DataBaseの削除に失敗しました。"), Dialogs::Abort,
                        QStringLiteral("*** DB Delete Error : 消去") + path);
            break;
        }
    }
    FilingState = TFilingState::Idle;
    for (QPushButton* button : {SubNoBtn, SaveButton, PrintBtn, EraseBtn})
        button->setEnabled(false);
    ReportActivityFailure();
}
