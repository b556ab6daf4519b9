/*
 * Sends the shown chart page to one of eight configured destinations, to a printer, a folder or
 * both. Send checks that the patient number is confirmed and a page is shown, stores the page's
 * edits, checks that a destination is set and asks for confirmation. Printing draws the page
 * bitmap under a header. The folder send writes a one-page PDF into the Export folder, copies it
 * to the destination folder and deletes the export file. The sending_ flag and the Busy guard keep
 * a second Send out while window events run during the PDF write.
 */
#include "chartwork/PageSender.h"

#include "chartfile/ChartPdfWriterPages.h"
#include "chartwork/MainForm.h"
#include "chartwork/PageTab.h"
#include "chartwork/PageView.h"
#include "chartwork/SendPagePrint.h"
#include "core/FileNames.h"
#include "core/PathString.h"
#include "core/PlaceCopy.h"
#include "platform/Dialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>

#include <filesystem>
#include <system_error>

TPageSender::TPageSender(TMainForm& form) : QObject(&form), form_(form) {
    // The default clock is the wall clock; Send reads it once, so the page header and the export
    // file name carry the same moment.
    Clock = [] {
        return QDateTime::currentDateTime();
    };
}

int TPageSender::shownPage() const {
    // -1 while no page is shown; Send stops on that, so sendToFolder can use the result as a row
    // of WorkingPages.
    return form_.PageShown() ? form_.CurrentPage : -1;
}

// `index` must lie within 0 to 7, as Send checks; the five registry arrays are read at the same
// index.
TPageSender::Destination TPageSender::destination(int index) const {
    const TRegistory& reg = form_.Reg;
    return {reg.SendName[index], reg.PrnUse[index], reg.Printer[index], reg.DirUse[index],
            reg.Folder[index]};
}

// The file name is built by sendPdfName from the patient number, volume number, KaCode, WriteDate
// and the given time.
QString TPageSender::ExportPath(const QDateTime& at) const {
    const TRegistory& reg = form_.Reg;
    return form_.Ws.exportDir() + QLatin1Char('/') +
           sendPdfName(form_.PatientNo, form_.VolumeNo, reg.KaCode, reg.WriteDate, at);
}

// With name "外来", only the printer "P1" in use, patient 123 and volume 2, the text reads "外来\n印刷
// P1\nへ123:2を送信します。".
QString TPageSender::confirmText(const Destination& to) const {
    QString text = to.name + QLatin1Char('\n');
    if (to.printerInUse)
        text += QStringLiteral("印刷 ") + to.printer + QLatin1Char('\n');
    if (to.folderInUse)
        text += QStringLiteral("Folder ") + to.folder + QLatin1Char('\n');
    return text + QStringLiteral("へ") + QString::number(form_.PatientNo) + QLatin1Char(':') +
           QString::number(form_.VolumeNo) + QStringLiteral("を送信します。");
}

void TPageSender::Send(int index) {
    // sending_ is true for the lifetime of Busy, so a Send reached while window events run during
    // the PDF write returns here.
    if (sending_ || index < 0 || index >= 8)
        return;
    Dialogs& dialogs = Dialogs::instance();
    if (!form_.NumberConfirmed) {
        dialogs.message(&form_, Dialogs::Kind::Confirmation,
                        QStringLiteral("患者番号と項番が不明です\n確認してください。"),
                        Dialogs::Yes);
        return;
    }
    if (shownPage() < 0) {
        dialogs.message(&form_, Dialogs::Kind::Confirmation,
                        QStringLiteral("カルテ画像がありません。"), Dialogs::Yes);
        return;
    }
    // The shown page's edits are stored before anything is sent; when that fails, nothing is sent.
    if (!form_.PageTab->StoreShownPage())
        return;

    const Destination to = destination(index);
    const QDateTime now = Clock();
    // The header is built from the same `now` that sendToFolder later uses for the file name.
    SendHeader = form_.PageHeader(now);
    if (!to.printerInUse && !to.folderInUse) {
        dialogs.message(&form_, Dialogs::Kind::Warning,
                        QStringLiteral("送信先の指定がありません。\n送信を終了します。"),
                        Dialogs::Yes);
        return;
    }
    if (dialogs.message(&form_, Dialogs::Kind::Information, confirmText(to),
                        Dialogs::Yes | Dialogs::No) != Dialogs::Yes)
        return;

    {
        // The export file is written with window events running: the main controls are
        // locked and the window stays open meanwhile, also when something throws.
        struct Busy {
            TMainForm& form;
            bool& sending;
            // Sets the flag and locks the main controls; the destructor undoes both when the block
            // ends, also when an exception leaves it.
            Busy(TMainForm& f, bool& s) : form(f), sending(s) {
                sending = true;
                form.SetBusy(true);
            }
            ~Busy() {
                form.SetBusy(false);
                sending = false;
            }
        } busy(form_, sending_);
        // A failed print does not stop the folder send; each one reports its own failure.
        if (to.printerInUse)
            printPage(to);
        if (to.folderInUse)
            sendToFolder(to, now);
    }
    // Runs after the controls are unlocked, for every send that got past the confirmation.
    form_.ReportActivityFailure();
}

