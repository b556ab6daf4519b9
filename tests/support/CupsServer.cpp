/*
 * Runs a private cupsd for the test program and reads back what its queues printed. The single
 * instance makes a temporary folder, writes cupsd's configuration, queues, backend script and
 * helper into it, then spawns cupsd and polls its socket until it answers. Printed jobs land as
 * numbered files in one folder per queue, and jobs(), waitForJobs() and clearJobs() work only on
 * those files. setAccepting() reaches the same server through the CUPS_SERVER variable that
 * start() sets before cupsd is spawned.
 */
#include "support/CupsServer.h"

#include "support/TempDir.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <spawn.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

// posix_spawn passes this environment to cupsd, including the CUPS_SERVER value set just before.
extern char** environ;

namespace {

// The backend of every queue: called without arguments it names its device kind; called for
// a job it stores the title and the bytes (from the file argument or standard input) in the
// folder of its device URI. The job file appears whole, by a rename.
const char* const backendScript = R"(#!/bin/sh
if [ $# -eq 0 ]; then echo 'direct jobfile "Unknown" "Job file"'; exit 0; fi
dir="${DEVICE_URI#jobfile:}"
printf '%s' "$3" > "$dir/$1.title"
if [ -n "$6" ]; then cat "$6" > "$dir/$1.part"; else cat > "$dir/$1.part"; fi
mv "$dir/$1.part" "$dir/$1.job"
exit 0
)";

// True only when a stream connection to the Unix socket succeeds, that is when cupsd is already
// listening; each try opens and closes its own socket.
bool canConnect(const QString& socketPath) {
    const QByteArray path = socketPath.toLocal8Bit();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address was zeroed, so refusing a path that fills sun_path keeps a terminating zero
    // after the copied bytes.
    if (size_t(path.size()) >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    const bool connected =
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd);
    return connected;
}

} // namespace

// A function-local static: built on the first call and destroyed at program exit, which stops
// cupsd and removes the folder. If the constructor throws, the next call tries again.
CupsServer& CupsServer::instance() {
    static CupsServer server;
    return server;
}

CupsServer::CupsServer() {
    // A short path: the socket's name must fit a socket address.
    char pattern[] = "/tmp/tovane-cups-XXXXXX";
    // mkdtemp replaces the Xs in place, so `pattern` then holds the folder's real name.
    if (!::mkdtemp(pattern))
        throw std::runtime_error("cannot make a folder for cupsd");
    folder_ = QString::fromLocal8Bit(pattern);
    try {
        writeConfiguration();
        start();
    } catch (...) {
        // A constructor that throws gets no destructor call, so this kills a cupsd that was
        // already spawned and removes the folder before the error goes on.
        stop();
        throw;
    }
}

CupsServer::~CupsServer() {
    stop();
}

void CupsServer::writeConfiguration() const {
    const QString f = folder_;
    for (const char* sub : {"root", "spool", "cache", "state", "tmp", "log", "bin/daemon",
                            "bin/backend", "bin/filter", "jobs"})
        QDir().mkpath(f + QLatin1Char('/') + QLatin1String(sub));
    // One job folder per queue; its path is the queue's device URI below.
    for (const QString& queue : queues())
        QDir().mkpath(f + QStringLiteral("/jobs/") + queue);

    // cupsd listens only on the socket inside the folder, with no web interface and no browsing.
    writeFile(f + QStringLiteral("/root/cupsd.conf"),
              QStringLiteral("Listen %1/cups.sock\n"
                             "LogLevel warn\nWebInterface No\nBrowsing No\n"
                             "DefaultAuthType None\n"
                             "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                             "<Policy default>\n  <Limit All>\n    Order deny,allow\n"
                             "  </Limit>\n</Policy>\n")
                  .arg(f)
                  .toLocal8Bit());
    // Every path cupsd reads or writes lies below the folder.
    writeFile(f + QStringLiteral("/root/cups-files.conf"),
              QStringLiteral("ServerRoot %1/root\nRequestRoot %1/spool\nCacheDir %1/cache\n"
                             "StateDir %1/state\nServerBin %1/bin\nTempDir %1/tmp\n"
                             "ErrorLog %1/log/error_log\nAccessLog %1/log/access_log\n"
                             "PageLog %1/log/page_log\nSandboxing Relaxed\n")
                  .arg(f)
                  .toLocal8Bit());
    QByteArray printers;
    for (const QString& queue : queues()) {
        // The first name from queues() becomes the DefaultPrinter; TovaneLab gets DeviceURI
        // jobfile:<folder>/jobs/TovaneLab, from which the script strips "jobfile:" to find where
        // to write.
        const char* kind = queue == queues().constFirst() ? "DefaultPrinter" : "Printer";
        printers += QStringLiteral("<%1 %2>\nInfo %2\nDeviceURI jobfile:%3/jobs/%2\n"
                                   "State Idle\nAccepting Yes\nShared No\n</%1>\n")
                        .arg(QLatin1String(kind), queue, f)
                        .toLocal8Bit();
    }
    writeFile(f + QStringLiteral("/root/printers.conf"), printers);

    const QString backend = f + QStringLiteral("/bin/backend/jobfile");
    // The file name matches the URI scheme "jobfile", by which cupsd picks the backend.
    writeFile(backend, backendScript);
    // cupsd runs a backend of mode 0700 as the user who owns cupsd, and refuses programs in
    // folders that others may write.
    ::chmod(backend.toLocal8Bit().constData(), 0700);
    const QString exec = f + QStringLiteral("/bin/daemon/cups-exec");
    // cupsd runs its helper from ServerBin/daemon, so the system copy is placed there; a missing
    // package throws.
    if (!QFile::copy(QStringLiteral("/usr/lib/cups/daemon/cups-exec"), exec))
        throw std::runtime_error("cups-exec is missing: install cups-daemon");
    ::chmod(exec.toLocal8Bit().constData(), 0755);
    // "" is the top folder itself, which mkdtemp made with mode 0700.
    for (const char* sub : {"", "/bin", "/bin/daemon", "/bin/backend", "/root"})
        ::chmod((f + QLatin1String(sub)).toLocal8Bit().constData(), 0755);
}

