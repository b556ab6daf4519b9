// The page list of the main window: the working pages shown as thumbnails on the tab "一覧",
// picking, deleting, moving by drag and drop, captions as bookmarks, rebuilding.

#include "pages/PageList.h"

#include "pages/ComingPictures.h"

#include "core/Registory.h"
#include "core/Workspace.h"

#include "core/Cp932.h"
#include "pages/PageListView.h"
#include "pages/ScannerLeftovers.h"
#include "pages/Thumbnail.h"
#include "pages/WorkingPagesFiles.h"
#include "platform/Dialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

#include <cstdio>

namespace {

const int captionBytes = 18;

// Writes a stored page's copy whole or not at all (a temporary file renamed into place), but
// without waiting for the disk: the chart PDF still holds the page, and a volume of 200 pages
// would otherwise wait for 200 flushes.
bool writePageCopy(const QString& path, const QByteArray& bytes) {
    const QString part = path + QStringLiteral(".part");
    QFile file(part);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const bool written = file.write(bytes) == bytes.size() && file.flush();
    file.close();
    if (!written || file.error() != QFileDevice::NoError ||
        std::rename(QFile::encodeName(part).constData(), QFile::encodeName(path).constData()) !=
            0) {
        QFile::remove(part);
        return false;
    }
    return true;
}

QString formatError() {
    return QStringLiteral("ファイル形式エラー");
}

// Hands the list view's mouse and drag events to the window's handlers. The list view's own
// drop handling is kept out: a drop moves a page as the handler says, nothing else.
class PageListEvents : public QObject {
public:
    PageListEvents(TPageList* form, QListWidget* list) : QObject(list), form_(form), list_(list) {
        list->viewport()->installEventFilter(this);
        list->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == list_) {
            if (event->type() != QEvent::KeyPress)
                return false;
            auto* key = static_cast<QKeyEvent*>(event);
            return form_->ListView1KeyDown(key->key(), key->modifiers());
        }
        switch (event->type()) {
        case QEvent::MouseButtonRelease: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            form_->ListView1MouseUp(mouse->button(), mouse->modifiers(),
                                    mouse->position().toPoint());
            return false;
        }
        case QEvent::DragEnter: {
            // The drag source was taken when the drag started; a drag that leaves the list
            // and comes back still moves that page.
            auto* drag = static_cast<QDragEnterEvent*>(event);
            if (form_->ListView1DragOver(drag->source(), drag->position().toPoint()))
                drag->acceptProposedAction();
            else
                drag->ignore();
            return true;
        }
        case QEvent::DragMove: {
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (form_->ListView1DragOver(drag->source(), drag->position().toPoint()))
                drag->acceptProposedAction();
            else
                drag->ignore();
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            form_->ListView1DragDrop(drop->position().toPoint());
            // Copy, not move: the list view must not remove the dragged item itself.
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
            return true;
        }
        default:
            return false;
        }
    }

private:
    TPageList* form_;
    QListWidget* list_;
};

QMenu* menuOf(QAction* item) {
    return qobject_cast<QMenu*>(item->parent());
}

} // namespace

TPageList::TPageList(TPageListHost& host, QObject* parent) : QObject(parent), host_(host) {
    setObjectName(QStringLiteral("Pages"));
    pictures_ = new TComingPictures(
        [this](const QString& path, const QImage& picture) { takeComingPicture(path, picture); },
        this);
}

QWidget* TPageList::BuildTab(QWidget* parent) {
    auto* tab = new QWidget(parent);
    tab->setObjectName(QStringLiteral("Pagekakunin"));
    auto* layout = new QVBoxLayout(tab);
    ListView1 = new TPageListView(tab);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setAccessibleName(QStringLiteral("一覧"));
    ListView1->setViewMode(QListView::IconMode);
    ListView1->setResizeMode(QListView::Adjust);
    ListView1->setMovement(QListView::Snap);
    ListView1->setWrapping(true);
    ListView1->setSpacing(6);
    ListView1->setUniformItemSizes(true);
    layout->addWidget(ListView1);
    return tab;
}