void TPageSender::printPage(const Destination& to) {
    Dialogs& dialogs = Dialogs::instance();
    if (to.printer.isEmpty()) {
        dialogs.message(&form_, Dialogs::Kind::Error,
                        QStringLiteral("プリンタの指定がありません。"), Dialogs::Yes);
        return;
    }
    // The printer is picked by the name stored for this destination; an unknown name ends the
    // print here.
    if (!printing_.select(to.printer)) {
        dialogs.message(&form_, Dialogs::Kind::Error,
                        QStringLiteral("指定したプリンタが見つかりません。"), Dialogs::Yes);
        return;
    }
    // The page is printed at the PDF page width and height from the registry.
    if (!printSendPage(printing_, form_.PageView->PageBitmap(), SendHeader, form_.Reg.PdfPageWidth,
                       form_.Reg.PdfPageHeight)) {
        // A job that the print system refused was not printed: it is reported, not logged
        // as printed.
        dialogs.message(&form_, Dialogs::Kind::Error, QStringLiteral("印刷に失敗しました。"),
                        Dialogs::Yes);
        form_.AddError(QStringLiteral("*** Print Error : ") + to.printer);
        return;
    }
    // Only a print that the print system accepted is written to the activity log.
    form_.WriteActivity(SendHeader + QStringLiteral(" : print to ") + to.printer);
}

void TPageSender::sendToFolder(const Destination& to, const QDateTime& at) {
    Dialogs& dialogs = Dialogs::instance();
    const QString exportPath = ExportPath(at);
    const APageList& page = form_.WorkingPages.at(shownPage());
    const ChartPdfSettings settings{form_.Reg.PdfPageWidth, form_.Reg.PdfPageHeight,
                                    form_.Reg.Stretch, form_.Reg.Quality};
    ChartWriteHooks hooks;
    // Progress goes to status panel 1, and the idle hook processes window events so that the
    // window keeps repainting while the PDF is written.
    hooks.status = [this](const QString& text) {
        form_.SetStatus(1, text);
    };
    hooks.idle = [] {
        QCoreApplication::processEvents();
    };
    try {
        // The single entry carries the page's file path, note and bookmark.
        writeChartPdf(form_.PdfWriteForm, exportPath, settings,
                      {{form_.PagePath(pageNameOf(page.FileName)), page.Note, page.Bookmark}},
                      SendHeader, hooks);
    } catch (const std::exception&) {
        // Only a std::exception is caught here; the send then ends without a copy.
        dialogs.message(&form_, Dialogs::Kind::Error,
                        QStringLiteral("エクスポートファイルの作成に失敗しました。"), Dialogs::Yes);
        return;
    }

    form_.SetStatus(1, QStringLiteral("送信を開始します。"));
    const QString folder = toNativePath(to.folder);
    // The copy keeps the export file's name, taken from the last path segment.
    const QString name = exportPath.section(QLatin1Char('/'), -1);
    // An empty or relative folder would put the file wherever the program happens to run.
    // The Export folder itself would get the copy renamed over the export file, which is then
    // deleted: nothing would be sent.
    std::error_code error;
    // With an error code, equivalent returns false where either path cannot be resolved, so such a
    // folder counts as different from Export.
    const bool intoExport =
        std::filesystem::equivalent(QFile::encodeName(folder).toStdString(),
                                    QFile::encodeName(form_.Ws.exportDir()).toStdString(), error);
    // After a failed copy the export file stays in the Export folder; it is removed only after a
    // successful copy.
    if (!QDir::isAbsolutePath(folder) || intoExport || !placeCopy(exportPath, folder, name)) {
        form_.SetStatus(1, QStringLiteral("送信エラーです。"));
        return;
    }
    form_.SetStatus(1, to.name + QStringLiteral("へ送信しました。"));
    // A copy that succeeded but whose export file could not be removed still counts as sent; only
    // the error is shown and logged.
    if (!QFile::remove(exportPath)) {
        dialogs.message(&form_, Dialogs::Kind::Error,
                        QStringLiteral("エクスポートファイルの削除に失敗しました。"), Dialogs::Yes);
        form_.AddError(QStringLiteral("* Export Delete File Error : ") + exportPath);
    }
}
