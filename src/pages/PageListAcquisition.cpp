// Page acquisition: "取込" reads the Scanner folder into the working pages, "画像ファイル読込み"
// copies image files in, and the scanner (SANE) saves one scanned page into a file.

#include "pages/PageList.h"

#include "core/Registory.h"
#include "core/Workspace.h"

#include "imaging/JpegCodec.h"
#include "pages/Thumbnail.h"
#include "pages/WorkingPagesFiles.h"
#include "platform/Dialogs.h"
#include "platform/Scanner.h"
#include "platform/ScannerError.h"
#include "platform/ScannerSourceDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSaveFile>
#include <QTabWidget>

#include <algorithm>

namespace {

// The save dialog's filters, in the order whose index picks the extension below.
const QStringList& twainFilters() {
    static const QStringList filters = {
        QStringLiteral("JPEG (*.jpg *.jpeg)"), QStringLiteral("BMP (*.bmp)"),
        QStringLiteral("TIFF (*.tiff *.tif)"), QStringLiteral("PNG (*.png)")};
    return filters;
}
const char* const twainExtensions[] = {".jpg", ".bmp", ".tif", ".png"};

// `path` with the extension of its name replaced (or added).
QString withExtension(const QString& path, const char* extension) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot > slash + 1 ? path.left(dot) : path;
    return stem + QLatin1String(extension);
}

// Writes the image whole or not at all, in the format of the extension (JPEG at quality 80).
bool writeImageFile(const QImage& image, const QString& path, int filter) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (filter == 0) {
        const QByteArray jpeg = encodeJpeg(image, 80);
        if (jpeg.isEmpty() || file.write(jpeg) != jpeg.size())
            return false;
    } else {
        static const char* const formats[] = {"jpeg", "bmp", "tiff", "png"};
        QImageWriter writer(&file, formats[filter]);
        if (!writer.write(image))
            return false;
    }
    return file.commit();
}

QString heldBackText(int count) {
    return QStringLiteral("削除できなかったファイル ") + QString::number(count) +
           QStringLiteral(" 件は取り込みませんでした。");
}

const QStringList& readRefusals() {
    static const QStringList texts = {QStringLiteral("指定のフォルダーがありません。"),
                                      QStringLiteral("ファイル形式が指定されていません。"),
                                      QStringLiteral("読込みファイルが指定されていません。")};
    return texts;
}

} // namespace

void TPageList::connectAcquisition() {
    TwainScanner = new Scanner(this);
    connect(TwainScanner, &Scanner::acquired, this, &TPageList::TwainAcquired);
    connect(TwainScanner, &Scanner::failed, this, &TPageList::TwainFailed);
    connect(TwainScanner, &Scanner::cancelled, this, [this] { host_.setBusy(false); });
    connect(ImageFileReadMenu, &QAction::triggered, this, &TPageList::ReadFilesClick);
    connect(TwainSelectMenu, &QAction::triggered, this, &TPageList::TwainSourceMenuClick);
    connect(TwainReadMenu, &QAction::triggered, this, &TPageList::TwainReadMenuClick);
}

QString TPageList::ImageFileFilter() const {
    return imageFileFilter(host_.reg().JpegType, host_.reg().TiffType, host_.reg().BitmapType,
                           host_.reg().PngType);
}

