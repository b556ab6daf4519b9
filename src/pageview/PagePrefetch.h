#pragma once
// Pages decoded ahead of the user: while a page is shown, its neighbours are decoded on a
// worker thread into the same full-size image that showing a page loads, so that the next
// page only needs painting. At most `Capacity` such pages are kept besides the shown one
// (about 35 MB each for a 300 dpi scan). A kept page is handed out only while its file is
// the very file it was decoded from; every write of a page file drops it at once.

#include <QImage>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThreadPool>

#include <optional>

// What tells one version of a file from another: size, modification time and inode. A
// missing file has size -1.
struct TFileStamp {
    qint64 size = -1;
    qint64 modifiedNs = 0;
    quint64 inode = 0;
    quint64 device = 0;

    static TFileStamp of(const QString& path);
    bool operator==(const TFileStamp&) const = default;
};

// A page as the view shows it: its full-size image (with its resolution), the smoothed
// reduction for a zoom below 1.0 when one was made, and the stamp its file had before the
// decode began.
struct TReadyPage {
    QImage page;
    QImage reduction;
    TFileStamp stamp;
};

class TPagePrefetch : public QObject {
    Q_OBJECT

public:
    static constexpr int Capacity = 3;

    explicit TPagePrefetch(QObject* parent = nullptr);
    ~TPagePrefetch() override;

    // Off, nothing is decoded ahead or kept: every page loads when it is shown. Benchmarks
    // and tests compare the two.
    void SetEnabled(bool on);
    bool Enabled() const { return enabled_; }

    // The page of `path`, when it is kept (or being decoded: then it is waited for) and its
    // file is unchanged since the decode began. It leaves the cache either way.
    std::optional<TReadyPage> Take(const QString& path);
    // Keeps a page the view showed and leaves untouched, so that paging back needs no decode.
    void Keep(const QString& path, TReadyPage page);
    // Decodes these pages next, in this order, those not kept already; decodes not yet begun
    // for other pages are forgotten. `zoom` is the view's factor, for the reductions.
    void Want(const QStringList& paths, double zoom);
    // The page file at `path` was written or removed: its decode is forgotten, also one that
    // is running.
    void Drop(const QString& path);
    // Every page file may have changed (the Scanner folder was emptied).
    void DropAll();
    // True while a decode runs or waits to begin.
    bool Working() const { return !running_.isEmpty() || !queue_.isEmpty(); }
    // The paths kept, oldest first.
    QStringList Kept() const;

private:
    struct Entry {
        QString path;
        TReadyPage page;
    };
    void startNext();
    void startSoon();
    // Takes the finished decode of the worker, if there is one, and starts the next.
    void collect();
    void store(const QString& path, TReadyPage page);
    // Forgets kept pages that are not wanted, oldest first, until `free` places are free.
    bool makeRoom(int free);

    QThreadPool pool_; // one worker: the window thread keeps the other core
    QList<Entry> kept_;
    QStringList queue_;
    QStringList wanted_;
    QString running_;
    bool runningDropped_ = false;
    double zoom_ = 1.0;
    bool enabled_ = true;

    QMutex doneMutex_;
    std::optional<TReadyPage> done_; // the worker's result, guarded by doneMutex_
};