void TPageList::Connect() {
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setEditTriggers(QAbstractItemView::SelectedClicked |
                               QAbstractItemView::EditKeyPressed);
    // Items keep their places in the grid (the view does not move them itself); a static
    // movement turns dragging off, so it is set first and dragging turned on after it.
    ListView1->setMovement(QListView::Static);
    ListView1->setDragEnabled(true);
    ListView1->viewport()->setAcceptDrops(true);
    ListView1->setDragDropMode(QAbstractItemView::DragDrop);
    ListView1->setDefaultDropAction(Qt::CopyAction);
    ThumbNailList.reset(TThumbNailList::sideFor(host_.reg().ImSize));
    ListView1->setIconSize(QSize(ThumbNailList.side(), ThumbNailList.side()));
    new PageListEvents(this, ListView1);
    if (auto* view = qobject_cast<TPageListView*>(ListView1)) {
        connect(view, &TPageListView::dragStarted, this, &TPageList::ListView1StartDrag);
        connect(view, &TPageListView::dragEnded, this, [this] { dragSource_ = -1; });
    }

    connect(ListView1, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (!fillingList_)
            ListView1Edited(ListView1->row(item), item->text());
    });
    connect(menuOf(PageDeleteMenu), &QMenu::aboutToShow, this, &TPageList::EditMenuClick);
    connect(menuOf(PageRedrawMenu), &QMenu::aboutToShow, this, &TPageList::displayMenuClick);
    connect(PageDeleteMenu, &QAction::triggered, this, &TPageList::PageDeleteClick);
    connect(PasteMenu, &QAction::triggered, this, &TPageList::PasteMenuClick);
    connect(PageRedrawMenu, &QAction::triggered, this, &TPageList::PageRedispMenuClick);
    connectAcquisition();
}

void TPageList::ClearList() {
    fillingList_ = true;
    ListView1->clear();
    fillingList_ = false;
}

void TPageList::TakeListItem(int row) {
    fillingList_ = true;
    delete ListView1->takeItem(row);
    fillingList_ = false;
}

void TPageList::PickPage(int index) {
    CurrentPage = index;
    // The list keeps the shown page picked, so that what the list marks is the page the
    // list's actions work on.
    fillingList_ = true;
    ListView1->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
    fillingList_ = false;
}

void TPageList::PageRecordChanged(int index, bool imageWritten) {
    APageList& page = WorkingPages[index];
    if (imageWritten) {
        page.ImageWritten = true;
        ReplaceThumbnail(page.FileName, page.ThumbIndex);
    }
    refreshListItem(index);
}

QString TPageList::PagePath(const QString& fileName) const {
    return host_.workspace().scannerDir() + QLatin1Char('/') + fileName;
}

QImage TPageList::thumbnailOf(int thumbIndex) const {
    return thumbIndex >= 0 && thumbIndex < ThumbNailList.count() ? ThumbNailList.at(thumbIndex)
                                                                 : QImage();
}

void TPageList::refreshListItem(int row, bool pictureOnly) {
    QListWidgetItem* item = ListView1->item(row);
    if (!item || row >= WorkingPages.count())
        return;
    const APageList& page = WorkingPages.at(row);
    fillingList_ = true;
    item->setIcon(QIcon(QPixmap::fromImage(thumbnailOf(page.ThumbIndex))));
    if (!pictureOnly)
        item->setText(page.Bookmark);
    fillingList_ = false;
}

int TPageList::MakeThumbnail(const QString& file) {
    host_.setStatus(1, QStringLiteral("少々お待ちください。"));
    const QString path = file.contains(QLatin1Char('/')) ? file : PagePath(file);
    const QImage thumbnail = loadThumbnail(path, ThumbNailList.side());
    if (thumbnail.isNull())
        throw PageError(formatError());
    const int index = ThumbNailList.append(thumbnail);
    host_.setStatus(1, QStringLiteral("読み込み完了"));
    return index;
}

void TPageList::ReplaceThumbnail(const QString& file, int index) {
    const QString path = file.contains(QLatin1Char('/')) ? file : PagePath(file);
    const QImage thumbnail = loadThumbnail(path, ThumbNailList.side());
    if (thumbnail.isNull())
        return;
    ThumbNailList.replace(index, thumbnail);
    for (int row = 0; row < WorkingPages.count(); ++row)
        if (WorkingPages.at(row).ThumbIndex == index)
            refreshListItem(row);
}

void TPageList::appendPage(const QString& file, const QString& note, const QString& bookmark,
                           const QImage& thumbnail, const QIcon* icon) {
    if (thumbnail.isNull())
        throw PageError(formatError());
    host_.setStatus(1, QStringLiteral("少々お待ちください。"));
    APageList page;
    page.FileName = pageNameOf(file);
    page.ThumbIndex = ThumbNailList.append(thumbnail);
    page.Note = note;
    page.Bookmark = bookmark;
    WorkingPages.append(page);
    fillingList_ = true;
    auto* item =
        new QListWidgetItem(icon ? *icon : QIcon(QPixmap::fromImage(thumbnail)), bookmark);
    item->setFlags(item->flags() | Qt::ItemIsEditable | Qt::ItemIsDragEnabled);
    ListView1->addItem(item);
    fillingList_ = false;
    host_.setStatus(1, QStringLiteral("読み込み完了"));
    ListView1->viewport()->update();
}

