/*
 * Implements the dialog interface with Qt's stock dialogs, and instance() picks them or an
 * installed replacement on every call. Message boxes turn Button flags into Qt's standard buttons
 * and back, file dialogs join their filter lists into one Qt filter string, and opening a file
 * starts xdg-open in the background and reports its later failure through a callback.
 * shellResultText turns the resulting codes into status texts.
 */
#include "platform/Dialogs.h"

#include "platform/FontColorDialog.h"

#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QUrl>

namespace {

// This pointer is set by install and read by instance; null selects the built-in Qt dialogs. It is
// not owned, so it must be cleared before the object it points to is destroyed.
Dialogs* installed = nullptr;

QMessageBox::Icon iconOf(Dialogs::Kind kind) {
    switch (kind) {
    case Dialogs::Kind::Warning:
        return QMessageBox::Warning;
    case Dialogs::Kind::Error:
        return QMessageBox::Critical;
    case Dialogs::Kind::Confirmation:
        return QMessageBox::Question;
    case Dialogs::Kind::Information:
        return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

QString titleOf(Dialogs::Kind kind) {
    switch (kind) {
    case Dialogs::Kind::Warning:
        return QStringLiteral("警告");
    case Dialogs::Kind::Error:
        return QStringLiteral("エラー");
    case Dialogs::Kind::Confirmation:
        return QStringLiteral("確認");
    case Dialogs::Kind::Information:
        return QStringLiteral("情報");
    }
    return {};
}

} // namespace

Dialogs& Dialogs::instance() {
    // The real dialogs are built on the first call and kept for the program's life, and they are
    // returned whenever no replacement is installed.
    static QtDialogs real;
    return installed ? *installed : real;
}

void Dialogs::install(Dialogs* dialogs) {
    installed = dialogs;
}

int QtDialogs::message(QWidget* parent, Kind kind, const QString& text, int buttons) {
    // The box starts with no buttons, so only those requested in `buttons` are added below.
    QMessageBox box(iconOf(kind), titleOf(kind), text, QMessageBox::NoButton, parent);
    const struct {
        int ours;
        QMessageBox::StandardButton qt;
    } map[] = {{Yes, QMessageBox::Yes},
               {No, QMessageBox::No},
               {Ok, QMessageBox::Ok},
               {Cancel, QMessageBox::Cancel},
               {Abort, QMessageBox::Abort}};
    // Buttons are added in the map's order, whatever the order of the flags. With Yes|No|DefaultNo
    // (0x103), both buttons are added and No becomes the one Enter presses.
    for (const auto& m : map) {
        if (!(buttons & m.ours))
            continue;
        QPushButton* added = box.addButton(m.qt);
        if (m.ours == No && (buttons & DefaultNo))
            box.setDefaultButton(added);
    }
    box.exec();
    const auto clicked = box.standardButton(box.clickedButton());
    for (const auto& m : map)
        if (m.qt == clicked)
            return m.ours;
    // This is the fallback when the reply maps to no flag: Cancel if it was offered, else No, else
    // the requested flags unchanged, which for a lone Ok is Ok.
    return (buttons & Cancel) ? Cancel : (buttons & No) ? No : buttons;
}

QStringList QtDialogs::openFiles(QWidget* parent, const QString& caption, const QString& dir,
                                 const QStringList& filters) {
    // Qt takes the filters as one string split by ";;", so {"Text (*.txt)", "All (*)"} becomes
    // "Text (*.txt);;All (*)".
    return QFileDialog::getOpenFileNames(parent, caption, dir, filters.join(QStringLiteral(";;")));
}

QString QtDialogs::openFile(QWidget* parent, const QString& caption, const QString& dir,
                            const QStringList& filters) {
    return QFileDialog::getOpenFileName(parent, caption, dir, filters.join(QStringLiteral(";;")));
}

QString Dialogs::openFileFiltered(QWidget* parent, const QString& caption, const QString& dir,
                                  const QStringList& filters, int&) {
    return openFile(parent, caption, dir, filters);
}

QString QtDialogs::openFileFiltered(QWidget* parent, const QString& caption, const QString& dir,
                                    const QStringList& filters, int& selectedFilter) {
    QFileDialog dialog(parent, caption, dir, filters.join(QStringLiteral(";;")));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // An index outside the list, such as -1, leaves the dialog on its own first filter.
    if (selectedFilter >= 0 && selectedFilter < filters.size())
        dialog.selectNameFilter(filters.at(selectedFilter));
    // On cancel, or on an accept with no file, selectedFilter keeps its value and the result is
    // empty.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    // indexOf gives -1 when the chosen filter text is not among `filters`, for example when that
    // list was empty.
    selectedFilter = static_cast<int>(filters.indexOf(dialog.selectedNameFilter()));
    return dialog.selectedFiles().constFirst();
}

QString QtDialogs::saveFile(QWidget* parent, const QString& caption, const QString& fileName,
                            const QStringList& filters, const QString& defaultSuffix,
                            int* selectedFilter) {
    QFileDialog dialog(parent, caption, fileName, filters.join(QStringLiteral(";;")));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Qt adds the suffix to a typed name that has none, so "report" with suffix "csv" becomes
    // "report.csv".
    dialog.setDefaultSuffix(defaultSuffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    if (selectedFilter)
        *selectedFilter = static_cast<int>(filters.indexOf(dialog.selectedNameFilter()));
    return dialog.selectedFiles().constFirst();
}

QString QtDialogs::chooseFolder(QWidget* parent, const QString& caption, const QString& dir) {
    return QFileDialog::getExistingDirectory(parent, caption, dir);
}

bool QtDialogs::chooseColor(QWidget* parent, QColor& color) {
    const QColor chosen = QColorDialog::getColor(color, parent);
    // An invalid colour is Qt's sign of a cancelled dialog, and `color` is then left untouched.
    if (!chosen.isValid())
        return false;
    color = chosen;
    return true;
}

bool QtDialogs::chooseFont(QWidget* parent, QFont& font) {
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, font, parent);
    // `font` changes only on OK; on cancel Qt returns the initial font, which is discarded.
    if (ok)
        font = chosen;
    return ok;
}

bool QtDialogs::chooseFontWithColor(QWidget* parent, QFont& font, QColor& color) {
    // Font and colour are written back together and only when the dialog is accepted.
    FontColorDialog dialog(font, color, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    font = dialog.font();
    color = dialog.color();
    return true;
}

QString QtDialogs::choosePrinter(QWidget* parent, const QString& printerName) {
    QPrinter printer;
    // An unknown or empty name leaves the QPrinter on the print system's default printer.
    if (QPrinterInfo::availablePrinterNames().contains(printerName))
        printer.setPrinterName(printerName);
    QPrintDialog dialog(&printer, parent);
    // A destination prints on an installed printer: the dialog offers no print to a file.
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    // A cancelled dialog, or one that still ended on file output rather than a native printer,
    // gives an empty name.
    if (dialog.exec() != QDialog::Accepted || printer.outputFormat() != QPrinter::NativeFormat)
        return {};
    return printer.printerName();
}

int QtDialogs::exec(QDialog* dialog) {
    return dialog->exec();
}

int Dialogs::shellOpen(const QString& path, std::function<void(int)> failed) {
    try {
        return openWithDesktop(path, std::move(failed));
    } catch (const OpenerNotStarted&) {
        return 31; // no associated program
    }
}

int QtDialogs::openWithDesktop(const QString& path, std::function<void(int)> failed) {
    // The checks run from the folder to the file to its permission, so a file in a missing folder
    // reports 3, not 2.
    const QFileInfo info(path);
    if (!info.dir().exists())
        return 3; // path not found
    if (!info.exists())
        return 2; // file not found
    if (!info.isReadable())
        return 5; // access denied
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty())
        throw OpenerNotStarted("xdg-open not found");
    // xdg-open may wait for the program it starts (or for a desktop that is not there), so
    // it runs on its own; its exit code tells later whether a program was found. The started
    // program inherits xdg-open's standard files: the null device, never pipes of ours, whose
    // end closes with xdg-open or with this program and would kill it at its next write.
    auto* process = new QProcess(qApp);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->start(opener, {info.absoluteFilePath()});
    // When xdg-open fails to start, the process is freed at once and the exception is thrown,
    // which shellOpen turns into 31.
    if (!process->waitForStarted()) {
        delete process;
        throw OpenerNotStarted("xdg-open could not be started");
    }
    // The process is the context object, so the slot is dropped if the process is deleted first.
    // `failed` is copied into the lambda, so the caller's own function object may be gone by the
    // time the slot runs.
    QObject::connect(process, &QProcess::finished, process,
                     [process, failed](int exitCode, QProcess::ExitStatus status) {
                         process->deleteLater();
                         if (!failed)
                             return;
                         if (status != QProcess::NormalExit)
                             failed(31);
                         else if (exitCode == 2)
                             failed(2); // xdg-open: file does not exist
                         else if (exitCode != 0)
                             failed(31); // 3: no program for the type; others: it failed
                     });
    // 42 is above 32, so it counts as started and shellResultText gives it an empty text.
    return 42;
}

void QtDialogs::openUrl(const QString& url) {
    QDesktopServices::openUrl(QUrl(url));
}

QString shellResultText(int code) {
    // Codes 2, 3, 5 and 31 are the failures openWithDesktop and shellOpen produce. Any code not
    // listed here, including the 42 of a started opener, gives an empty string.
    switch (code) {
    case 0:
        return QStringLiteral("The operating system is out of memory or resources.");
    case 2:
        return QStringLiteral("The specified file was not found.");
    case 3:
        return QStringLiteral("The specified path was not found.");
    case 5:
        return QStringLiteral("The operating system denied access to the specified file.");
    case 8:
        return QStringLiteral("There was not enough memory to complete the operation.");
    case 11:
        return QStringLiteral("The .EXE file is invalid (non-Win32 .EXE or error in .EXE image).");
    case 26:
        return QStringLiteral("A sharing violation occurred.");
    case 27:
        return QStringLiteral("The filename association is incomplete or invalid.");
    case 28:
        return QStringLiteral(
            "The DDE transaction could not be completed because the request timed out.");
    case 29:
        return QStringLiteral("The DDE transaction failed.");
    case 30:
        return QStringLiteral("The DDE transaction could not be completed because other DDE "
                              "transactions were being processed.");
    case 31:
        return QStringLiteral("There is no application associated with the given filename "
                              "extension.");
    case 32:
        return QStringLiteral("The specified dynamic-link library was not found.");
    default:
        return {};
    }
}
