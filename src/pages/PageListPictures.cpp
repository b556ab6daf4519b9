// The pictures of a volume's pages made after the pages joined the list, on the thumbnail
// workers from the moment each page is read: the first screen before the window is freed,
// the rest while it is free.

#include "pages/PageList.h"

#include "pages/ComingPictures.h"
#include "pages/Thumbnail.h"

#include <QListWidget>
#include <QTimer>

void TPageList::BeginPictures() {
    // Pictures of a volume selected before come first, and so does their report.
    FinishPictures();
    pictures_->cancel();
    pictureFailure_ = PictureFailure::None;
    firstComingRow_ = ListView1->count();
}

int TPageList::lastRowOnScreen() const {
    // The list lays out its items when it next paints; the rows shown are wanted now.
    static_cast<QAbstractItemView*>(ListView1)->doItemsLayout();
    const QRect shown = ListView1->viewport()->rect();
    int last = -1;
    for (int row = 0; row < ListView1->count(); ++row) {
        if (ListView1->visualItemRect(ListView1->item(row)).intersects(shown))
            last = row;
        else if (last >= 0)
            break;
    }
    return last;
}

void TPageList::ShowFirstPictures() {
    // Without window events: the list is painted once, with the first screen's pictures.
    pictures_->takeFirst(lastRowOnScreen() + 1 - firstComingRow_);
}

void TPageList::FinishPictures() {
    if (pictures_->pending()) {
        host_.setBusy(true);
        pictures_->finish();
        host_.setBusy(false);
    }
    ReportPictureFailure();
}

void TPageList::CancelPictures() {
    pictures_->cancel();
    pictureFailure_ = PictureFailure::None;
}

bool TPageList::PicturesPending() const {
    return pictures_->pending();
}

void TPageList::takeComingPicture(const QString& path, QImage picture) {
    const int row = WorkingPages.lastIndexOfName(path);
    if (row < 0 || (!picture.isNull() && picture.width() != ThumbNailList.side()))
        return; // the page left the list, or the pictures were remade at another size
    const APageList& page = WorkingPages.at(row);
    if (picture.isNull()) {
        picture = placeholderThumbnail(ThumbNailList.side());
        if (pictureFailure_ == PictureFailure::None) {
            pictureFailure_ = PictureFailure::Found;
            failedSource_ = page.Source;
            QTimer::singleShot(0, this, &TPageList::ReportPictureFailure);
        }
    }
    ThumbNailList.replace(page.ThumbIndex, picture);
    refreshListItem(row, true);
}

void TPageList::ReportPictureFailure() {
    if (pictureFailure_ != PictureFailure::Found)
        return;
    // A long operation restores the window's controls when it ends; the report waits for
    // that, so that what it disables stays disabled.
    if (host_.isBusy()) {
        QTimer::singleShot(100, this, &TPageList::ReportPictureFailure);
        return;
    }
    pictureFailure_ = PictureFailure::Reported;
    emit storedPageUnreadable(failedSource_.PatientNo, failedSource_.VolumeNo,
                              QStringLiteral("ファイル形式エラー"));
}
