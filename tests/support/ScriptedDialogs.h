#pragma once
// A Dialogs for tests: records every box and dialog, answers from queues, never blocks.
// Install it for the life of a test with `ScriptedDialogs dialogs;` (installs itself).

#include "platform/Dialogs.h"

#include <QList>
#include <deque>
#include <functional>

class ScriptedDialogs : public Dialogs {
public:
    struct Box {
        Kind kind;
        QString text;
        int buttons;           // the buttons shown, without DefaultNo
        int defaultButton = 0; // the button Enter presses: No with DefaultNo, else 0
    };

    ScriptedDialogs();
    ~ScriptedDialogs() override;

    // Answers, used in order; when a queue is empty a box answers its first button of
    // Yes, Ok, No, Cancel, and a file or folder dialog answers "cancelled".
    std::deque<int> answers;
    std::deque<QStringList> fileAnswers; // openFiles, openFile (first name), saveFile
    std::deque<int> saveFilterAnswers;   // the filter index a saveFile answer reports
    std::deque<int> openFilterAnswers;   // the filter an openFileFiltered answer reports
    std::deque<QString> folderAnswers;
    std::deque<QColor> colorAnswers;
    // chooseFont and chooseFontWithColor answers: the font, and the colour for the latter.
    struct FontAnswer {
        QFont font;
        QColor color;
    };
    std::deque<FontAnswer> fontAnswers;
    std::deque<QString> printerAnswers; // print dialog: the printer chosen, empty = cancel
    // Called for each exec(QDialog*); returns the dialog's result. Default: Rejected.
    std::deque<std::function<int(QDialog*)>> dialogHandlers;
    int shellResult = 42;
    // When not 0, every opening that started a program reports this failure code later,
    // as a desktop program that ended with a failure does.
    int shellLateFailure = 0;
    // When true, an opening asks the real desktop (after recording the path), as the program
    // does; see DesktopHandler.h for a desktop of the test's own.
    bool realShell = false;

    // What happened.
    QList<Box> boxes;
    QStringList fileDialogs;        // captions (or the given file name) of the file dialogs opened
    QStringList fileDialogFolders;  // the folder each openFile(s) or openFileFiltered began in
    QList<QStringList> fileFilters; // the filters each of them offered
    QList<int> openFilterShown;     // the filter each openFileFiltered showed first
    QStringList shellOpened;
    QStringList printDialogs; // the printer each print dialog was opened at
    QStringList urlsOpened;
    QList<QDialog*> dialogsRun;

    QStringList texts() const;
    const Box& last() const { return boxes.constLast(); }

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