void TPageList::ScannerReadClick() {
    if (!host_.shownPageMayBeLeft())
        return;
    FinishPictures();
    // The patient number must be confirmed again after new pages, and the same number may be.
    host_.cancelConfirmation();
    host_.setBusy(true);
    heldBack_ = 0;
    try {
        ReadScannerFolder();
    } catch (const std::exception& e) {
        Dialogs::instance().message(host_.window(), Dialogs::Kind::Error,
                                    QString::fromUtf8(e.what()), Dialogs::Abort);
        host_.addError(QStringLiteral("** Scanner Read Error"));
    }
    host_.setBusy(false);
    PageDeleteMenu->setEnabled(ListView1->count() > 0);
    host_.chartButtonsOff();
    host_.showPageList();
    // A read that could not start says why (no folder, no file type, no file); that reason
    // stays in view rather than giving way to the general text.
    if (!readRefusals().contains(host_.statusText(1)))
        host_.setStatus(1, WorkingPages.isEmpty() ? QStringLiteral("画像がありません。")
                                                  : QStringLiteral("患者番号を入力してください。"));
    if (heldBack_ > 0)
        host_.setStatus(1, heldBackText(heldBack_));
    host_.focusPatientNumber();
    announceBatchUp();
}

void TPageList::ReadScannerFolder() {
    host_.setStatus(1, QString());
    host_.showPageList();
    if (!QFileInfo(host_.workspace().scannerDir()).isDir()) {
        host_.setStatus(1, QStringLiteral("指定のフォルダーがありません。"));
        return;
    }
    const QString filter = ImageFileFilter();
    if (filter.isEmpty()) {
        host_.setStatus(1, QStringLiteral("ファイル形式が指定されていません。"));
        return;
    }
    AddScannerFiles(filterPatterns(filter));
    if (WorkingPages.isEmpty()) {
        PagePicked = false;
        CurrentPage = -1;
        ListView1->setCurrentItem(nullptr);
    } else {
        PagePicked = true;
        CurrentPage = 0;
        ListView1->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
    }
    host_.setStatus(0, QString::number(WorkingPages.count()));
}

void TPageList::AddScannerFiles(const QStringList& patterns) {
    host_.setStatus(1, QString());
    QStringList names = matchingFiles(host_.workspace().scannerDir(), patterns);
    if (names.isEmpty()) {
        host_.setStatus(1, QStringLiteral("読込みファイルが指定されていません。"));
        return;
    }
    if (host_.reg().Sequence != 0)
        std::reverse(names.begin(), names.end());
    addFolderFiles(names, FindCoverSheets);
}

bool TPageList::AddScannerFile(const QString& name) {
    FinishPictures();
    heldBack_ = 0;
    if (!HasPageFile(name))
        addFolderFiles({name}, false);
    if (heldBack_ > 0)
        host_.setStatus(1, heldBackText(heldBack_));
    return HasPageFile(name);
}

void TPageList::addFolderFiles(const QStringList& names, bool findCoverSheets) {
    const QStringList held = scannerHeld_.heldAmong(host_.workspace().scannerDir(), names);
    heldBack_ = int(held.size());
    QStringList fresh;
    for (const QString& name : names)
        if (!HasPageFile(name) && !held.contains(name) && QFileInfo(PagePath(name)).isFile())
            fresh << name;
    // Thumbnails are made on worker threads; pages are appended in order as each is ready,
    // and the first unreadable one stops the walk with the pages before it kept.
    QStringList paths;
    for (const QString& name : fresh)
        paths << PagePath(name);
    const bool listWasEmpty = WorkingPages.isEmpty();
    ThumbnailBatch batch(paths, ThumbNailList.side(), findCoverSheets);
    if (!findCoverSheets) {
        for (int i = 0; i < fresh.size(); ++i)
            appendPage(fresh[i], QString(), QString(), batch.take(i));
        return;
    }
    // The split needs the whole stack seen before any of it joins the list.
    QList<PageLook> looks;
    QList<CoverLook> stack;
    for (int i = 0; i < fresh.size(); ++i) {
        looks << batch.takeLook(i);
        stack << CoverLook{fresh[i], looks.last().coverBar, looks.last().codes};
    }
    const CoverSplit split = splitAtCoverSheets(stack, host_.reg().HPCode);
    if (!split.batches.isEmpty())
        return takeUpStack(fresh, looks, split, listWasEmpty);
    for (int i = 0; i < fresh.size(); ++i)
        appendPage(fresh[i], QString(), QString(), looks[i].thumbnail);
}