void TPageList::AddPage(const QString& file, const QString& note, const QString& bookmark) {
    const QString path = file.contains(QLatin1Char('/')) ? file : PagePath(file);
    appendPage(file, note, bookmark, loadThumbnail(path, ThumbNailList.side()));
}

void TPageList::ResetThumbnails() {
    ThumbNailList.reset(TThumbNailList::sideFor(host_.reg().ImSize));
    ListView1->setIconSize(QSize(ThumbNailList.side(), ThumbNailList.side()));
}

void TPageList::KeepScannerLeftovers() {
    const QString keepFolder = host_.scannerKeepFolder();
    const ScannerLeftovers moved = moveScannerLeftovers(host_.workspace().scannerDir(), keepFolder);
    if (moved.trashed > 0)
        host_.addError(QStringLiteral("* Scanner pages moved to the trash : ") +
                       QString::number(moved.trashed));
    if (moved.kept > 0)
        host_.addError(QStringLiteral("* Scanner pages moved to ") + keepFolder +
                       QStringLiteral(" : ") + QString::number(moved.kept));
}

void TPageList::ResizePictures() {
    FinishPictures();
    host_.setBusy(true);
    try {
        // With no pages the list is not rebuilt; its thumbnails still take the new size, so
        // that the pages taken in next are shown at the size just chosen.
        if (!RedisplayPageList())
            ResetThumbnails();
    } catch (const PageError& e) {
        // The items built before the unreadable page stay.
        Dialogs::instance().message(host_.window(), Dialogs::Kind::Error, e.message(), Dialogs::Ok);
    }
    host_.setBusy(false);
}

bool TPageList::RedisplayPageList() {
    if (WorkingPages.isEmpty())
        return false;
    fillingList_ = true;
    ListView1->clear();
    fillingList_ = false;
    PagePicked = false;
    ResetThumbnails();
    QStringList paths;
    for (const APageList& page : WorkingPages)
        paths << PagePath(page.FileName);
    ThumbnailBatch batch(paths, ThumbNailList.side());
    // Every page gets its item, so that item i stays page i: a page whose image cannot be
    // read keeps its place with a placeholder, and the failure is reported once at the end.
    bool unreadable = false;
    for (int row = 0; row < WorkingPages.count(); ++row) {
        QImage thumbnail = batch.take(row); // lets pending window events run
        if (thumbnail.isNull()) {
            unreadable = true;
            thumbnail = placeholderThumbnail(ThumbNailList.side());
        } else if (WorkingPages.at(row).CoverUnreadable) {
            thumbnail = withUnreadableCoverBadge(thumbnail);
        }
        WorkingPages[row].ThumbIndex = ThumbNailList.append(thumbnail);
        fillingList_ = true;
        auto* item = new QListWidgetItem(QIcon(QPixmap::fromImage(thumbnail)),
                                         WorkingPages.at(row).Bookmark);
        item->setFlags(item->flags() | Qt::ItemIsEditable | Qt::ItemIsDragEnabled);
        ListView1->addItem(item);
        fillingList_ = false;
        ListView1->viewport()->update();
    }
    if (unreadable)
        throw PageError(formatError());
    return true;
}

void TPageList::ClearWorkingPages() {
    WorkingPages.clear();
}

void TPageList::EmptyFolder(const QString& folder) {
    const QStringList left = emptyFolder(folder);
    emit pageFileChanged(QString());
    holdBackScannerFiles(left);
}

void TPageList::RemovePageFiles() {
    QStringList left;
    for (const APageList& page : WorkingPages) {
        const QString path = PagePath(page.FileName);
        if (!removeFolderFile(path) && !left.contains(path))
            left << path;
    }
    emit pageFileChanged(QString());
    holdBackScannerFiles(left);
}

void TPageList::holdBackScannerFiles(const QStringList& left) {
    if (left.isEmpty())
        return;
    for (const QString& path : left) {
        host_.addError(QStringLiteral("*** Scanner File Delete Error : ") + path);
        scannerHeld_.hold(path);
    }
    Dialogs::instance().message(
        host_.window(), Dialogs::Kind::Error,
        QStringLiteral("スキャナーフォルダーのファイルを ") + QString::number(left.size()) +
            QStringLiteral(" 件削除できませんでした。次の取込には含めません。"),
        Dialogs::Ok);
}