void CupsServer::start() {
    const QByteArray socket = (folder_ + QStringLiteral("/cups.sock")).toLocal8Bit();
    // libcups reads CUPS_SERVER once per process: it must be set before any printer is listed.
    ::setenv("CUPS_SERVER", socket.constData(), 1);

    const QByteArray conf = (folder_ + QStringLiteral("/root/cupsd.conf")).toLocal8Bit();
    const QByteArray files = (folder_ + QStringLiteral("/root/cups-files.conf")).toLocal8Bit();
    // Writable arrays, because posix_spawn takes argv as char* rather than const char*.
    char program[] = "/usr/sbin/cupsd";
    char foreground[] = "-f";
    char c[] = "-c";
    char s[] = "-s";
    char* argv[] = {program, foreground,
                    c,       const_cast<char*>(conf.constData()),
                    s,       const_cast<char*>(files.constData()),
                    nullptr};
    pid_t pid = -1;
    if (::posix_spawn(&pid, program, nullptr, nullptr, argv, environ) != 0)
        throw std::runtime_error("cannot start /usr/sbin/cupsd: install cups-daemon");
    pid_ = pid;

    QElapsedTimer waited;
    waited.start();
    // Polls every 20 ms until cupsd's socket accepts a connection.
    while (!canConnect(QString::fromLocal8Bit(socket))) {
        int status = 0;
        // WNOHANG returns the pid only when cupsd has already exited; pid_ is cleared so stop()
        // neither signals nor waits for a reaped process, and the error log goes into the message.
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            throw std::runtime_error(
                "cupsd ended at its start: " +
                readFile(folder_ + QStringLiteral("/log/error_log")).toStdString());
        }
        // After 20 s the throw leaves pid_ set, so the constructor's stop() kills cupsd.
        if (waited.elapsed() > 20000)
            throw std::runtime_error("cupsd did not open its socket");
        QThread::msleep(20);
    }
}

// Sends SIGTERM and waits for cupsd to exit before the folder it uses is deleted.
void CupsServer::stop() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }
    if (!folder_.isEmpty())
        QDir(folder_).removeRecursively();
}

// Each job file is named after the job id the backend got as its first argument, and the title
// lies beside it; only *.job counts, so a .part still being written is skipped.
QList<CupsServer::Job> CupsServer::jobs() const {
    struct Numbered {
        int id;
        Job job;
    };
    QList<Numbered> found;
    for (const QString& queue : queues()) {
        const QDir dir(folder_ + QStringLiteral("/jobs/") + queue);
        for (const QFileInfo& file : dir.entryInfoList({QStringLiteral("*.job")}, QDir::Files)) {
            const QString base = file.completeBaseName();
            const QByteArray title = readFile(dir.filePath(base + QStringLiteral(".title")));
            found.append({base.toInt(),
                          {queue, QString::fromUtf8(title), readFile(file.absoluteFilePath())}});
        }
    }
    // Sorting by job id across all queues gives the print order: 2.job in TovaneLab comes before
    // 3.job in TovaneWard.
    std::sort(found.begin(), found.end(),
              [](const Numbered& a, const Numbered& b) { return a.id < b.id; });
    QList<Job> result;
    for (const Numbered& n : found)
        result.append(n.job);
    return result;
}

// Rescans every 50 ms; at the timeout it returns what it has, possibly fewer than `count`, so
// callers check the size. A count of zero or less returns at once.
QList<CupsServer::Job> CupsServer::waitForJobs(int count, int timeoutMs) const {
    QElapsedTimer waited;
    waited.start();
    QList<Job> found = jobs();
    while (found.size() < count && waited.elapsed() < timeoutMs) {
        QThread::msleep(50);
        found = jobs();
    }
    return found;
}

// Deletes every file in the queue folders, titles and unfinished .part files included; cupsd's own
// job records stay.
void CupsServer::clearJobs() {
    for (const QString& queue : queues()) {
        QDir dir(folder_ + QStringLiteral("/jobs/") + queue);
        for (const QString& name : dir.entryList(QDir::Files))
            dir.remove(name);
    }
}

void CupsServer::setAccepting(const QString& queue, bool accepting) const {
    // The tools reach this server through CUPS_SERVER, set at its start.
    const QString tool = accepting ? QStringLiteral("cupsaccept") : QStringLiteral("cupsreject");
    // execute() gives a non-zero code for a failing tool and a negative one when it cannot start
    // or crashes; all of them throw.
    if (QProcess::execute(tool, {queue}) != 0)
        throw std::runtime_error(tool.toStdString() + " failed: install cups-client");
}
