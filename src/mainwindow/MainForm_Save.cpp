// Saving a chart: "保存" writes the working pages as the volume's chart PDF in the patient
// folder and inserts or updates its index row, then resets the chart state.

#include "mainwindow/MainForm.h"

#include "pages/PageList.h"

#include "chartfile/ChartPdfWriterError.h"
#include "chartfile/ChartPdfWriterPages.h"
#include "core/DateTimeText.h"
#include "core/DurableFile.h"
#include "core/FileNames.h"
#include "index/SaveJournal.h"
#include "mainwindow/NotMakeFolderDialog.h"
#include "patient/PatientTab.h"
#include "platform/Dialogs.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <stdexcept>

namespace {

// A path of the chart state (system form, or a base folder in native form followed by a
// system-form rest) as the file system and the logs take it.
QString nativeVolumePath(const QString& path) {
    return toNativePath(reduceSeparators(toSystemPath(path)));
}

// The reason a chart file could not be made, as the box's second line; empty when the system
// gave none that a user can act on.
QString pdfFailureReason(int error) {
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("ディスクの空き容量が不足しています。");
    case EACCES:
    case EPERM:
    case EROFS:
        return QStringLiteral("書き込みが許可されていません。");
    default:
        return QString();
    }
}

// Tests of the recovery at start stop the program here, as a kill right after the chart file
// took its place would, before its index row is written.
void stopHereWhenTestsAsk() {
    if (qEnvironmentVariableIsSet("TOVANE_TEST_KILL_AFTER_PLACE"))
        std::raise(SIGKILL);
}

} // namespace

void TMainForm::connectSaving() {
    SaveClock = [] {
        return QDateTime::currentDateTime();
    };
    SaveProgress = new QProgressBar(this);
    SaveProgress->setObjectName(QStringLiteral("SaveProgress"));
    SaveProgress->setAccessibleName(QStringLiteral("保存の進み具合"));
    SaveProgress->setFormat(QStringLiteral("%v / %m"));
    SaveProgress->setFixedWidth(160);
    SaveProgress->hide();
    statusBar()->addPermanentWidget(SaveProgress);
    connect(SaveButton, &QPushButton::clicked, this, &TMainForm::SaveButtonClick);
    connect(EraseBtn, &QPushButton::clicked, this, &TMainForm::EraseBtnClick);
}

QString TMainForm::PageHeader(const QDateTime& at) const {
    return Reg.HPCode + QLatin1Char(' ') + Reg.HPName + QLatin1Char(' ') + Reg.KaCode +
           QLatin1Char(' ') + dateTimeText(at) + QLatin1Char(' ') + QString::number(PatientNo) +
           QLatin1Char(' ') + QString::number(VolumeNo);
}

