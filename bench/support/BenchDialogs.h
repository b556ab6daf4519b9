#pragma once
// Stands in for the person at the screen in the benchmarks, so that no box or dialog waits for
// a click: a box is answered with its first button of Yes, OK, No, Cancel, Abort and counted
// (a run that should show none checks `boxes` and names `lastBox`); a file dialog answers
// `file` (empty: cancelled); every other dialog is cancelled and the desktop's program is
// never started.
#include "platform/Dialogs.h"

#include <QColor>
#include <QFont>
#include <QStringList>

class BenchDialogs : public Dialogs {
public:
    QString file;
    int boxes = 0;
    QString lastBox;

    int message(QWidget*, Kind, const QString& text, int buttons) override {
        ++boxes;
        lastBox = text;
        for (int b : {Yes, Ok, No, Cancel, Abort})
            if (buttons & b)
                return b;
        return Ok;
    }
    QStringList openFiles(QWidget*, const QString&, const QString&, const QStringList&) override {
        return file.isEmpty() ? QStringList{} : QStringList{file};
    }
    QString openFile(QWidget*, const QString&, const QString&, const QStringList&) override {
        return file;
    }
    QString saveFile(QWidget*, const QString&, const QString&, const QStringList&, const QString&,
                     int*) override {
        return {};
    }
    QString chooseFolder(QWidget*, const QString&, const QString&) override { return {}; }
    bool chooseColor(QWidget*, QColor&) override { return false; }
    bool chooseFont(QWidget*, QFont&) override { return false; }
    QString choosePrinter(QWidget*, const QString&) override { return {}; }
    int exec(QDialog*) override { return 0; }
    int openWithDesktop(const QString&, std::function<void(int)>) override { return 42; }
    void openUrl(const QString&) override {}
};
