#pragma once
// What the two index checks share: a modal window with a result text of one line per
// finding, a two-panel status bar, and the menus "ファイル" (save as rich text, print, close)
// and "編集" (copy, select all; the unindexed check adds "クリア").
//
// Lines found during a check are collected and appended to the result text in batches, with
// a round of window events between batches, so that a check of many files stays fast and the
// window keeps answering ("停止", painting).

#include <QDialog>

class QAction;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QVBoxLayout;
class StatusPanels;

class TCheckResultForm : public QDialog {
    Q_OBJECT
public:
    QString StatusText(int panel) const;
    // The result text as a person reads it.
    QString ResultText() const;
    // The number of lines in the result text (0 when it is empty).
    int ResultLineCount() const;

    // How often a running check shows its lines and lets events run: often enough that
    // "停止" answers at once, seldom enough that the events cost little beside the check.
    // Tests set 0 to see each line as it is found.
    int PumpIntervalMs = 20;

    QMenuBar* MainMenu = nullptr;
    QMenu* FileMenu = nullptr;
    QAction* SaveMenu = nullptr;
    QAction* PrintMenu = nullptr;
    QAction* CloseMenu = nullptr;
    QMenu* EditMenu = nullptr;
    QAction* ClearMenu = nullptr; // only in the unindexed check
    QAction* CopyMenu = nullptr;
    QAction* SelectAllMenu = nullptr;
    QPlainTextEdit* ResultMemo = nullptr;

public slots:
    void SaveMenuClick();
    void PrintMenuClick();
    void ClearMenuClick();
    void CopyMenuClick();
    void SelectAllMenuClick();

protected:
    struct Captions {
        QString window;
        QString save;
        QString print;
        QString printJob;
        bool clearItem;
    };
    TCheckResultForm(const Captions& captions, QWidget* parent);

    // The layout of the window body goes into this column, above the result text.
    QVBoxLayout* body() const { return body_; }
    void setStatus(int panel, const QString& text);
    void clearStatus();
    void clearResult();

    // Collects a finding; it shows with the next batch.
    void addLine(const QString& line);
    // Shows the collected lines and lets window events run, at most every few milliseconds;
    // `force` does it now.
    void pump(bool force = false);

private:
    Captions captions_;
    QVBoxLayout* body_ = nullptr;
    StatusPanels* status_ = nullptr;
    QStringList pending_;
    qint64 lastPump_ = 0;
};
