/*
 * Carries out a send of the shown page to one of eight destinations. Send runs the guards (no send
 * running, index in range, confirmed numbers, a shown page, the page stored), reads the
 * destination's settings once, builds SendHeader from one Clock reading and asks for confirmation.
 * Then, under a busy guard, printPage and sendToFolder run in that order, and each reports its own
 * failure. All chart state, settings, status panels and logs come from the host, so this class
 * keeps only the header, the printer selection and the sending flag.
 */
#include "send/PageSender.h"

#include "chartfile/ChartPdfWriter.h"
#include "chartfile/ChartPdfWriterPages.h"
#include "core/FileNames.h"
#include "core/PathString.h"
#include "core/PlaceCopy.h"
#include "core/Registory.h"
#include "core/Workspace.h"
#include "pages/WorkingPages.h"
#include "pageview/PageTab.h"
#include "pageview/PageView.h"
#include "platform/Dialogs.h"
#include "send/SendPagePrint.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QToolButton>

#include <filesystem>
#include <system_error>

// The default reads the wall clock on each call, and Send calls it once per send.
TPageSender::TPageSender(TPageSenderHost& host, QObject* parent) : QObject(parent), host_(host) {
    Clock = [] {
        return QDateTime::currentDateTime();
    };
}

// Hint i comes from SendName[i]. The window must have set all eight PrintButtons first, since each
// one is dereferenced.
void TPageSender::ShowSendHints() {
    for (int i = 0; i < 8; ++i)
        PrintButtons[i]->setToolTip(host_.reg().SendName[i]);
}

// Sends to the button that raised the signal. A signal from any other object sends nothing.
void TPageSender::PrintButtonClick() {
    for (int i = 0; i < 8; ++i)
        if (sender() == PrintButtons[i])
            Send(i);
}

void TPageSender::PrintBtnClick() {
    OpenFiledVolume();
}

// Indexes the settings arrays directly, so `index` must be 0 to 7, as Send checks.
TPageSender::Destination TPageSender::destination(int index) const {
    const TRegistory& reg = host_.reg();
    return {reg.SendName[index], reg.PrnUse[index], reg.Printer[index], reg.DirUse[index],
            reg.Folder[index]};
}

QString TPageSender::ExportPath(const QDateTime& at) const {
    const TRegistory& reg = host_.reg();
    return host_.workspace().exportDir() + QLatin1Char('/') +
           sendPdfName(host_.patientNo(), host_.volumeNo(), reg.KaCode, reg.WriteDate, at);
}

// For a destination named A with printer P in use and no folder, patient 12 and volume 3, this
// gives "A\n印刷 P\nへ12:3を送信します。".
QString TPageSender::confirmText(const Destination& to) const {
    QString text = to.name + QLatin1Char('\n');
    if (to.printerInUse)
        text += QStringLiteral("印刷 ") + to.printer + QLatin1Char('\n');
    if (to.folderInUse)
        text += QStringLiteral("Folder ") + to.folder + QLatin1Char('\n');
    return text + QStringLiteral("へ") + QString::number(host_.patientNo()) + QLatin1Char(':') +
           QString::number(host_.volumeNo()) + QStringLiteral("を送信します。");
}

void TPageSender::Send(int index) {
    // A click during a running send is dropped, because window events keep being processed while
    // the PDF is written.
    if (sending_ || index < 0 || index >= 8)
        return;
    Dialogs& dialogs = Dialogs::instance();
    if (!host_.numberConfirmed()) {
        dialogs.message(host_.window(), Dialogs::Kind::Confirmation,
                        QStringLiteral("患者番号と項番が不明です\n確認してください。"),
                        Dialogs::Yes);
        return;
    }
    if (host_.shownPage() < 0) {
        dialogs.message(host_.window(), Dialogs::Kind::Confirmation,
                        QStringLiteral("カルテ画像がありません。"), Dialogs::Yes);
        return;
    }
    // A false result ends the send with no further message from this method.
    if (!host_.pageTab().StoreShownPage())
        return;

    const Destination to = destination(index);
    // One instant serves both the header and the export file name.
    const QDateTime now = Clock();
    // SendHeader is replaced here, so it changes even when the send then stops at the destination
    // check or the confirmation.
    SendHeader = host_.pageHeader(now);
    if (!to.printerInUse && !to.folderInUse) {
        dialogs.message(host_.window(), Dialogs::Kind::Warning,
                        QStringLiteral("送信先の指定がありません。\n送信を終了します。"),
                        Dialogs::Yes);
        return;
    }
    // Any answer but Yes cancels the send.
    if (dialogs.message(host_.window(), Dialogs::Kind::Information, confirmText(to),
                        Dialogs::Yes | Dialogs::No) != Dialogs::Yes)
        return;

    {
        // The export file is written with window events running: the main controls are
        // locked and the window stays open meanwhile, also when something throws.
        struct Busy {
            TPageSenderHost& host;
            bool& sending;
            Busy(TPageSenderHost& h, bool& s) : host(h), sending(s) {
                sending = true;
                host.setBusy(true);
            }
            ~Busy() {
                host.setBusy(false);
                sending = false;
            }
        } busy(host_, sending_);
        // A failed print only reports and returns, so the folder copy still runs after it.
        if (to.printerInUse)
            printPage(to);
        if (to.folderInUse)
            sendToFolder(to, now);
    }
    // This runs after the busy guard ends, even when the print or the copy reported a failure.
    host_.reportActivityFailure();
}

