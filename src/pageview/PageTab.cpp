#include "pageview/PageTab.h"

#include "core/Cp932.h"
#include "pages/WorkingPages.h"
#include "pageview/PageCanvas.h"
#include "pageview/PageView.h"
#include "platform/Dialogs.h"

#include <QComboBox>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

const int kBookmarkBytes = 16;

QString protectFailed() {
    return QStringLiteral("カルテ画像の保護に失敗しました。");
}

// A read-only page file: one without its owner's write permission (the counterpart of the
// read-only attribute, which also holds for root), or one this user may not write.
bool isReadOnly(const QFileInfo& info) {
    return !(info.permissions() & QFileDevice::WriteOwner) || !info.isWritable();
}

// The note box's text as a record holds it: a CR LF after every line, where a line break at
// the very end starts no further line; empty for a box holding nothing but line breaks.
QString noteText(const QPlainTextEdit* memo) {
    QString text = memo->toPlainText();
    if (text.count(QLatin1Char('\n')) == text.size())
        return QString();
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    QString note;
    for (const QString& line : text.split(QLatin1Char('\n')))
        note += line + QStringLiteral("\r\n");
    return note;
}

// A record's note in the note box: the line breaks of the box, without the last one. A last
// line that is empty keeps a break of its own, so that the box gives the same note back.
QString noteForBox(const QString& note) {
    QString text = note;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('\n')))
        text += QLatin1Char('\n');
    return text;
}

} // namespace

TPageTab::TPageTab(TPageView& view, TPageHost& host, const TPageTabControls& controls)
    : view_(view), host_(host), c_(controls) {}

bool TPageTab::PageShown() const {
    const int current = host_.currentPage();
    const TWorkingPages& pages = host_.workingPages();
    return view_.HasPage() && current >= 0 && current < pages.count() &&
           pages.at(current).FileName == shownFile_;
}

void TPageTab::KanjakakuninShow() {
    const int current = host_.currentPage();
    if (current < 0 || current >= host_.workingPages().count() || !host_.pagePicked()) {
        // Without a picked page nothing is shown, not even a page shown before: its picture
        // and boxes would pass for those of the current page.
        c_.BeforeBtn->setEnabled(false);
        c_.AfterBtn->setEnabled(false);
        ClearPage();
    } else {
        c_.NoteMemo->clear();
        view_.ResetTools(host_.showImage());
        enablePageButtons();
        direction_ = 1;
        ShowPage();
    }
    host_.setStatus(0, view_.ZoomText());
}

bool TPageTab::KanjakakuninHide() {
    if (host_.currentPage() < 0 || host_.currentPage() >= host_.workingPages().count())
        return true;
    host_.setShowImage(view_.ZoomIndex());
    // A page only looked at is left even when its file is read-only: nothing is lost.
    StoreShownPage();
    return !PageHeld();
}

void TPageTab::ClearPage() {
    prefetch_.DropAll();
    shownFile_.clear();
    editsFor_.clear();
    storeFailed_ = false;
    view_.ClearPage();
}

bool TPageTab::PageHeld() const {
    return storeFailed_ && PageShown() && view_.PageChanged();
}

void TPageTab::DiscardChanges() {
    if (!PageShown())
        return;
    TakePageEdits();
    view_.ClearUndo();
    ShowPage();
}

void TPageTab::BeforeBtnClick() {
    move(-1);
}

void TPageTab::AfterBtnClick() {
    move(+1);
}

void TPageTab::move(int step) {
    if (!host_.pagePicked()) {
        Dialogs::instance().message(c_.BeforeBtn->window(), Dialogs::Kind::Confirmation,
                                    QStringLiteral("開始ページを一覧で指定してください。"),
                                    Dialogs::Yes);
        return;
    }
    const int next = host_.currentPage() + step;
    if (next < 0 || next >= host_.workingPages().count())
        return;
    if (!StoreShownPage())
        return;
    host_.setCurrentPage(next);
    direction_ = step;
    view_.ClearUndo();
    c_.NoteMemo->clear();
    ShowPage();
    enablePageButtons();
    host_.setStatus(0, QString::number(next));
}