void TMainForm::WriteVolumePdf(const QString& path, const IndexRow* journalRow) {
    QList<ChartPageInput> pages;
    // A volume whose state is Idle gets no page, and so fails to be written.
    if (FilingState != TFilingState::Idle) {
        for (const APageList& page : Pages->WorkingPages)
            pages.append({Pages->PagePath(pageNameOf(page.FileName)), page.Note, page.Bookmark});
    }
    const ChartPdfSettings settings{Reg.PdfPageWidth, Reg.PdfPageHeight, Reg.Stretch, Reg.Quality};

    // The controls are locked while the pages are written: a click on "クリア" would empty
    // the Scanner folder under the writer, a second "保存" would start a second write, and
    // closing would disconnect the index before the row is written.
    SetBusy(true);
    writingVolume_ = true;
    SaveProgress->setRange(0, std::max<int>(1, int(pages.size())));
    SaveProgress->setValue(0);
    SaveProgress->show();

    auto restore = [&] {
        SaveProgress->hide();
        writingVolume_ = false;
        SetBusy(false);
    };
    ChartWriteHooks hooks;
    hooks.status = [this](const QString& text) {
        SetStatus(1, text);
    };
    hooks.progress = [this](int done, int total) {
        SaveProgress->setMaximum(total);
        SaveProgress->setValue(done);
    };
    hooks.idle = [] {
        QCoreApplication::processEvents();
    };
    const QString file = nativeVolumePath(path);
    TPdfWriteForm::BeforePlace beforePlace;
    if (journalRow)
        beforePlace = [this, file, row = *journalRow](const QString& temporaryPath) {
            try {
                SaveJournal(Ws.databaseDir()).record(file, temporaryPath, row);
            } catch (const std::system_error& e) {
                throw ChartPdfWriterError(systemErrorText(e.code().value()), e.code().value());
            }
        };
    try {
        writeChartPdf(PdfWriteForm, file, settings, pages, PageHeader(SaveClock()), hooks,
                      beforePlace);
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

void TMainForm::saveFailure(const QString& box, int button, const QString& log,
                            const QString& status) {
    Dialogs::instance().message(this, Dialogs::Kind::Error, box, button);
    AddError(log);
    if (!status.isNull())
        SetStatus(1, status);
}

void TMainForm::databaseWriteFailed(const QString& kind) {
    saveFailure(QStringLiteral("データベースエラー\n書き込みに失敗しました。"), Dialogs::Ok,
                QStringLiteral("*** DataBase Write Error : ") + kind,
                QStringLiteral("データベースへの書き込みに失敗しました。"));
}

namespace {

// The chart PDF of a save could not be made: its box with the reason, its log line.
void pdfCreateFailed(TMainForm& form, const QString& file, const std::exception& error) {
    const auto* writerError = dynamic_cast<const ChartPdfWriterError*>(&error);
    const int systemError = writerError ? writerError->systemError() : 0;
    QString box = QStringLiteral("PDFを作成できませんでした。");
    const QString reason = pdfFailureReason(systemError);
    if (!reason.isEmpty())
        box += QLatin1Char('\n') + reason;
    QString log = QStringLiteral("*** ") + file + QStringLiteral(" Create Error");
    if (systemError != 0)
        log += QStringLiteral(" : ") + systemErrorText(systemError);
    form.saveFailure(box, Dialogs::Ok, log, QStringLiteral("作成に失敗しました。"));
}

} // namespace

bool TMainForm::writeVolumeFile(const QString& file, const IndexRow& row, const QString& kind) {
    try {
        WriteVolumePdf(VolumePath, &row);
    } catch (const std::exception& e) {
        // Nothing was written: the same chart can be saved again once the cause is mended.
        pdfCreateFailed(*this, file, e);
        return false;
    }
    stopHereWhenTestsAsk();
    FilingState = TFilingState::Idle;
    SaveButton->setEnabled(false);
    WriteActivity(file + QStringLiteral(" : Pdf作成(") + kind + QLatin1Char(')'));
    return true;
}

void TMainForm::saveSucceeded(const QString& file) {
    SaveJournal(Ws.databaseDir()).forget(file);
    Dialogs::instance().message(this, Dialogs::Kind::Information, QStringLiteral("保存しました。"),
                                Dialogs::Ok);
    WriteActivity(file + QStringLiteral(" : DBに記録"));
    // The reset empties the status bar; the text is shown after it, so that it stays. The
    // saved pages' files go; a scan that came after the last read stays for the next "取込".
    ResetChart(TScannerReset::ListPages);
    SetStatus(1, QStringLiteral("保存しました。"));
    PrintBtn->setEnabled(true);
    EraseBtn->setEnabled(true);
    // The next patient of a stack split at its cover sheets, once this handler has ended.
    QTimer::singleShot(0, this, [this] { Pages->TakeUpNextBatch(); });
}

void TMainForm::SaveButtonClick() {
    if (writingVolume_ || savingChart_)
        return;
    // The pictures of a volume just opened come first: a page they find unreadable closes
    // the volume to "上書" (and disables the button) before anything is written.
    Pages->FinishPictures();
    if (!SaveButton->isEnabled())
        return;
    // A second press of a double click waits in the event queue while the first one saves;
    // the button stays disabled until the save, its box and the reset have ended, so that it
    // finds nothing to press.
    savingChart_ = true;
    SaveButton->setEnabled(false);
    const std::optional<bool> done = saveChart();
    savingChart_ = false;
    if (!done) {
        SaveButton->setEnabled(true);
        return;
    }
    SaveButton->setEnabled(!*done);
    PrintBtn->setEnabled(*done);
    EraseBtn->setEnabled(*done);
    LastPatientNo = 0;
    ReportActivityFailure();
}

std::optional<bool> TMainForm::saveChart() {
    SetStatus(1, QString());
    // Marks on the shown page are in its file before the volume is written from the files.
    if (!storeShownPageForSave())
        return std::nullopt;
    if (!PatientTab->CheckPatientFields()) {
        Dialogs::instance().message(
            this, Dialogs::Kind::Warning,
            QStringLiteral(
                "データエラー\n修正してください。\n修正項目は、画面の下に表示しています。"),
            Dialogs::Ok);
        AddError(QStringLiteral("* Input Data Error"));
        // The field refused is shown and takes the keys typed next; the status bar that names
        // it stays (a change of tab empties it).
        const QString panel0 = StatusText(0);
        const QString panel1 = StatusText(1);
        PageControl->setCurrentWidget(KanjaKihon);
        SetStatus(0, panel0);
        SetStatus(1, panel1);
        if (QWidget* field = PatientTab->RefusedField())
            field->setFocus();
        return std::nullopt;
    }
    if (FilingState == TFilingState::New)
        return SaveNewVolume();
    if (FilingState == TFilingState::Overwrite)
        return SaveUpdateVolume();
    return false;
}

IndexRow TMainForm::SaveRow(const QDateTime& at) const {
    IndexRow row;
    row.patientNo = PatientNo;
    row.volumeNo = VolumeNo;
    row.tovaneDate = dateTimeText(at);
    row.filePath = VolumeFolder;
    row.inetPath = nativeVolumePath(VolumePath);
    row.fileName = VolumeFileName;
    row.keys = PatientTab->keys(); // the index cuts each to its byte limit
    return row;
}

bool TMainForm::SaveNewVolume() {
    const QDateTime now = SaveClock();
    setFolderRule(DirFile, Reg);
    DirFile.SetNumber(PatientNo);
    VolumeFileName =
        volumePdfName(Reg.HPCode, PatientNo, VolumeNo, Reg.WriteDate, Reg.KaCode, now.date());
    VolumeFolder = DirFile.RelativeFolder();
    VolumePath = DirFile.FullFolder() + QLatin1Char('\\') + VolumeFileName;
    const QString file = nativeVolumePath(VolumePath);

    if (QFileInfo::exists(file)) {
        saveFailure(QStringLiteral("システムエラーです。\n管理者へ連絡して下さい。"), Dialogs::Ok,
                    QStringLiteral("*** ") + file +
                        QStringLiteral(" System:File is not registed in Database but Existed "
                                       ",so OverWrite raising)"),
                    QStringLiteral("書き込みに失敗しました。"));
        return true;
    }
    if (!DirFile.EnsureFolder()) {
        TNotMakeFolder::showFor(this, toNativePath(DirFile.FullFolder()));
        return true;
    }
    const IndexRow row = SaveRow(now);
    if (!writeVolumeFile(file, row, QStringLiteral("New")))
        return false;

    try {
        Index.insertVolume(row); // its own transaction, rolled back on failure
    } catch (const std::exception&) {
        SaveJournal(Ws.databaseDir()).forget(file);
        databaseWriteFailed(QStringLiteral("New"));
        return true;
    }
    saveSucceeded(file);
    return true;
}

bool TMainForm::SaveUpdateVolume() {
    SetStatus(1, QString());
    const QString file = nativeVolumePath(VolumePath);
    const QFileInfo info(file);
    const QString writeError = QStringLiteral("書き込みエラーです。\n媒体を確認してください。");
    const QString inhibitLog =
        QStringLiteral("*** ") + file + QStringLiteral(" System:File is not inhibit");

    // Only a regular file is the original volume; a row that leads to a folder has none.
    if (!info.isFile()) {
        saveFailure(QStringLiteral("元のPDF Fileが見つかりません。"), Dialogs::Ok,
                    QStringLiteral("*** ") + file + QStringLiteral(" System:File is not existing"),
                    QStringLiteral("探索に失敗しました。"));
        return true;
    }
    // A read-only chart file: without its owner's write permission (which holds for root as
    // well), or not writable by this user.
    if (!(info.permissions() & QFileDevice::WriteOwner) || !info.isWritable()) {
        saveFailure(writeError, Dialogs::Ok, inhibitLog, QStringLiteral("更新に失敗しました。"));
        return true;
    }
    // The new file is written beside the old one and renamed over it when complete, so the
    // folder must take a new file and let the old one go.
    const QFileInfo folder(info.absolutePath());
    if (!folder.isWritable()) {
        saveFailure(writeError, Dialogs::Ok, inhibitLog,
                    QStringLiteral("書き込みに失敗しました。"));
        return true;
    }
    if (!folder.isDir()) {
        TNotMakeFolder::showFor(this, folder.absoluteFilePath());
        return true;
    }
    const IndexRow row = SaveRow(SaveClock());
    if (!writeVolumeFile(file, row, QStringLiteral("Update")))
        return false;

    try {
        // The file columns stay as they are. A row that vanished since the volume was
        // selected (erased meanwhile, say) leaves the new file without a row: that is no
        // success either.
        if (Index.updateVolume(row) == 0)
            throw std::runtime_error("the volume has no row");
    } catch (const std::exception&) {
        SaveJournal(Ws.databaseDir()).forget(file);
        databaseWriteFailed(QStringLiteral("Add"));
        return false;
    }
    saveSucceeded(file);
    return true;
}

void TMainForm::finishInterruptedSaves() {
    SaveJournal journal(Ws.databaseDir());
    for (const QString& path : finishSaveIntents(journal, Index))
        AddError(QStringLiteral("* Save completed at start : ") + path);
}
