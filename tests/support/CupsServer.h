#pragma once
// A real CUPS server of the test program's own: cupsd with its configuration, spool, state
// and socket in a temporary folder, started once per program on first use and stopped when
// the program ends. CUPS_SERVER points at its socket, so every printer list and print job of
// the program goes to it.
//
// Its raw queues hand each job to a small backend that stores the job's title and bytes in
// a folder per queue; a job printed through Qt arrives as the PDF that Qt made of it.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class CupsServer {
public:
    struct Job {
        QString queue;
        QString title;
        QByteArray data;
    };

    // The server, started on the first call. Throws std::runtime_error when cupsd cannot be
    // started (the message says why).
    static CupsServer& instance();

    // The queues the server offers; the first is the default printer.
    static QStringList queues() {
        return {QStringLiteral("TovaneLab"), QStringLiteral("TovaneWard")};
    }

    // The jobs printed since the start or the last clearJobs(), in the order printed.
    QList<Job> jobs() const;
    // Waits until at least `count` jobs have arrived (or `timeoutMs` passed); returns them.
    QList<Job> waitForJobs(int count, int timeoutMs = 30000) const;
    void clearJobs();
    // Makes `queue` accept or refuse new jobs (cupsaccept, cupsreject). Throws
    // std::runtime_error when the server does not take the change.
    void setAccepting(const QString& queue, bool accepting) const;

    QString folder() const { return folder_; }

    ~CupsServer();

private:
    CupsServer();
    void writeConfiguration() const;
    void start();
    void stop();

    QString folder_;
    int pid_ = -1;
};
