#pragma once
// Square thumbnails of page images: the image scaled so that its larger side fits the square
// exactly, centred on white. JPEG pages are decoded at the smallest DCT scale that still
// covers the thumbnail, then scaled smoothly; a 300 dpi scan thus costs a fraction of a full
// decode.

#include <QFuture>
#include <QImage>
#include <QString>
#include <QStringList>

class QThreadPool;

// The thumbnail of `page` in a side x side square (Format_RGB32). The scaled size is
// width * f by height * f with f = side / (the larger side), fractions dropped; it is centred
// at ((side - w) / 2, (side - h) / 2). A null page gives a null thumbnail.
QImage makeThumbnailImage(const QImage& page, int side);

// The picture that stands in the list for a page whose image cannot be read: a grey square
// with a cross, so that the page keeps its place and can still be picked or moved.
QImage placeholderThumbnail(int side);

// The picture that stands in the list for a page whose thumbnail is still being made.
QImage comingThumbnail(int side);

// `thumbnail` with the badge "表紙?" of a page that shows a cover sheet's bar but whose code
// could not be read.
QImage withUnreadableCoverBadge(QImage thumbnail);

// The thumbnail of an image file; a null image when the file cannot be read.
QImage loadThumbnail(const QString& path, int side);

// The thumbnail of a JPEG page held in memory; a null image when it does not decode.
QImage jpegThumbnail(const QByteArray& jpeg, int side);

// The pool of worker threads that makes thumbnails, apart from Qt's global pool. Each task
// on it calls asThumbnailWorker() first.
QThreadPool* thumbnailPool();
void asThumbnailWorker();

// A page's thumbnail and, when asked, what shows it to be a patient's cover sheet: the bar,
// seen on the small decode the thumbnail is made from, and the codes read from a page that
// shows it.
struct PageLook {
    QImage thumbnail;
    bool coverBar = false;
    QStringList codes;
};
PageLook lookAtPage(const QString& path, int side, bool findCoverSheets);

// Thumbnails of many files made on worker threads (a pool of their own) while the window
// thread takes them in list order.
class ThumbnailBatch {
public:
    ThumbnailBatch(const QStringList& paths, int side, bool findCoverSheets = false);
    // Stops the work not yet begun and waits for the rest.
    ~ThumbnailBatch();
    ThumbnailBatch(const ThumbnailBatch&) = delete;
    ThumbnailBatch& operator=(const ThumbnailBatch&) = delete;

    int count() const { return static_cast<int>(paths_.size()); }
    // The thumbnail of file `index` (null when unreadable). Until it is ready, pending window
    // events run, so the window stays alive and the list fills in as thumbnails arrive.
    QImage take(int index);
    // The same, with what shows the page to be a cover sheet.
    PageLook takeLook(int index);
    // The work itself, to watch the pages' looks arrive; results are kept in list order.
    const QFuture<PageLook>& future() const { return future_; }

private:
    QStringList paths_;
    QFuture<PageLook> future_;
};
