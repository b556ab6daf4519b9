/*
 * Gives a test its own desktop opener for xdg-open and undoes every environment change when it
 * goes away. The constructor writes a shell handler that appends each path it gets to a log file
 * and, when asked, a desktop entry and mimeapps.list making it the default for PDF and HTML. Each
 * variable is changed through set(), which first saves the old value, and the destructor restores
 * them in reverse order. opened() reads the log, and waitForOpened() polls it while running
 * events. BrokenOpener instead points PATH at a folder without a working xdg-open.
 */
#include "support/DesktopHandler.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

DesktopHandler::DesktopHandler(bool installed, bool writesLate) {
    const QString data = temp_.file(QStringLiteral("data"));
    const QByteArray log = temp_.file(QStringLiteral("opened.txt")).toLocal8Bit();
    const QString script = temp_.file(QStringLiteral("reader.sh"));
    // Appends $1, the file the entry's %f names, as one line of the log.
    const QByteArray record = "printf '%s\\n' \"$1\" >> '" + log + "'";
    // xdg-open waits for the handler: the late writer goes on in the background, waits until
    // xdg-open (its parent) is gone and then writes, as a reader does long after it started.
    writeFile(script, writesLate ? "#!/bin/sh\nopener=$PPID\n(\n"
                                   "  while kill -0 \"$opener\" 2>/dev/null; do sleep 0.05; done\n"
                                   "  sleep 0.3\n"
                                   "  echo 'reader: a late message' >&2 && " +
                                       record + "\n) &\n"
                                 : "#!/bin/sh\n" + record + "\n");
    // Owner read, write and execute, so the entry's Exec line can start the script.
    QFile::setPermissions(script,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Made even when nothing is installed, so the data folder exists but names no handler.
    QDir().mkpath(data + QStringLiteral("/applications"));
    if (installed) {
        writeFile(data + QStringLiteral("/applications/tovane-test-reader.desktop"),
                  "[Desktop Entry]\nType=Application\nName=Test Reader\nExec=" +
                      script.toLocal8Bit() + " %f\nMimeType=application/pdf;text/html;\n");
        // Both MIME types name the one entry as their default, so a PDF or an HTML file reaches
        // the same script.
        writeFile(data + QStringLiteral("/applications/mimeapps.list"),
                  "[Default Applications]\napplication/pdf=tovane-test-reader.desktop\n"
                  "text/html=tovane-test-reader.desktop\n");
    }
    set("XDG_DATA_HOME", data.toLocal8Bit());
    // Nothing from the machine's own desktop: no system entries, no desktop environment.
    set("XDG_DATA_DIRS", temp_.file(QStringLiteral("none")).toLocal8Bit());
    set("XDG_CONFIG_DIRS", temp_.file(QStringLiteral("none")).toLocal8Bit());
    set("XDG_CURRENT_DESKTOP", QByteArray());
    set("DESKTOP_SESSION", QByteArray());
    set("KDE_FULL_SESSION", QByteArray());
    set("GNOME_DESKTOP_SESSION_ID", QByteArray());
    // No browser either: xdg-open falls back to one, and trying every known name is slow.
    set("BROWSER", "false");
    // An existing display is kept; ":0" is set only when none is named.
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        set("DISPLAY", ":0");
}

// Reverse order, so a variable set twice ends with the value saved first, from before the handler;
// a null saved value means it was unset.
DesktopHandler::~DesktopHandler() {
    for (auto it = saved_.crbegin(); it != saved_.crend(); ++it) {
        if (it->second.isNull())
            qunsetenv(it->first.constData());
        else
            qputenv(it->first.constData(), it->second);
    }
}

void DesktopHandler::set(const char* name, const QByteArray& value) {
    // A null array records that the variable was unset, so the destructor removes it again.
    saved_.append({name, qEnvironmentVariableIsSet(name) ? qgetenv(name) : QByteArray()});
    if (value.isEmpty())
        qunsetenv(name);
    else
        qputenv(name, value);
}

// No log yet gives an empty list; each path is one line and empty lines are dropped.
QStringList DesktopHandler::opened() const {
    QFile file(temp_.file(QStringLiteral("opened.txt")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLocal8Bit(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QStringList DesktopHandler::waitForOpened(int count, int timeoutMs) const {
    QElapsedTimer waited;
    waited.start();
    QStringList paths = opened();
    // Runs events for up to 50 ms and sleeps 20 ms per round; at the timeout it returns what it
    // has, possibly fewer than `count`.
    while (paths.size() < count && waited.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(20);
        paths = opened();
    }
    return paths;
}

// PATH is saved in the initialiser, before anything changes it.
BrokenOpener::BrokenOpener(Kind kind) : savedPath_(qgetenv("PATH")) {
    if (kind == Unstartable) {
        const QString opener = temp_.file(QStringLiteral("xdg-open"));
        // The interpreter named on the first line does not exist, so the program is found but
        // cannot be executed.
        writeFile(opener, "#!/nonexistent/interpreter\n");
        QFile::setPermissions(opener, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }
    // PATH is replaced as a whole, so no other program is found through it either while this
    // lives; with `Missing` the folder is empty.
    qputenv("PATH", temp_.path().toLocal8Bit());
}

BrokenOpener::~BrokenOpener() {
    qputenv("PATH", savedPath_);
}