bool TPageList::AddStoredPage(const QByteArray& jpeg, const QString& note, const QString& name,
                              const QString& bookmark, const PageSource& source, Picture picture) {
    checkStoredImageName(name);
    // Image names are drawn at random per chart, so two charts share names by chance: only
    // the bytes read tell the same page from another one.
    const QByteArray digest = pageDigest(jpeg);
    if (WorkingPages.holdsReadPage(name, digest))
        return false;
    QString file = name + QStringLiteral(".jpg");
    if (QFileInfo::exists(PagePath(file)) || HasPageFile(file))
        file = freeStoredPageName();
    const QString target = PagePath(file);
    const bool written = writePageCopy(target, jpeg);
    emit pageFileChanged(file);
    if (!written)
        throw PageError(QStringLiteral("ページの画像を書き込めませんでした。\n") + target);
    if (picture == Picture::Later) {
        if (comingLook_.side != ThumbNailList.side()) {
            comingLook_.side = ThumbNailList.side();
            comingLook_.picture = comingThumbnail(comingLook_.side);
            comingLook_.icon = QIcon(QPixmap::fromImage(comingLook_.picture));
        }
        appendPage(target, note, bookmark, comingLook_.picture, &comingLook_.icon);
        pictures_->add(target, jpeg, ThumbNailList.side());
    } else {
        try {
            AddPage(target, note, bookmark);
        } catch (const PageError&) {
            // A file in the Scanner folder that is no page would stop every later "取込" at it.
            QFile::remove(target);
            throw;
        }
    }
    APageList& page = WorkingPages[WorkingPages.count() - 1];
    page.Source = source;
    page.Source.ImageName = name;
    page.Source.ReadDigest = digest;
    page.Source.ReadNote = note;
    page.Source.ReadBookmark = bookmark;
    return true;
}

QString TPageList::freeStoredPageName() const {
    // Named as the writer names images: "PRJpegImage1" and a number below 65535, here the
    // first one free from a random start.
    const int start = int(QRandomGenerator::global()->bounded(65535));
    for (int step = 0; step < 65535; ++step) {
        const QString file = QStringLiteral("PRJpegImage1") +
                             QString::number((start + step) % 65535) + QStringLiteral(".jpg");
        if (!QFileInfo::exists(PagePath(file)) && !HasPageFile(file))
            return file;
    }
    throw PageError(QStringLiteral("ページの画像を書き込めませんでした。\n") +
                    host_.workspace().scannerDir());
}

void TPageList::SelectPageByName(const QString& file) {
    const int row = WorkingPages.lastIndexOfName(file);
    if (row < 0)
        return;
    CurrentPage = row;
    ListView1->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
}

void TPageList::PagekakuninShow() {
    deleteAllowed_ = true;
}

void TPageList::ListView1MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                                 const QPoint& pos) {
    if (button == Qt::RightButton)
        return;
    if ((modifiers & ~Qt::KeypadModifier) == Qt::AltModifier) {
        PageDeleteClick();
        return;
    }
    deleteAllowed_ = true;
    QListWidgetItem* item = ListView1->itemAt(pos);
    if (!item) {
        PagePicked = false;
        CurrentPage = -1;
        host_.setStatus(0, QString());
        return;
    }
    PagePicked = true;
    CurrentPage = ListView1->row(item);
    host_.setStatus(0, QString::number(CurrentPage));
}

void TPageList::ListView1Edited(int row, const QString& caption) {
    if (row < 0 || row >= WorkingPages.count())
        return;
    const QString cut = cutTextToBytes(caption, captionBytes);
    if (cut != WorkingPages.at(row).Bookmark)
        WorkingPages[row].Bookmark = cut;
    // The caption shows what was kept.
    refreshListItem(row);
}

void TPageList::ListView1StartDrag() {
    // The dragged item is the one pressed, which the press made current.
    dragSource_ = ListView1->currentRow();
}

bool TPageList::ListView1DragOver(QObject* source, const QPoint&) {
    // Only a drag of the list's own pages is taken: one that started here and still runs.
    // Qt names no source for a drag from another program, which can only come while none of
    // ours runs.
    if (source != ListView1 && source != nullptr)
        dragSource_ = -1; // another widget's drag: nothing of ours is being dragged
    return dragSource_ >= 0;
}

