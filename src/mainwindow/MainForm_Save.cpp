// Saving a chart: "保存" writes the working pages as the volume's chart PDF under a temporary
// name in the patient folder, then files the file and its index row together in one short
// transaction that checks no other desk came first, then resets the chart state.

#include "mainwindow/MainForm.h"

#include "pages/PageList.h"

#include "chartfile/ChartPdfWriterError.h"
#include "chartfile/ChartPdfWriterPages.h"
#include "core/DateTimeText.h"
#include "core/DurableFile.h"
#include "core/FileNames.h"
#include "index/SaveJournal.h"
#include "index/VolumeFiling.h"
#include "mainwindow/NotMakeFolderDialog.h"
#include "patient/PatientTab.h"
#include "platform/Dialogs.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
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

void TMainForm::WriteVolumePdf(const QString& path, const TPdfWriteForm::Place& place) {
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
    // The window runs its events as the writing begins (the progress shown) and then every
    // 30 ms, not after every page: a repaint of the progress costs more than copying a page.
    QElapsedTimer sinceEvents;
    hooks.idle = [&sinceEvents] {
        if (sinceEvents.isValid() && sinceEvents.elapsed() < 30)
            return;
        QCoreApplication::processEvents();
        sinceEvents.start();
    };
    const QString file = nativeVolumePath(path);
    try {
        writeChartPdf(PdfWriteForm, file, settings, pages, PageHeader(SaveClock()), hooks, {},
                      place);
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

namespace {

// The index row of a save could not be written ("New" or "Add" in the log line).
void databaseWriteFailed(TMainForm& form, const QString& kind) {
    form.saveFailure(QStringLiteral("データベースエラー\n書き込みに失敗しました。"), Dialogs::Ok,
                     QStringLiteral("*** DataBase Write Error : ") + kind,
                     QStringLiteral("データベースへの書き込みに失敗しました。"));
}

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

// A new volume's file name is taken by a file the index has no row for.
void fileWithoutRow(TMainForm& form, const QString& file) {
    form.saveFailure(QStringLiteral("システムエラーです。\n管理者へ連絡して下さい。"), Dialogs::Ok,
                     QStringLiteral("*** ") + file +
                         QStringLiteral(" System:File is not registed in Database but Existed "
                                        ",so OverWrite raising)"),
                     QStringLiteral("書き込みに失敗しました。"));
}

} // namespace

std::optional<VolumeSave> TMainForm::writeVolumeFile(const QString& file, const IndexRow& row,
                                                     const QString& kind) {
    VolumeFiling filing(Index, Ws.databaseDir());
    filing.placed = stopHereWhenTestsAsk;
    const bool overwrite = FilingState == TFilingState::Overwrite;
    VolumeSave save;
    try {
        WriteVolumePdf(VolumePath, [&](const QString& temporaryPath) {
            try {
                save = filing.file(temporaryPath, file, row, overwrite, VolumeVersion);
            } catch (const std::system_error& e) {
                throw ChartPdfWriterError(systemErrorText(e.code().value()), e.code().value());
            }
            // A file that could not take its name was not made either.
            if (save.outcome == VolumeSave::Outcome::FileFailed)
                throw ChartPdfWriterError(save.message);
        });
    } catch (const std::exception& e) {
        // Nothing was written: the same chart can be saved again once the cause is mended.
        pdfCreateFailed(*this, file, e);
        return std::nullopt;
    }
    // Refused before anything was placed: the chart stays as it is, to be saved again.
    if (save.outcome == VolumeSave::Outcome::Conflict ||
        save.outcome == VolumeSave::Outcome::FileTaken)
        return save;
    FilingState = TFilingState::Idle;
    SaveButton->setEnabled(false);
    if (save.placed)
        WriteActivity(file + QStringLiteral(" : Pdf作成(") + kind + QLatin1Char(')'));
    return save;
}

void TMainForm::volumeConflict(const QString& box) {
    Dialogs::instance().message(this, Dialogs::Kind::Warning, box, Dialogs::Ok);
    AddError(QStringLiteral("* Volume Conflict : ") + QString::number(PatientNo) +
             QLatin1Char(' ') + QString::number(VolumeNo));
    SetStatus(1, box);
}

void TMainForm::saveSucceeded(const QString& file, const IndexVersion& version) {
    Dialogs::instance().message(this, Dialogs::Kind::Information, QStringLiteral("保存しました。"),
                                Dialogs::Ok);
    WriteActivity(file + QStringLiteral(" : DBに記録"));
    // The reset empties the status bar; the text is shown after it, so that it stays. The
    // saved pages' files go; a scan that came after the last read stays for the next "取込".
    ResetChart(TScannerReset::ListPages);
    SetStatus(1, QStringLiteral("保存しました。"));
    // A later "消去" erases the volume as this desk saved it.
    VolumeVersion = version;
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
    staleVolume_ = false;
    SaveButton->setEnabled(false);
    const std::optional<bool> done = saveChart();
    savingChart_ = false;
    if (!done) {
        SaveButton->setEnabled(true);
        return;
    }
    SaveButton->setEnabled(!*done);
    // A volume another desk changed meanwhile is neither printed nor erased as it was read.
    PrintBtn->setEnabled(*done && !staleVolume_);
    EraseBtn->setEnabled(*done && !staleVolume_);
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

namespace {

// Another desk filed the volume's number first.
void newVolumeTaken(TMainForm& form) {
    const int patientNo = form.PatientNo;
    form.volumeConflict(QStringLiteral("患者番号 ") + QString::number(patientNo) +
                        QStringLiteral(" の連番 ") + QString::number(form.VolumeNo) +
                        QStringLiteral(" は他の端末で作成されました。"));
    // The chart stays as typed, to be saved as the patient's next volume.
    int next = form.VolumeNo + 1;
    try {
        for (const IndexRow& volume : form.Index.patientVolumes(patientNo))
            next = std::max(next, volume.volumeNo + 1);
    } catch (const std::exception&) {
        // The number after the one taken; a save under a number taken meanwhile is refused.
    }
    form.VolumeNo = next;
    form.VolNoEdit->setEditText(QString::number(next));
    form.FilingState = TFilingState::New;
}

} // namespace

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
        fileWithoutRow(*this, file);
        return true;
    }
    if (!DirFile.EnsureFolder()) {
        TNotMakeFolder::showFor(this, toNativePath(DirFile.FullFolder()));
        return true;
    }
    const IndexRow row = SaveRow(now);
    const std::optional<VolumeSave> save = writeVolumeFile(file, row, QStringLiteral("New"));
    if (!save)
        return false;
    switch (save->outcome) {
    case VolumeSave::Outcome::Saved:
        saveSucceeded(file, save->version);
        return true;
    case VolumeSave::Outcome::Conflict:
        newVolumeTaken(*this);
        return false;
    case VolumeSave::Outcome::FileTaken:
        fileWithoutRow(*this, file);
        return true;
    default:
        databaseWriteFailed(*this, QStringLiteral("New"));
        return true;
    }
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
    // The file columns stay as they are. A volume that another desk changed or erased since
    // it was selected keeps that desk's file and row.
    const std::optional<VolumeSave> save = writeVolumeFile(file, row, QStringLiteral("Update"));
    if (!save)
        return false;
    switch (save->outcome) {
    case VolumeSave::Outcome::Saved:
        saveSucceeded(file, save->version);
        return true;
    case VolumeSave::Outcome::Conflict:
        volumeConflict(QStringLiteral("他の端末でカルテが更新されました。選択し直してください。"));
        // Nothing more is saved, printed or erased until the volume is selected again.
        FilingState = TFilingState::Idle;
        VolumeVersion = IndexVersion();
        staleVolume_ = true;
        return true;
    default:
        databaseWriteFailed(*this, QStringLiteral("Add"));
        return false;
    }
}

void TMainForm::finishInterruptedSaves() {
    SaveJournal journal(Ws.databaseDir());
    for (const QString& path : finishSaveIntents(journal, Index))
        AddError(QStringLiteral("* Save completed at start : ") + path);
}
