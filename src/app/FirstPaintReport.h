#pragma once
// With TOVANE_REPORT_FIRST_PAINT set, the program writes "painted" to its standard output once
// its main window has been painted the first time: the start-up benchmark measures the start
// of the program to that line. Without it, nothing is watched.

#include <QApplication>
#include <QEvent>
#include <QMainWindow>

#include <cstdio>

class FirstPaintReport : public QObject {
public:
    FirstPaintReport() {
        if (qEnvironmentVariableIsSet("TOVANE_REPORT_FIRST_PAINT"))
            qApp->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && qobject_cast<QMainWindow*>(watched)) {
            qApp->removeEventFilter(this);
            // The window's children are painted in the same pass, after the window itself.
            QMetaObject::invokeMethod(
                this,
                [] {
                    std::fputs("painted\n", stdout);
                    std::fflush(stdout);
                },
                Qt::QueuedConnection);
        }
        return false;
    }
};