void TPageSender::printPage(const Destination& to) {
    Dialogs& dialogs = Dialogs::instance();
    if (to.printer.isEmpty()) {
        dialogs.message(host_.window(), Dialogs::Kind::Error,
                        QStringLiteral("プリンタの指定がありません。"), Dialogs::Yes);
        return;
    }
    // An unknown printer name ends the print with a box. Nothing is printed or logged in that
    // case.
    if (!printing_.select(to.printer)) {
        dialogs.message(host_.window(), Dialogs::Kind::Error,
                        QStringLiteral("指定したプリンタが見つかりません。"), Dialogs::Yes);
        return;
    }
    if (!printSendPage(printing_, host_.pageBitmap(), SendHeader, host_.reg().PdfPageWidth,
                       host_.reg().PdfPageHeight)) {
        // A job that the print system refused was not printed: it is reported, not logged
        // as printed.
        dialogs.message(host_.window(), Dialogs::Kind::Error,
                        QStringLiteral("印刷に失敗しました。"), Dialogs::Yes);
        host_.addError(QStringLiteral("*** Print Error : ") + to.printer);
        return;
    }
    // Only a job that ended well is written to the activity log.
    host_.writeActivity(SendHeader + QStringLiteral(" : print to ") + to.printer);
}

void TPageSender::sendToFolder(const Destination& to, const QDateTime& at) {
    Dialogs& dialogs = Dialogs::instance();
    // The PDF is first written into the Export folder, then copied to the destination and removed.
    const QString exportPath = ExportPath(at);
    // Send has already checked that shownPage is not negative.
    const APageList& page = host_.workingPages().at(host_.shownPage());
    const ChartPdfSettings settings{host_.reg().PdfPageWidth, host_.reg().PdfPageHeight,
                                    host_.reg().Stretch, host_.reg().Quality};
    ChartWriteHooks hooks;
    hooks.status = [this](const QString& text) {
        host_.setStatus(1, text);
    };
    // Events are processed between write steps. This is why Send needs sending_ to block a second
    // send.
    hooks.idle = [] {
        QCoreApplication::processEvents();
    };
    // Any std::exception from the writer ends the folder send with a box, before anything is
    // copied.
    try {
        writeChartPdf(host_.pdfWriter(), exportPath, settings,
                      {{host_.pagePath(pageNameOf(page.FileName)), page.Note, page.Bookmark}},
                      SendHeader, hooks);
    } catch (const std::exception&) {
        dialogs.message(host_.window(), Dialogs::Kind::Error,
                        QStringLiteral("エクスポートファイルの作成に失敗しました。"), Dialogs::Yes);
        return;
    }

    host_.setStatus(1, QStringLiteral("送信を開始します。"));
    const QString folder = toNativePath(to.folder);
    // The copy keeps the export file's own name. For ".../Export/x.pdf" this gives "x.pdf".
    const QString name = exportPath.section(QLatin1Char('/'), -1);
    // An empty or relative folder would put the file wherever the program happens to run.
    // The Export folder itself would get the copy renamed over the export file, which is then
    // deleted: nothing would be sent.
    std::error_code error;
    // When the paths cannot be compared, for example because a folder does not exist, this is
    // false with `error` set, so such a folder is not taken for the Export folder.
    const bool intoExport =
        std::filesystem::equivalent(QFile::encodeName(folder).toStdString(),
                                    QFile::encodeName(host_.workspace().exportDir()).toStdString(), error);
    // Each of these failures shows only the status text and leaves the export file in the Export
    // folder.
    if (!QDir::isAbsolutePath(folder) || intoExport || !placeCopy(exportPath, folder, name)) {
        host_.setStatus(1, QStringLiteral("送信エラーです。"));
        return;
    }
    host_.setStatus(1, to.name + QStringLiteral("へ送信しました。"));
    // The export file is removed only after a successful copy. A failed removal is reported, but
    // the success status already shown stays.
    if (!QFile::remove(exportPath)) {
        dialogs.message(host_.window(), Dialogs::Kind::Error,
                        QStringLiteral("エクスポートファイルの削除に失敗しました。"), Dialogs::Yes);
        host_.addError(QStringLiteral("* Export Delete File Error : ") + exportPath);
    }
}
