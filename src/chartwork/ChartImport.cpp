#include "chartwork/ChartImport.h"

#include "chartfile/ChartFileReader.h"
#include "chartwork/FileImportForm.h"
#include "chartwork/MainForm.h"
#include "platform/Dialogs.h"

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

TChartImport::TChartImport(TMainForm& form) : QObject(&form), form_(form) {
    setObjectName(QStringLiteral("ChartImport"));
    FileImportForm = new TFileImportForm(form.Reg, &form);
}

bool TChartImport::eventFilter(QObject* watched, QEvent* event) {
    // Closing would disconnect the index and empty nothing under a reading that lets window
    // events run; it is ignored until the reading ends.
    if (reading_ && watched == &form_ && event->type() == QEvent::Close) {
        event->ignore();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void TChartImport::ReadImportFile(const QString& path) {
    reading_ = true;
    form_.installEventFilter(this);
    form_.SetBusy(true);
    auto restore = [this] {
        form_.SetBusy(false);
        form_.removeEventFilter(this);
        reading_ = false;
    };
    try {
        ReadChartPdf(path, [&](const ChartPdfPage& page) {
            try {
                PageSource source;
                source.Origin = PageOrigin::Import;
                form_.AddStoredPage(page.jpeg, page.note, page.imageName, page.bookmark, source);
            } catch (const std::exception&) {
                form_.AddError(QStringLiteral("*** Import Error : ") + path);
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
    const int before = form_.WorkingPages.count();
    try {
        ReadImportFile(path);
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    form_.PageDeleteMenu->setEnabled(form_.ListView1->count() > 0);
    form_.PagesAdded();
    if (failure.isEmpty()) {
        // Pages already in the list are passed over: the count says what was taken in.
        form_.SetStatus(0, QString::number(form_.WorkingPages.count() - before) +
                               QStringLiteral(" ページをインポートしました。"));
        return true;
    }
    Dialogs::instance().message(&form_, Dialogs::Kind::Error, failure, Dialogs::Ok);
    return false;
}

void TChartImport::ImportClick() {
    if (form_.IsBusy())
        return;
    form_.SetStatus(1, QString());
    form_.PageControl->setCurrentWidget(form_.Pagekakunin);
    const QString folder = form_.Ws.importDir();
    if (!QFileInfo(folder).isDir()) {
        form_.SetStatus(1, QStringLiteral("インポートフォルダーがありません。*** System Error"));
        return;
    }

    int filter = form_.Reg.ImportFilter == 2 ? kPatientFiles : kAllFiles;
    if (filter == kPatientFiles && !form_.NumberConfirmed &&
        Dialogs::instance().message(&form_, Dialogs::Kind::Confirmation,
                                    QStringLiteral("患者番号がありません。\nこのまま実行しますか?"),
                                    Dialogs::Yes | Dialogs::No) != Dialogs::Yes)
        return;
    const QString file = Dialogs::instance().openFileFiltered(
        &form_, QString(), folder, importFilters(form_.PatientNo), filter);
    if (file.isEmpty()) {
        form_.SetStatus(1, QStringLiteral("インポートはキャンセルされました。"));
        return;
    }
    if (filter != kPatientFiles)
        filter = kAllFiles;
    form_.Reg.ImportFilter = filter + 1;

    const int patientNo = PatientNumberOfFile(file);
    if (patientNo < 0) {
        Dialogs::instance().message(&form_, Dialogs::Kind::Error,
                                    QStringLiteral("ImportFileの確認に失敗しました。"),
                                    Dialogs::Abort);
        return;
    }
    if (filter == kAllFiles) {
        if (!form_.NumberConfirmed) {
            // The user still confirms the number with "確認".
            form_.IdEdit->setText(QString::number(patientNo));
            form_.PatientNo = patientNo;
        } else if (patientNo != form_.PatientNo) {
            Dialogs::instance().message(&form_, Dialogs::Kind::Error,
                                        QStringLiteral("ID番号と違うImportFileです。"),
                                        Dialogs::Abort);
            return;
        }
    }

    // A file whose pages could not all be read stays where it is.
    if (!readShowingErrors(file))
        return;

    // A file that did not really reach the trash counts as not moved, wherever it went.
    if (!TMainForm::RecycleFile(file) || QFileInfo::exists(file)) {
        Dialogs::instance().message(&form_, Dialogs::Kind::Error,
                                    QStringLiteral("ImportFileの削除に失敗しました。"),
                                    Dialogs::Abort);
        return;
    }
    form_.SetStatus(1, QStringLiteral("ImportFileを削除しました。"));
}

void TChartImport::ImportMenuClick() {
    if (form_.IsBusy())
        return;
    FileImportForm->SetRoot(form_.Reg.Target);
    if (Dialogs::instance().exec(FileImportForm) != QDialog::Accepted)
        return;
    readShowingErrors(FileImportForm->FileName());
}
