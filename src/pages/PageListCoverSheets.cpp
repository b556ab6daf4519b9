// The pages area's side of cover sheets: a stack read with 取込 split at its patients' cover
// sheets, the batches that wait for their turn, and the next one coming up after a save or a
// クリア.

#include "pages/PageList.h"

#include "core/Registory.h"
#include "core/Workspace.h"
#include "platform/Dialogs.h"

#include <QListWidget>

TCoverBatches& TPageList::coverBatches() {
    coverBatches_.setScannerDir(host_.workspace().scannerDir());
    return coverBatches_;
}

int TPageList::CoverBatchesWaiting() {
    return coverBatches().waitingCount();
}

void TPageList::takeUpStack(const QStringList& names, const QList<PageLook>& looks,
                            const CoverSplit& split, bool listWasEmpty) {
    Dialogs& dialogs = Dialogs::instance();
    dialogs.message(host_.window(), Dialogs::Kind::Information, coverBatchesText(split.batches),
                    Dialogs::Ok);
    if (split.unreadableAt > 0)
        dialogs.message(host_.window(), Dialogs::Kind::Warning,
                        QString::number(split.unreadableAt) +
                            QStringLiteral(" ページ目の表紙を読み取れませんでした。"),
                        Dialogs::Ok);
    TCoverBatches& batches = coverBatches();
    // Pages already in the list belong to a chart of their own: the stack waits whole until
    // that list is saved or cleared, so that no page of it joins another patient's chart.
    const bool firstUp = listWasEmpty && !batches.hasShown() && batches.waitingCount() == 0;
    // The batch on screen takes the first subfolder, so that after a crash it comes up first.
    if (firstUp)
        batches.show(split.batches.first());
    for (qsizetype i = firstUp ? 1 : 0; i < split.batches.size(); ++i)
        batches.wait(split.batches[i]);
    host_.showCoverBatchesLeft(batches.waitingCount());
    if (!firstUp)
        return;
    const CoverBatch& up = split.batches.first();
    QList<QImage> thumbnails;
    for (const QString& page : up.pages)
        thumbnails << looks[names.indexOf(page)].thumbnail;
    batchUp_ = up.patientNo;
    appendBatchPages(up, thumbnails);
}

void TPageList::appendBatchPages(const CoverBatch& batch, QList<QImage> thumbnails) {
    for (qsizetype i = 0; i < batch.pages.size(); ++i) {
        const QImage& thumbnail = thumbnails[i];
        const bool unreadable = batch.pages[i] == batch.unreadable;
        appendPage(batch.pages[i], QString(), QString(),
                   unreadable ? withUnreadableCoverBadge(thumbnail) : thumbnail);
        WorkingPages[WorkingPages.count() - 1].CoverUnreadable = unreadable;
    }
}

void TPageList::announceBatchUp() {
    if (!batchUp_)
        return;
    const std::optional<int> number = *batchUp_;
    batchUp_.reset();
    host_.coverBatchUp(number);
}

bool TPageList::TakeUpNextBatch() {
    TCoverBatches& batches = coverBatches();
    // Not in the middle of another read, and never into a list that holds pages.
    if (host_.isBusy() || !WorkingPages.isEmpty())
        return false;
    batches.finishShown(host_.scannerKeepFolder());
    const std::optional<CoverBatch> batch = batches.bringUpNext();
    host_.showCoverBatchesLeft(batches.waitingCount());
    if (!batch)
        return false;
    QStringList paths;
    for (const QString& page : batch->pages)
        paths << PagePath(page);
    ThumbnailBatch made(paths, ThumbNailList.side());
    QList<QImage> thumbnails;
    for (int i = 0; i < made.count(); ++i)
        thumbnails << made.take(i);
    try {
        appendBatchPages(*batch, thumbnails);
    } catch (const std::exception& e) {
        // The pages before the unreadable one stay; the rest wait in the Scanner folder for
        // the next 取込, as after any read.
        Dialogs::instance().message(host_.window(), Dialogs::Kind::Error,
                                    QString::fromUtf8(e.what()), Dialogs::Abort);
    }
    PageDeleteMenu->setEnabled(ListView1->count() > 0);
    if (!WorkingPages.isEmpty()) {
        PagePicked = true;
        CurrentPage = 0;
        ListView1->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
    }
    host_.setStatus(0, QString::number(WorkingPages.count()));
    host_.showPageList();
    host_.coverBatchUp(batch->patientNo);
    return true;
}

void TPageList::KeepShownBatch() {
    coverBatches().takeBackShown();
}
