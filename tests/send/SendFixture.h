#pragma once
// Main window tests of printing and sending: the save tests' workspace with patient 12,
// volume 3 confirmed and one page shown, destinations set per test, the test program's own
// CUPS server as the print system, and the chartpdf tool to read sent files back.

#include "SaveFixture.h"
#include "pages/PageList.h"
#include "send/PageSender.h"
#include "support/CupsServer.h"
#include "support/PageListTestFiles.h"

#include <QFileInfo>
#include <QProcess>
#include <QTabWidget>
#include <QToolButton>

// One line of poppler's output per line of a PDF's text, image list or facts.
inline QStringList poppler(const QString& tool, const QByteArray& pdf,
                           const QStringList& args = {}) {
    TempDir temp;
    writeFile(temp.file(QStringLiteral("job.pdf")), pdf);
    QProcess process;
    // pdftotext writes to "-"; pdfimages -list and pdfinfo take the file alone.
    QStringList files{temp.file(QStringLiteral("job.pdf"))};
    if (tool == QStringLiteral("pdftotext"))
        files << QStringLiteral("-");
    process.start(tool, args + files);
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput())
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

class SendFixture : public SaveFixture {
protected:
    SendFixture() {
        CupsServer::instance().clearJobs();
        QDir().mkpath(destination());
    }

    // The window with patient 12, volume 3 confirmed, `KaCode` "0", dates off in names, and
    // the page "page1.jpg" (red, note and bookmark) shown.
    std::unique_ptr<TMainForm> startSendForm() {
        auto form = startSaveForm();
        form->Reg.SetKaCode(QStringLiteral("0"));
        form->Reg.WriteDate = false;
        form->Sender->Clock = [] {
            return sentAt();
        };
        form->PatientNo = 12;
        form->VolumeNo = 3;
        form->NumberConfirmed = true;
        form->FilingState = TFilingState::Overwrite;
        const QString path = workspace.scannerDir() + QStringLiteral("/page1.jpg");
        writeJpegPage(path, Qt::red, QSize(240, 340));
        form->Pages->AddPage(path, QStringLiteral("所見あり\r\n"), QStringLiteral("初診"));
        showPage(*form, 0);
        return form;
    }

    // Shows working page `index` on the tab "ページ" as a pick in the list and a change of
    // tab do; -1 shows none.
    static void showPage(TMainForm& form, int index) {
        form.PageControl->setCurrentWidget(form.Pagekakunin);
        form.Pages->CurrentPage = index;
        form.Pages->PagePicked = index >= 0;
        form.PageControl->setCurrentWidget(form.Kanjakakunin);
    }

    // Destination n (1 to 8) of the window's settings.
    static void setDestination(TMainForm& form, int n, const QString& name, bool printerInUse,
                               const QString& printer, bool folderInUse, const QString& folder) {
        form.Reg.SendName[n - 1] = name;
        form.Reg.PrnUse[n - 1] = printerInUse;
        form.Reg.Printer[n - 1] = printer;
        form.Reg.DirUse[n - 1] = folderInUse;
        form.Reg.Folder[n - 1] = folder;
    }

    // Presses send button n, answering the confirmation with `answer`.
    void send(TMainForm& form, int n, int answer = Dialogs::Yes) {
        dialogs.answers.push_back(answer);
        form.PageTools.PrintButtons[n - 1]->click();
    }

    static QDateTime sentAt() { return QDateTime(QDate(2026, 12, 11), QTime(10, 4, 5)); }
    // The header of a send of patient 12, volume 3 at sentAt() with the fixture's settings.
    static QString sentHeader() {
        return QStringLiteral("1234567 トヴァネ医院 0 2026/12/11 10:04:05 12 3");
    }

    // The destination folder of the tests.
    QString destination() const { return temp.file(QStringLiteral("pharmacy")); }
    QStringList exportFiles() const {
        return QDir(workspace.exportDir()).entryList(QDir::Files | QDir::Hidden);
    }
    QStringList destinationFiles() const {
        return QDir(destination())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    static CupsServer& cups() { return CupsServer::instance(); }
};
