#pragma once
// The pictures of pages that joined the list before their thumbnails were made (a volume
// opened by "選択"): made on the thumbnail workers in list order while the window stays free,
// and handed to the list one by one, in order, as they come.

#include <QFutureWatcher>
#include <QImage>
#include <QList>
#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class ThumbnailBatch;
struct PageLook;

// What a page file was when its picture was begun: a picture made from a file that changed
// since (a page marked and written back meanwhile) is not that file's picture.
struct PageFileStamp {
    qint64 size = -1;
    qint64 modifiedNs = 0;
    quint64 inode = 0;
    bool operator==(const PageFileStamp&) const = default;
};
PageFileStamp pageFileStamp(const QString& path);

class TComingPictures : public QObject {
    Q_OBJECT

public:
    // Takes each picture on the window thread, in order: the page file's path and its
    // picture, null when the file could not be read.
    using Deliver = std::function<void(const QString& path, const QImage& picture)>;
    TComingPictures(Deliver deliver, QObject* parent);
    ~TComingPictures() override;

    // Starts the pictures of these page files at thumbnail side `side`, the first `first`
    // of them ahead of the rest. Pictures still coming from an earlier start are taken first.
    void start(const QStringList& paths, int side, int first = 0);
    // Whether some picture has not been taken yet.
    bool pending() const;
    // Takes the first `count` pictures (all when -1), waiting for those not made yet; window
    // events run meanwhile.
    void finish(int count = -1);
    // Stops the pictures not begun and waits for the workers; those not taken are forgotten.
    void cancel();

signals:
    void taken();

private:
    void takeReady();

    // One batch of the workers: its thumbnails come in blocks, so a short batch for the
    // pictures wanted first keeps them from waiting for a block of the rest. A part's batch
    // is null until the part before it is done.
    struct Part {
        std::unique_ptr<ThumbnailBatch> batch;
        std::unique_ptr<QFutureWatcher<PageLook>> watcher;
        int offset = 0;
        int length = 0;
    };
    void begin(Part& part);
    // The part of picture `index` (null when not begun), and its index there.
    std::pair<const QFuture<PageLook>*, int> locate(int index) const;

    Deliver deliver_;
    std::vector<Part> parts_;
    QStringList paths_;
    QList<PageFileStamp> stamps_;
    int side_ = 0;
    int next_ = 0;
    bool taking_ = false;
};
