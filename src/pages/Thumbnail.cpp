#include "pages/Thumbnail.h"

#include "imaging/CoverSheetMarks.h"
#include "imaging/JpegCodec.h"
#include "imaging/PageImage.h"
#include "imaging/Resample.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFutureWatcher>
#include <QPainter>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <sys/resource.h>
#include <unistd.h>

namespace {

// The scaled size of an image of `size` whose larger side fits `side`.
QSize fittedSize(QSize size, int side) {
    const double f =
        size.width() > size.height() ? double(side) / size.width() : double(side) / size.height();
    // Fractions dropped; a sliver of a page keeps one pixel so that it still shows.
    return {std::max(1, int(size.width() * f)), std::max(1, int(size.height() * f))};
}

} // namespace

QImage makeThumbnailImage(const QImage& page, int side) {
    if (page.isNull() || side <= 0)
        return {};
    const QSize fitted = fittedSize(page.size(), side);
    const QImage scaled = page.size() == fitted ? page : smoothScale(page, fitted);
    QImage square(side, side, QImage::Format_RGB32);
    square.fill(Qt::white);
    QPainter painter(&square);
    painter.drawImage((side - fitted.width()) / 2, (side - fitted.height()) / 2, scaled);
    painter.end();
    return square;
}

QImage placeholderThumbnail(int side) {
    QImage square(side, side, QImage::Format_RGB32);
    square.fill(QColor(224, 224, 224));
    QPainter painter(&square);
    painter.setPen(QPen(QColor(160, 160, 160), 2));
    painter.drawRect(1, 1, side - 3, side - 3);
    painter.drawLine(side / 4, side / 4, side * 3 / 4, side * 3 / 4);
    painter.drawLine(side * 3 / 4, side / 4, side / 4, side * 3 / 4);
    painter.end();
    return square;
}

// The badge of a page that shows a cover sheet's bar but whose code nobody could read.
QImage withUnreadableCoverBadge(QImage thumbnail) {
    if (thumbnail.isNull())
        return thumbnail;
    QPainter painter(&thumbnail);
    const QString badge = QStringLiteral("表紙?");
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(std::max(10, thumbnail.height() / 6));
    painter.setFont(font);
    const QRect box = painter.fontMetrics().boundingRect(badge).adjusted(-3, -1, 3, 1);
    const QRect place(2, thumbnail.height() - box.height() - 2, box.width(), box.height());
    painter.fillRect(place, QColor(255, 0, 0));
    painter.setPen(Qt::white);
    painter.drawText(place, Qt::AlignCenter, badge);
    return thumbnail;
}

QImage comingThumbnail(int side) {
    QImage square(side, side, QImage::Format_RGB32);
    square.fill(QColor(248, 248, 248));
    QPainter painter(&square);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(208, 208, 208), 1));
    painter.drawRect(0, 0, side - 1, side - 1);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(176, 176, 176));
    const int dot = std::max(2, side / 16);
    for (int i = -1; i <= 1; ++i)
        painter.drawEllipse(QPoint(side / 2 + i * 3 * dot, side / 2), dot, dot);
    painter.end();
    return square;
}

QImage loadThumbnail(const QString& path, int side) {
    return lookAtPage(path, side, false).thumbnail;
}

namespace {

// A JPEG page decoded just large enough for the thumbnail's fitted size, so that the DCT
// scaling does most of the reduction and the smooth scaler only the last step; null when the
// bytes are no JPEG that decodes.
QImage decodeForThumbnail(const QByteArray& bytes, int side) {
    if (!looksLikeJpeg(bytes))
        return {};
    const QSize size = jpegSize(bytes);
    return size.isValid() ? decodeJpeg(bytes, fittedSize(size, side)) : QImage();
}

} // namespace

QImage jpegThumbnail(const QByteArray& jpeg, int side) {
    return makeThumbnailImage(decodeForThumbnail(jpeg, side), side);
}

PageLook lookAtPage(const QString& path, int side, bool findCoverSheets) {
    PageLook look;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return look;
    const QByteArray bytes = file.readAll();
    file.close();
    QImage page = decodeForThumbnail(bytes, side);
    if (page.isNull())
        page = loadPageImage(path);
    look.thumbnail = makeThumbnailImage(page, side);
    // The bar shows on the small decode; only a page with it is decoded again to read its
    // code, which would cost more than the thumbnail on every page.
    if (findCoverSheets && !page.isNull()) {
        look.coverBar = hasCoverBar(page);
        if (look.coverBar)
            look.codes = readCoverCodes(bytes);
    }
    return look;
}

// The thumbnail workers have a pool of their own: Qt's raster painter hands parts of its work
// to the global pool and waits for them, so a global pool busy with thumbnails would hold the
// window's painting until they were all made.
QThreadPool* thumbnailPool() {
    static QThreadPool* const pool = new QThreadPool;
    return pool;
}

void asThumbnailWorker() {
    // A little below the window thread (nice 5), so that while both have work the window
    // thread keeps its processor: it reads, writes and lists the pages the workers picture.
    // When it waits for pictures, the workers have the processors to themselves. A task the
    // window thread runs itself (waiting for a picture not begun) leaves its priority alone.
    const QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() != app->thread()) {
        thread_local const bool lowered = [] {
            ::setpriority(PRIO_PROCESS, pid_t(::gettid()), 5);
            return true;
        }();
        (void)lowered;
    }
}

ThumbnailBatch::ThumbnailBatch(const QStringList& paths, int side, bool findCoverSheets)
    : paths_(paths) {
    future_ =
        QtConcurrent::mapped(thumbnailPool(), paths_, [side, findCoverSheets](const QString& path) {
            asThumbnailWorker();
            return lookAtPage(path, side, findCoverSheets);
        });
}

ThumbnailBatch::~ThumbnailBatch() {
    future_.cancel();
    future_.waitForFinished();
}

QImage ThumbnailBatch::take(int index) {
    return takeLook(index).thumbnail;
}

PageLook ThumbnailBatch::takeLook(int index) {
    if (index < 0 || index >= count())
        return {};
    if (!future_.isResultReadyAt(index) && !future_.isFinished()) {
        QFutureWatcher<PageLook> watcher;
        QEventLoop loop;
        QObject::connect(&watcher, &QFutureWatcher<PageLook>::resultReadyAt, &loop, [&](int ready) {
            if (ready == index)
                loop.quit();
        });
        QObject::connect(&watcher, &QFutureWatcher<PageLook>::finished, &loop, &QEventLoop::quit);
        watcher.setFuture(future_);
        // The result may have come between the check above and the watcher's start.
        if (!future_.isResultReadyAt(index) && !future_.isFinished())
            loop.exec();
    }
    return future_.isResultReadyAt(index) ? future_.resultAt(index) : PageLook();
}