void TPageList::ListView1DragDrop(const QPoint& pos) {
    // While the list is being rebuilt its items are not yet those of the pages.
    if (dragSource_ < 0 || ListView1->count() != WorkingPages.count())
        return;
    FinishPictures();
    QListWidgetItem* target = ListView1->itemAt(pos);
    const TWorkingPages::Span span =
        WorkingPages.dragMove(dragSource_, target ? ListView1->row(target) : -1);
    for (int row = span.first; row <= span.last; ++row)
        refreshListItem(row);
    dragSource_ = -1;
}

void TPageList::EditMenuClick() {
    const QMimeData* clip = QApplication::clipboard()->mimeData();
    PasteMenu->setEnabled(clip && clip->hasText());
    PageDeleteMenu->setEnabled(host_.pageListShown() && CurrentPage >= 0);
}

void TPageList::PageDeleteClick() {
    if (CurrentPage < 0 || !deleteAllowed_)
        return;
    deleteAllowed_ = false;
    if (WorkingPages.isEmpty())
        return;
    FinishPictures();
    // A stale index, or a list still being rebuilt, deletes nothing.
    if (CurrentPage >= WorkingPages.count() || ListView1->count() != WorkingPages.count()) {
        deleteAllowed_ = true;
        return;
    }
    const int deleted = CurrentPage;
    const QString fileName = WorkingPages.at(deleted).FileName;
    WorkingPages.removeAt(deleted);
    for (int row = deleted; row < WorkingPages.count(); ++row)
        refreshListItem(row);
    fillingList_ = true;
    delete ListView1->takeItem(ListView1->count() - 1);
    fillingList_ = false;
    CurrentPage = -1;
    PagePicked = false;
    ListView1->clearSelection();
    ListView1->setCurrentItem(nullptr);
    PageDeleteMenu->setEnabled(!WorkingPages.isEmpty());
    if (!WorkingPages.hasPageFile(fileName))
        putDeletedPageAside(deleted, fileName);
    deleteAllowed_ = true;
}

void TPageList::putDeletedPageAside(int row, const QString& fileName) {
    const QString path = PagePath(fileName);
    const QString page = QString::number(row + 1) + QStringLiteral(" ページ目を");
    const ScannerFileMove move = moveScannerFile(path, host_.scannerKeepFolder());
    emit pageFileChanged(fileName);
    switch (move) {
    case ScannerFileMove::Trashed:
        host_.setStatus(1, page + QStringLiteral("ごみ箱に移しました。"));
        break;
    case ScannerFileMove::Kept:
        host_.setStatus(1, page + QLatin1Char(' ') + host_.scannerKeepFolder() +
                               QStringLiteral(" に移しました。"));
        break;
    case ScannerFileMove::Gone:
        break;
    case ScannerFileMove::Stuck:
        holdBackScannerFiles({path});
        break;
    }
}

bool TPageList::ListView1KeyDown(int key, Qt::KeyboardModifiers modifiers) {
    if (key != Qt::Key_Delete || (modifiers & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    // The key deletes the page that is highlighted, which the arrow keys may have moved
    // away from the page last clicked.
    QListWidgetItem* item = ListView1->currentItem();
    if (item && item->isSelected()) {
        CurrentPage = ListView1->row(item);
        PagePicked = true;
    }
    PageDeleteClick();
    return true;
}

void TPageList::PasteMenuClick() {
    QWidget* focused = QApplication::focusWidget();
    if (!focused || !focused->hasFocus() || focused->window() != host_.window())
        return;
    if (auto* line = qobject_cast<QLineEdit*>(focused))
        line->paste();
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(focused))
        plain->insertPlainText(QApplication::clipboard()->text());
    else if (auto* rich = qobject_cast<QTextEdit*>(focused))
        rich->insertPlainText(QApplication::clipboard()->text());
}

void TPageList::displayMenuClick() {
    PageRedrawMenu->setEnabled(host_.pageListShown());
}

void TPageList::PageRedispMenuClick() {
    // The rebuild lets window events run while the thumbnails are made; pages taken in or
    // cleared meanwhile would put the list out of step with them.
    if (host_.isBusy())
        return;
    FinishPictures();
    host_.setStatus(1, QStringLiteral("少々お待ちください。"));
    host_.setBusy(true);
    QString failure;
    bool rebuilt = false;
    try {
        rebuilt = RedisplayPageList();
    } catch (const PageError& e) {
        failure = e.message();
    }
    host_.setBusy(false);
    host_.setStatus(1,
                    rebuilt || !failure.isEmpty() ? QString() : QStringLiteral("表示エラーです。"));
    if (!failure.isEmpty())
        Dialogs::instance().message(host_.window(), Dialogs::Kind::Error, failure, Dialogs::Ok);
}
