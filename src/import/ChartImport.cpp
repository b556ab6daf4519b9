#include "import/ChartImport.h"

#include "chartfile/ChartFileReader.h"
#include "core/Registory.h"
#include "core/Workspace.h"
#include "import/FileImportForm.h"
#include "pages/PageList.h"
#include "platform/Dialogs.h"
#include "platform/Trash.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>

#include <stdexcept>

namespace {

// A page could not be added to the working pages; what() is the message, in UTF-8.
class ImportError : public std::runtime_error {
public:
    ImportError() : std::runtime_error(QStringLiteral("Import エラー").toStdString()) {}
};

// The filters of the import file dialog, "全て" first; ImportFilter keeps 1 or 2.
QStringList importFilters(int patientNo) {
    return {QStringLiteral("全て (*.pdf)"),
            QStringLiteral("患者番号 (ID_%1_*.pdf)").arg(patientNo)};
}
constexpr int kAllFiles = 0;
constexpr int kPatientFiles = 1;

} // namespace

int PatientNumberOfFile(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    if (!name.startsWith(QStringLiteral("ID_")))
        return -1;
    const qsizetype end = name.indexOf(QLatin1Char('_'), 3);
    const QString digits = name.mid(3, end < 0 ? -1 : end - 3);
    // Decimal digits only: a send writes the number in plain decimal, and a sign, a blank or
    // a digit of another script is no number of this system.
    if (digits.isEmpty() || digits.size() > 9)
        return -1;
    for (const QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
    const int number = digits.toInt();
    return number >= 1 && number <= 99999999 ? number : -1;
}

TChartImport::TChartImport(TChartImportHost& host, QObject* parent) : QObject(parent), host_(host) {
    setObjectName(QStringLiteral("ChartImport"));
    FileImportForm = new TFileImportForm(host.reg(), host.window());
}

bool TChartImport::eventFilter(QObject* watched, QEvent* event) {
    // Closing would disconnect the index and empty nothing under a reading that lets window
    // events run; it is ignored until the reading ends.
    if (reading_ && watched == host_.window() && event->type() == QEvent::Close) {
        event->ignore();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void TChartImport::ReadImportFile(const QString& path) {
    reading_ = true;
    host_.window()->installEventFilter(this);
    host_.setBusy(true);
    auto restore = [this] {
        host_.setBusy(false);
        host_.window()->removeEventFilter(this);
        reading_ = false;
    };
    try {
        ReadChartPdf(path, [&](const ChartPdfPage& page) {
            try {
                PageSource source;
                source.Origin = PageOrigin::Import;
                host_.pages().AddStoredPage(page.jpeg, page.note, page.imageName, page.bookmark,
                                            source);
            } catch (const std::exception&) {
                host_.addError(QStringLiteral("*** Import Error : ") + path);
                throw ImportError();
            }
            // The window repaints between the pages of a long chart.
            QCoreApplication::processEvents();
        });
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

bool TChartImport::readShowingErrors(const QString& path) {
    QString failure;
    host_.pages().FinishPictures();
    const int before = host_.pages().WorkingPages.count();
    try {
        ReadImportFile(path);
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    host_.pages().PageDeleteMenu->setEnabled(host_.pages().ListView1->count() > 0);
    host_.pagesAdded();
    if (failure.isEmpty()) {
        // Pages already in the list are passed over: the count says what was taken in.
        host_.setStatus(0, QString::number(host_.pages().WorkingPages.count() - before) +
                               QStringLiteral(" ページをインポートしました。"));
        return true;
    }
    Dialogs::instance().message(host_.window(), Dialogs::Kind::Error, failure, Dialogs::Ok);
    return false;
}

void TChartImport::ImportClick() {
    if (!host_.shownPageMayBeLeft())
        return;
    if (host_.isBusy())
        return;
    host_.setStatus(1, QString());
    host_.showPageList();
    const QString folder = host_.workspace().importDir();
    if (!QFileInfo(folder).isDir()) {
        host_.setStatus(1, QStringLiteral("インポートフォルダーがありません。*** System Error"));
        return;
    }

    int filter = host_.reg().ImportFilter == 2 ? kPatientFiles : kAllFiles;
    if (filter == kPatientFiles && !host_.numberConfirmed() &&
        Dialogs::instance().message(host_.window(), Dialogs::Kind::Confirmation,
                                    QStringLiteral("患者番号がありません。\nこのまま実行しますか?"),
                                    Dialogs::Yes | Dialogs::No) != Dialogs::Yes)
        return;
    const QString file = Dialogs::instance().openFileFiltered(
        host_.window(), QString(), folder, importFilters(host_.patientNo()), filter);
    if (file.isEmpty()) {
        host_.setStatus(1, QStringLiteral("インポートはキャンセルされました。"));
        return;
    }
    if (filter != kPatientFiles)
        filter = kAllFiles;
    host_.reg().ImportFilter = filter + 1;

    const int patientNo = PatientNumberOfFile(file);
    if (patientNo < 0) {
        Dialogs::instance().message(host_.window(), Dialogs::Kind::Error,
                                    QStringLiteral("ImportFileの確認に失敗しました。"),
                                    Dialogs::Abort);
        return;
    }
    if (filter == kAllFiles) {
        if (!host_.numberConfirmed()) {
            // The user still confirms the number with "確認".
            host_.takePatientNumber(patientNo);
        } else if (patientNo != host_.patientNo()) {
            Dialogs::instance().message(host_.window(), Dialogs::Kind::Error,
                                        QStringLiteral("ID番号と違うImportFileです。"),
                                        Dialogs::Abort);
            return;
        }
    }

    // A file whose pages could not all be read stays where it is.
    if (!readShowingErrors(file))
        return;

    // A file that did not really reach the trash counts as not moved, wherever it went.
    if (!RecycleFile(file) || QFileInfo::exists(file)) {
        Dialogs::instance().message(host_.window(), Dialogs::Kind::Error,
                                    QStringLiteral("ImportFileの削除に失敗しました。"),
                                    Dialogs::Abort);
        return;
    }
    host_.setStatus(1, QStringLiteral("ImportFileを削除しました。"));
}

void TChartImport::ImportMenuClick() {
    if (!host_.shownPageMayBeLeft())
        return;
    if (host_.isBusy())
        return;
    FileImportForm->SetRoot(host_.reg().Target);
    if (Dialogs::instance().exec(FileImportForm) != QDialog::Accepted)
        return;
    readShowingErrors(FileImportForm->FileName());
}
