#pragma once
// The pictures of pages that joined the list before their thumbnails were made (a volume
// opened by "選択"): each begun on the thumbnail workers as its page joins, from the bytes its
// file was written with, and handed to the list one by one, in the order added, as they come.

#include <QFuture>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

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
    // picture, null when the page could not be decoded.
    using Deliver = std::function<void(const QString& path, const QImage& picture)>;
    TComingPictures(Deliver deliver, QObject* parent);
    ~TComingPictures() override;

    // Begins the picture of the page file `path`, just written with the JPEG `bytes`, at
    // thumbnail side `side`. The workers take the pages in the order added, so those added
    // first (the list's first screen) come first.
    void add(const QString& path, const QByteArray& bytes, int side);
    // Whether some picture has not been taken yet.
    bool pending() const;
    // Takes the first `count` pictures (all when -1), waiting for those not made yet; window
    // events run meanwhile.
    void finish(int count = -1);
    // Takes the first `count` pictures now, waiting for them without running window events;
    // a picture whose making has not begun is made on the calling thread.
    void takeFirst(int count);
    // Stops the pictures not begun and waits for the workers; those not taken are forgotten.
    void cancel();

signals:
    void taken();

private:
    void takeReady();

    struct Coming {
        QString path;
        PageFileStamp stamp; // taken when added, before the workers read anything
        int side = 0;
        QFuture<QImage> picture;
    };
    Deliver deliver_;
    QList<Coming> coming_;
    int next_ = 0;
    bool taking_ = false;
};