void TPageTab::enablePageButtons() {
    const int current = host_.currentPage();
    c_.BeforeBtn->setEnabled(current > 0);
    c_.AfterBtn->setEnabled(current < host_.workingPages().count() - 1);
}

void TPageTab::ShowPage() {
    const APageList& page = host_.workingPages().at(host_.currentPage());
    editsFor_ = page.FileName;
    storeFailed_ = false;
    c_.ShioriBox->setEditText(page.Bookmark);
    if (!page.Note.isEmpty())
        c_.NoteMemo->setPlainText(noteForBox(page.Note));
    const QString path = host_.pagePath(page.FileName);
    keepShownPage();
    bool shown = false;
    if (std::optional<TReadyPage> ready = prefetch_.Take(path)) {
        shownStamp_ = ready->stamp;
        view_.ShowPage(std::move(ready->page), ready->reduction);
        shown = true;
    } else {
        shownStamp_ = TFileStamp::of(path);
        shown = view_.LoadPage(path);
    }
    // A page that cannot be read shows no image (never the page before it) and is not
    // written back when it is left.
    shownFile_ = shown ? page.FileName : QString();
    prefetchNeighbours();
}

void TPageTab::keepShownPage() {
    if (shownFile_.isEmpty() || !view_.HasPage() || !view_.Untouched() || shownStamp_.size < 0)
        return;
    prefetch_.Keep(host_.pagePath(shownFile_),
                   {view_.PageBitmap(), view_.canvas()->currentReduction(), shownStamp_});
}

void TPageTab::prefetchNeighbours() {
    const int current = host_.currentPage();
    QStringList paths;
    for (const int neighbour : {current + direction_, current - direction_})
        if (neighbour >= 0 && neighbour < host_.workingPages().count())
            paths.append(host_.pagePath(host_.workingPages().at(neighbour).FileName));
    prefetch_.Want(paths, view_.ZoomFactor());
}

void TPageTab::PageFileChanged(const QString& fileName) {
    // The shown page is not kept when it is left: its file is no longer what it was decoded
    // from.
    if (fileName.isEmpty() || fileName == shownFile_)
        shownStamp_ = TFileStamp();
    if (fileName.isEmpty())
        prefetch_.DropAll();
    else
        prefetch_.Drop(host_.pagePath(fileName));
}

void TPageTab::TakePageEdits() {
    const int current = host_.currentPage();
    if (current < 0 || current >= host_.workingPages().count() ||
        host_.workingPages().at(current).FileName != editsFor_)
        return;
    APageList& page = host_.workingPages()[current];
    page.Bookmark = cutTextToBytes(c_.ShioriBox->currentText(), kBookmarkBytes);
    page.Note = noteText(c_.NoteMemo);
    host_.pageRecordChanged(current, false);
}

bool TPageTab::StoreShownPage() {
    TakePageEdits();
    return StorePageImage();
}

bool TPageTab::StorePageImage() {
    const int current = host_.currentPage();
    if (current < 0 || current >= host_.workingPages().count())
        return false;
    const APageList& page = host_.workingPages().at(current);
    const QString path = host_.pagePath(page.FileName);
    const QFileInfo info(path);
    bool stored = info.exists() && info.isFile() && !isReadOnly(info);
    // Only the page the view holds is written, and only when its pixels changed: a page that
    // was merely looked at is not encoded again, so it loses nothing.
    const bool changed = PageShown() && view_.PageChanged();
    if (stored && changed) {
        stored = view_.WritePage(path);
        prefetch_.Drop(path);
        if (stored)
            host_.pageRecordChanged(current, true);
    }
    storeFailed_ = !stored && changed;
    if (storeFailed_)
        host_.addError(QStringLiteral("*** Page Image Store Error : ") + path);
    if (!stored)
        Dialogs::instance().message(c_.BeforeBtn->window(), Dialogs::Kind::Confirmation,
                                    protectFailed(), Dialogs::Yes);
    return stored;
}