void TPageList::ReadFilesClick() {
    if (!host_.shownPageMayBeLeft())
        return;
    host_.setStatus(1, QString());
    const QString start =
        QFileInfo(host_.reg().FileOpenDir).isDir() ? host_.reg().FileOpenDir : QDir::homePath();
    const QStringList files = Dialogs::instance().openFiles(
        host_.window(), QString(), start,
        {QStringLiteral("画像ファイル (*.jpg *.Jpeg *.tif *.tiff *.bmp *.png)")});
    // The dialog gives no list both when cancelled and when nothing was chosen.
    if (files.isEmpty()) {
        host_.setStatus(1, QStringLiteral("読み込みファイルの指定はキャンセルされました。"));
        return;
    }
    host_.reg().FileOpenDir = QFileInfo(files.constFirst()).absolutePath();
    bool copied = true;
    for (const QString& file : files) {
        const bool copy = copyIntoFolder(file, host_.workspace().scannerDir());
        emit pageFileChanged(QFileInfo(file).fileName());
        if (!copy) {
            copied = false;
            break;
        }
    }
    ScannerReadClick();
    // The read sets its own status text; a failed copy must not pass for a full success.
    if (!copied)
        host_.setStatus(1, QStringLiteral("画像ファイルの読込みに失敗しました。"));
}

void TPageList::TwainSourceMenuClick() {
    if (TwainScanner->isBusy())
        return;
    QList<ScannerDevice> devices;
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        devices = scannerDevices();
    } catch (const ScannerError& e) {
        host_.addError(QStringLiteral("** ") + QString::fromLocal8Bit(e.what()));
    }
    QApplication::restoreOverrideCursor();
    ScannerSourceDialog dialog(devices, TwainScanner->device(), host_.window());
    const bool chosen = Dialogs::instance().exec(&dialog) == QDialog::Accepted &&
                        !dialog.selectedDevice().isEmpty();
    if (chosen)
        TwainScanner->setDevice(dialog.selectedDevice());
    TwainReadMenu->setEnabled(chosen);
}

void TPageList::TwainReadMenuClick() {
    // A scan is a long operation of its own: it never starts in the middle of another one,
    // and the window stays busy until its page is saved, as under the scanner's own modal
    // dialog. A save that ended meanwhile would otherwise delete the page with its reset.
    if (host_.isBusy() || TwainScanner->isBusy())
        return;
    // As after "取込": the number must be confirmed again, and "保存" waits for it, so that no
    // save files the chart without the scan and then empties the Scanner folder under it.
    host_.cancelConfirmation();
    host_.setStatus(1, QString());
    host_.setBusy(true);
    if (!TwainScanner->acquire())
        host_.setBusy(false);
}

void TPageList::TwainAcquired(const QImage& image) {
    saveScannedPage(image);
    host_.setBusy(false);
}

void TPageList::saveScannedPage(const QImage& image) {
    int filter = -1;
    const QString chosen = Dialogs::instance().saveFile(
        host_.window(), QString(), host_.workspace().scannerDir() + QLatin1Char('/'),
        twainFilters(), QStringLiteral("jpg"), &filter);
    if (chosen.isEmpty())
        return;
    if (filter < 0 || filter > 3)
        filter = 0;
    const QString path = withExtension(chosen, twainExtensions[filter]);
    const bool written = writeImageFile(image, path, filter);
    emit pageFileChanged(QFileInfo(path).fileName());
    if (!written) {
        host_.setStatus(1, QStringLiteral("＊＊＊ Twainの読み込みに失敗しました。"));
        host_.addError(QStringLiteral("*** Twain Read Error"));
    }
}

void TPageList::TwainFailed(const QString&) {
    host_.setStatus(1, QStringLiteral("＊＊＊ Twainの読み込みに失敗しました。"));
    host_.addError(QStringLiteral("*** Twain Read Error"));
    host_.setBusy(false);
}
