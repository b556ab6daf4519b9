/*
 * Implements the test Dialogs by recording each request in the public lists and answering from the
 * front of the matching queue, so a test fills queues before acting and checks the records
 * afterwards. Construction installs the object as the active Dialogs and destruction uninstalls
 * it, so the object must outlive every dialog call of the test. openFile and openFileFiltered go
 * through openFiles and share fileAnswers and its records with saveFile, and chooseFont goes
 * through chooseFontWithColor. Empty queues give cancel-like answers instead of blocking.
 */
#include "support/ScriptedDialogs.h"

#include <QDialog>
#include <QTimer>

ScriptedDialogs::ScriptedDialogs() {
    Dialogs::install(this);
}

ScriptedDialogs::~ScriptedDialogs() {
    Dialogs::install(nullptr);
}

QStringList ScriptedDialogs::texts() const {
    QStringList out;
    for (const Box& b : boxes)
        out << b.text;
    return out;
}

// DefaultNo is taken out before recording and before the fallback loop, so it is never returned.
// Example: Yes|No|DefaultNo records buttons Yes|No with defaultButton No, and with no scripted
// answer it returns Yes.
int ScriptedDialogs::message(QWidget*, Kind kind, const QString& text, int buttons) {
    const int defaultButton = (buttons & DefaultNo) ? int(No) : 0;
    buttons &= ~DefaultNo;
    boxes.append({kind, text, buttons, defaultButton});
    // A scripted answer is returned as it is, even if it is not one of the buttons shown.
    if (!answers.empty()) {
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    for (int b : {Yes, Ok, No, Cancel})
        if (buttons & b)
            return b;
    // Reached only when no listed button was given, for example buttons 0.
    return Ok;
}

QStringList ScriptedDialogs::openFiles(QWidget*, const QString& caption, const QString& dir,
                                       const QStringList& filters) {
    fileDialogs << caption;
    fileDialogFolders << dir;
    fileFilters << filters;
    if (fileAnswers.empty())
        return {};
    QStringList answer = fileAnswers.front();
    fileAnswers.pop_front();
    return answer;
}

QString ScriptedDialogs::openFile(QWidget* parent, const QString& caption, const QString& dir,
                                  const QStringList& filters) {
    const QStringList answer = openFiles(parent, caption, dir, filters);
    return answer.isEmpty() ? QString() : answer.constFirst();
}

QString ScriptedDialogs::openFileFiltered(QWidget* parent, const QString& caption,
                                          const QString& dir, const QStringList& filters,
                                          int& selectedFilter) {
    // The filter is recorded before the dialog runs. It changes only when a file is answered and a
    // filter answer is queued; on cancel the queued filter answer stays for the next call.
    openFilterShown << selectedFilter;
    const QString answer = openFile(parent, caption, dir, filters);
    // Without a scripted filter the user keeps the one shown first.
    if (!answer.isEmpty() && !openFilterAnswers.empty()) {
        selectedFilter = openFilterAnswers.front();
        openFilterAnswers.pop_front();
    }
    return answer;
}

QString ScriptedDialogs::saveFile(QWidget*, const QString&, const QString& fileName,
                                  const QStringList&, const QString&, int* selectedFilter) {
    // Records the proposed file name instead of the caption, and adds nothing to fileDialogFolders
    // or fileFilters.
    fileDialogs << fileName;
    // A queued filter answer is used up even when selectedFilter is null or the file answer turns
    // out empty.
    if (!saveFilterAnswers.empty()) {
        if (selectedFilter)
            *selectedFilter = saveFilterAnswers.front();
        saveFilterAnswers.pop_front();
    }
    if (fileAnswers.empty())
        return {};
    QStringList answer = fileAnswers.front();
    fileAnswers.pop_front();
    return answer.isEmpty() ? QString() : answer.constFirst();
}

QString ScriptedDialogs::chooseFolder(QWidget*, const QString& caption, const QString&) {
    fileDialogs << caption;
    if (folderAnswers.empty())
        return {};
    QString answer = folderAnswers.front();
    folderAnswers.pop_front();
    return answer;
}

bool ScriptedDialogs::chooseColor(QWidget*, QColor& color) {
    if (colorAnswers.empty())
        return false;
    color = colorAnswers.front();
    colorAnswers.pop_front();
    return true;
}

// Uses up a whole font answer and drops its colour.
bool ScriptedDialogs::chooseFont(QWidget* parent, QFont& font) {
    QColor unused;
    return chooseFontWithColor(parent, font, unused);
}

bool ScriptedDialogs::chooseFontWithColor(QWidget*, QFont& font, QColor& color) {
    if (fontAnswers.empty())
        return false;
    font = fontAnswers.front().font;
    color = fontAnswers.front().color;
    fontAnswers.pop_front();
    return true;
}

QString ScriptedDialogs::choosePrinter(QWidget*, const QString& printerName) {
    printDialogs << printerName;
    if (printerAnswers.empty())
        return {};
    QString answer = printerAnswers.front();
    printerAnswers.pop_front();
    return answer;
}

int ScriptedDialogs::exec(QDialog* dialog) {
    dialogsRun << dialog;
    if (dialogHandlers.empty())
        return QDialog::Rejected;
    // The handler is taken off the queue before it runs, so a handler that itself calls exec gets
    // the next handler.
    auto handler = std::move(dialogHandlers.front());
    dialogHandlers.pop_front();
    return handler(dialog);
}

int ScriptedDialogs::openWithDesktop(const QString& path, std::function<void(int)> failed) {
    shellOpened << path;
    // The path is recorded first either way; the real desktop's result and failure callback are
    // passed straight through.
    if (realShell)
        return QtDialogs().openWithDesktop(path, std::move(failed));
    // A result above 32 counts as a started program. The late failure runs from the event loop, so
    // it arrives only after this call has returned and events are processed.
    if (shellResult > 32 && shellLateFailure != 0 && failed)
        QTimer::singleShot(0, [failed, code = shellLateFailure] { failed(code); });
    return shellResult;
}

void ScriptedDialogs::openUrl(const QString& url) {
    urlsOpened << url;
}
