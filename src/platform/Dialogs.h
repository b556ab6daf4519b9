#pragma once
// Every message box, file, folder, colour and font dialog, custom modal dialog and shell
// call of the program goes through this interface. The default opens the real Qt dialogs;
// tests install a scripted one that records each box and answers from a queue.

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

class QDialog;
class QWidget;

// The desktop's file opener (xdg-open) is missing or could not be started.
class OpenerNotStarted : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Dialogs {
public:
    enum class Kind { Warning, Error, Confirmation, Information };
    // DefaultNo is no button: added to the buttons of a box, it makes Enter press No. Every
    // question that destroys or ends something carries it, so that Enter never does it.
    enum Button { Yes = 0x1, No = 0x2, Ok = 0x4, Cancel = 0x8, Abort = 0x10, DefaultNo = 0x100 };

    virtual ~Dialogs() = default;

    // A modal message box with the given buttons (a combination of Button, perhaps with
    // DefaultNo); returns the button pressed.
    virtual int message(QWidget* parent, Kind kind, const QString& text, int buttons) = 0;

    // File dialogs; an empty result (or list) means the user cancelled.
    virtual QStringList openFiles(QWidget* parent, const QString& caption, const QString& dir,
                                  const QStringList& filters) = 0;
    virtual QString openFile(QWidget* parent, const QString& caption, const QString& dir,
                             const QStringList& filters) = 0;
    // One existing file, offering `filters` with the one at `selectedFilter` shown first;
    // `selectedFilter` receives the index of the filter the user chose. The default asks
    // openFile and leaves the filter as it was.
    virtual QString openFileFiltered(QWidget* parent, const QString& caption, const QString& dir,
                                     const QStringList& filters, int& selectedFilter);
    // `selectedFilter` receives the index of the filter the user chose.
    virtual QString saveFile(QWidget* parent, const QString& caption, const QString& fileName,
                             const QStringList& filters, const QString& defaultSuffix,
                             int* selectedFilter = nullptr) = 0;
    virtual QString chooseFolder(QWidget* parent, const QString& caption, const QString& dir) = 0;
    virtual bool chooseColor(QWidget* parent, QColor& color) = 0;
    virtual bool chooseFont(QWidget* parent, QFont& font) = 0;
    // The font dialog with a colour choice for text (Qt's font dialog has none): on OK both
    // are set. By default it is the plain font dialog and the colour stays.
    virtual bool chooseFontWithColor(QWidget* parent, QFont& font, QColor& color) {
        Q_UNUSED(color);
        return chooseFont(parent, font);
    }
    // The print dialog, opened at `printerName` when that printer is installed; it offers the
    // installed printers only (no print to a file). Returns the device name of the printer
    // chosen, empty when the user cancelled.
    virtual QString choosePrinter(QWidget* parent, const QString& printerName) = 0;

    // Runs one of the program's own modal dialogs; returns QDialog::exec()'s result.
    virtual int exec(QDialog* dialog) = 0;

    // Asks the desktop to open a file with its associated program, without waiting for the
    // program. Returns a result code of the shell table: above 32 when the program was
    // started, else the nearest failure code. When the started program ends with a failure
    // later, `failed` is called on the window thread with that failure's code. Throws
    // OpenerNotStarted when the desktop's opener cannot be started at all.
    virtual int openWithDesktop(const QString& path, std::function<void(int)> failed = {}) = 0;
    // As openWithDesktop, with an opener that cannot be started reported as code 31 (no
    // program for the file).
    int shellOpen(const QString& path, std::function<void(int)> failed = {});
    // Opens a web address in the default browser.
    virtual void openUrl(const QString& url) = 0;

    // The instance in use; the real dialogs unless a test installed another.
    static Dialogs& instance();
    // Installs `dialogs` (not owned) as the instance; nullptr restores the real dialogs.
    static void install(Dialogs* dialogs);
};

// The real dialogs of the desktop.
class QtDialogs : public Dialogs {
public:
    int message(QWidget* parent, Kind kind, const QString& text, int buttons) override;
    QStringList openFiles(QWidget* parent, const QString& caption, const QString& dir,
                          const QStringList& filters) override;
    QString openFile(QWidget* parent, const QString& caption, const QString& dir,
                     const QStringList& filters) override;
    QString openFileFiltered(QWidget* parent, const QString& caption, const QString& dir,
                             const QStringList& filters, int& selectedFilter) override;
    QString saveFile(QWidget* parent, const QString& caption, const QString& fileName,
                     const QStringList& filters, const QString& defaultSuffix,
                     int* selectedFilter) override;
    QString chooseFolder(QWidget* parent, const QString& caption, const QString& dir) override;
    bool chooseColor(QWidget* parent, QColor& color) override;
    bool chooseFont(QWidget* parent, QFont& font) override;
    bool chooseFontWithColor(QWidget* parent, QFont& font, QColor& color) override;
    QString choosePrinter(QWidget* parent, const QString& printerName) override;
    int exec(QDialog* dialog) override;
    int openWithDesktop(const QString& path, std::function<void(int)> failed = {}) override;
    void openUrl(const QString& url) override;
};

// The status text for a shell result code; empty for a code not in the table (every
// success code among them).
QString shellResultText(int code);
