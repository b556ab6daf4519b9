/*
 * Shows one page image on a canvas inside the scroll box and lets the tool buttons mark it, zoom
 * it and turn it, with undo. page_ holds the full-size pixels. The canvas paints them at
 * ZoomFactor, learning of new pages and zoom steps through pageReplaced and of marked rectangles
 * through pageChanged. Pointer events arrive in view coordinates, become page points and go to the
 * tool object, which paints through paintPage and shows its drag shape through rubberMoved and
 * paintRubber. stored_ is the undo state at which page_ was shown or last written; PageChanged
 * compares against it.
 */
#include "pageview/PageView.h"

#include "chartfile/ChartPdfWriterPrepare.h"
#include "core/WholeFile.h"
#include "imaging/JpegCodec.h"
#include "imaging/PageImage.h"
#include "pageview/PageCanvas.h"
#include "pageview/ToolCursors.h"
#include "platform/Dialogs.h"

#include <QBuffer>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QImageReader>
#include <QImageWriter>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

#include <cmath>

// Index 5 is 1.0, and each step is about 1.4 times the one before; for example, 2.0 × 1.4 = 2.8.
const double TPageView::ZoomSteps[TPageView::ZoomCount] = {0.17, 0.25, 0.35, 0.5, 0.7, 1.0,
                                                           1.4,  2.0,  2.8,  4.0, 5.64};

namespace {

const int kDefaultPenWidth = 3;
const int kJpegQuality = 80;

// The text tool's font before any is chosen: the text box's, 12-pixel characters.
QFont defaultTextFont() {
    QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
    font.setPixelSize(12);
    return font;
}

// The file format a page is written back in, by its extension; the format of its content
// for an extension that names none.
QByteArray writeFormatOf(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg") ||
        suffix == QLatin1String("jpe") || suffix == QLatin1String("jfif"))
        return "JPEG";
    if (suffix == QLatin1String("png"))
        return "PNG";
    if (suffix == QLatin1String("bmp"))
        return "BMP";
    if (suffix == QLatin1String("tif") || suffix == QLatin1String("tiff"))
        return "TIFF";
    // An extension that names no format is read for its content's format. An empty result makes
    // WritePage write nothing and return false.
    return QImageReader::imageFormat(path).toUpper();
}

} // namespace

TPageView::TPageView(const TPageViewControls& controls,
                     std::function<void(int, const QString&)> status, QObject* parent)
    : QObject(parent), c_(controls), status_(std::move(status)), textFont_(defaultTextFont()) {
    // The canvas starts hidden and is shown only while a page is held. The scroll box does not
    // resize it; the canvas sizes itself to the zoomed page.
    canvas_ = new TPageCanvas(*this);
    c_.ScrollBox1->setWidget(canvas_);
    c_.ScrollBox1->setWidgetResizable(false);
    canvas_->hide();
    c_.StrBox->setFont(textFont_);

    // The preview of the text tool lets the pointer through to the view, so the release that
    // places the text is always the view's.
    TextDisplay = new QLabel(canvas_);
    TextDisplay->setObjectName(QStringLiteral("TextDisplay"));
    TextDisplay->setAttribute(Qt::WA_TransparentForMouseEvents);
    TextDisplay->setAutoFillBackground(false);
    TextDisplay->hide();
    showPenColor();
}

TPageView::~TPageView() = default;

// ---- Page ---------------------------------------------------------------------------------

bool TPageView::LoadPage(const QString& path) {
    // A file that cannot be decoded gives a null image; the view then shows nothing, and the call
    // returns false.
    ShowPage(loadPageImage(path));
    return !page_.isNull();
}

void TPageView::ShowPage(QImage page, const QImage& reduction) {
    // A drag in progress is cancelled first, so the tool never finishes a shape on the new page.
    EndDrawing();
    page_ = std::move(page);
    untouched_ = true;
    // The page as shown counts as stored, so PageChanged stays false until the undo state moves.
    stored_ = undo_.state();
    canvas_->show();
    canvas_->pageReplaced(reduction);
    updatePreviewFont();
}

void TPageView::ClearPage() {
    EndDrawing();
    page_ = QImage();
    untouched_ = false;
    ClearUndo();
    canvas_->pageReplaced();
    canvas_->hide();
}

bool TPageView::PageChanged() const {
    if (!HasPage() || undo_.state() == stored_)
        return false;
    // Turns that bring the page round again (left then right, upside down twice) leave the
    // pixels as they were: such a page is unchanged.
    const QImage before = undo_.pageAt(stored_);
    // Without the earlier image there is nothing to compare, so the page counts as changed.
    return before.isNull() || before != page_;
}

bool TPageView::WritePage(const QString& path) {
    if (page_.isNull())
        return false;
    const QByteArray format = writeFormatOf(path);
    QByteArray bytes;
    if (format == "JPEG") {
        bytes = encodeJpeg(page_, kJpegQuality);
    } else if (!format.isEmpty()) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, format);
        if (!writer.write(page_))
            bytes.clear();
    }
    // No file is touched when encoding fails. Only a successful write moves stored_.
    if (bytes.isEmpty() || !writeWholeFile(path, bytes))
        return false;
    markStored();
    return true;
}

void TPageView::markStored() {
    stored_ = undo_.state();
}

void TPageView::ResetTools(int zoomIndex) {
    EndDrawing();
    ClearUndo();
    SetZoomIndex(zoomIndex);
    ChooseTool(TTool::None);
    TextDisplay->hide();
    penColor_ = Qt::black;
    showPenColor();
    penWidth_ = kDefaultPenWidth;
    textFont_ = c_.StrBox->font();
    textColor_ = Qt::black;
}

void TPageView::ClearUndo() {
    undo_.clear();
    stored_ = undo_.state();
    c_.UndoBtn->setEnabled(false);
}

// ---- Zoom ---------------------------------------------------------------------------------

void TPageView::SetZoomIndex(int index) {
    // Out-of-range indexes stop at the ends: zooming in at index 10 stays at 5.64.
    zoomIndex_ = std::clamp(index, 0, ZoomCount - 1);
}

QPoint TPageView::ToImagePoint(const QPoint& viewPoint) const {
    const double f = ZoomFactor();
    // The page point is truncated. At 0.35, view x 35 gives page x 100; at 2.0, view x 5 gives
    // page x 2.
    return QPoint(int(viewPoint.x() / f), int(viewPoint.y() / f));
}

void TPageView::RefreshPageView() {
    canvas_->pageReplaced();
    updatePreviewFont();
}

void TPageView::ZoomInBtnClick() {
    zoomTo(zoomIndex_ + 1);
}

void TPageView::ZoomOutBtnClick() {
    zoomTo(zoomIndex_ - 1);
}

void TPageView::zoomTo(int index) {
    QScrollArea* box = c_.ScrollBox1;
    // The page point in the middle of the visible part stays in the middle.
    const QPointF middle(box->horizontalScrollBar()->value() + box->viewport()->width() / 2.0,
                         box->verticalScrollBar()->value() + box->viewport()->height() / 2.0);
    // Example: from factor 1.0 to 1.4 with the scroll bar at 100 and a 400-pixel viewport, the
    // middle 300 becomes page 300, then view 420, so the bar goes to 220.
    const QPointF pagePoint = middle / ZoomFactor();
    SetZoomIndex(index);
    RefreshPageView();
    const QPointF moved = pagePoint * ZoomFactor();
    box->horizontalScrollBar()->setValue(int(moved.x() - box->viewport()->width() / 2.0));
    box->verticalScrollBar()->setValue(int(moved.y() - box->viewport()->height() / 2.0));
    status_(0, ZoomText());
}

QString TPageView::ZoomText() const {
    // Two decimals, for example "0.17" or "5.64".
    return QString::number(ZoomFactor(), 'f', 2);
}

// ---- Tools --------------------------------------------------------------------------------

void TPageView::ChooseTool(TTool tool) {
    EndDrawing();
    tool_ = tool;
    // The tool object is made before the table lookup, so None and any tool missing from the table
    // still get an object, with the arrow cursor.
    toolObject_ = makePaintTool(tool);
    const struct {
        TTool tool;
        QToolButton* button;
        int cursor;
    } table[] = {{TTool::Pen, c_.PenBtn, crPen},        {TTool::Eraser, c_.EraserBtn, crEraser},
                 {TTool::Line, c_.LineBtn, crLine},     {TTool::Circle, c_.CurcleBtn, crCircle},
                 {TTool::Square, c_.SquareBtn, crRect}, {TTool::Spoit, c_.SpoitBtn, crSpoit},
                 {TTool::Text, c_.StrSetBtn, crTitle}};
    QToolButton* indicator = c_.DispToolBtn;
    for (const auto& row : table) {
        if (row.tool != tool)
            continue;
        const QCursor cursor = toolCursor(row.cursor);
        canvas_->setCursor(cursor);
        // The indicator shows the chosen tool's picture and names it.
        indicator->setIcon(QIcon(cursor.pixmap()));
        indicator->setText(row.button->text());
        indicator->setToolTip(row.button->text());
        indicator->setAccessibleName(row.button->text());
        if (tool == TTool::Text) {
            TextDisplay->setText(text());
            updatePreviewFont();
            TextDisplay->hide();
        }
        return;
    }
    canvas_->setCursor(Qt::ArrowCursor);
    indicator->setIcon(QIcon());
    indicator->setText(QStringLiteral("ツール"));
    indicator->setToolTip(QStringLiteral("ツール"));
    indicator->setAccessibleName(QStringLiteral("ツール"));
}

void TPageView::ColorBtnClick() {
    QColor color = penColor_;
    if (Dialogs::instance().chooseColor(canvas_->window(), color))
        SetPenColor(color);
}

void TPageView::DotSizeBoxClick(int entry) {
    // Entries count from 0, so the first entry gives a width of 1.
    penWidth_ = entry + 1;
}

void TPageView::StrPropertyBtnClick() {
    QFont font = textFont_;
    QColor color = textColor_;
    if (!Dialogs::instance().chooseFontWithColor(canvas_->window(), font, color))
        return;
    // Text is placed in page pixels: a size chosen in points is taken at 96 dots per inch,
    // as the desktop shows it.
    if (font.pixelSize() <= 0)
        font.setPixelSize(std::max(1, int(std::lround(font.pointSizeF() * 96.0 / 72.0))));
    textFont_ = font;
    textColor_ = color;
    updatePreviewFont();
}

double TPageView::markScale() const {
    const QSize area = filedArea_ ? filedArea_() : QSize();
    // 1.0 when there is no page or no filed area; otherwise saveReduction's factor for the page
    // size and the area.
    return page_.isNull() || area.isEmpty() ? 1.0 : saveReduction(page_.size(), area);
}

int TPageView::MarkWidth() const {
    // For example, pen width 3 at scale 0.5 gives lround(1.5) = 2; the result is never below 1.
    return std::max(1, int(std::lround(penWidth_ * markScale())));
}

QFont TPageView::MarkFont() const {
    QFont font = textFont_;
    const double pixels =
        textFont_.pixelSize() > 0 ? textFont_.pixelSize() : textFont_.pointSizeF() * 96.0 / 72.0;
    font.setPixelSize(std::max(1, int(std::lround(pixels * markScale()))));
    return font;
}

void TPageView::showPenColor() {
    QPalette palette = c_.ColorPanel->palette();
    palette.setColor(QPalette::Window, penColor_);
    c_.ColorPanel->setPalette(palette);
    c_.ColorPanel->setAutoFillBackground(true);
    c_.ColorPanel->setToolTip(penColor_.name());
    c_.ColorPanel->setAccessibleDescription(penColor_.name());
}

void TPageView::updatePreviewFont() {
    // The text as it will be placed on the page, at the zoom; halves round to even, as the
    // current rounding mode of the floating point unit does.
    QFont font = MarkFont();
    // For example, 5 pixels at zoom 0.5 gives nearbyint(2.5) = 2.
    font.setPixelSize(std::max(1, int(std::nearbyint(font.pixelSize() * ZoomFactor()))));
    TextDisplay->setFont(font);
    QPalette palette = TextDisplay->palette();
    palette.setColor(QPalette::WindowText, textColor_);
    TextDisplay->setPalette(palette);
    TextDisplay->adjustSize();
}

QString TPageView::text() const {
    return c_.StrBox->currentText();
}

// ---- Undo and turns -----------------------------------------------------------------------

void TPageView::pushUndoStep() {
    untouched_ = false;
    undo_.push();
    // The index of the new step above 10: the twelfth step and every one after it.
    if (undo_.count() - 1 > 10)
        status_(1, QStringLiteral("画像変更の制限が近づいています。"));
}

void TPageView::budgetExceeded(bool dropped) {
    if (dropped)
        status_(1, QStringLiteral("古い変更は元に戻せなくなりました。"));
}

void TPageView::UndoBtnClick() {
    if (undo_.isEmpty())
        return;
    EndDrawing();
    // undo_ restores page_ in place, and the whole view is then renewed.
    undo_.undo(page_);
    RefreshPageView();
    if (undo_.isEmpty())
        c_.UndoBtn->setEnabled(false);
}

void TPageView::turn(void (TImageUnit::*operation)(const QImage&)) {
    if (page_.isNull())
        return;
    status_(1, QString());
    pushUndoStep();
    c_.UndoBtn->setEnabled(true);
    (imageUnit_.*operation)(page_);
    // The undo step is already pushed at this point, but the page itself is left as it was.
    if (imageUnit_.ResultBitmap.isNull())
        return; // no memory for the turned page: the page stays as it is
    // The step takes over the former page itself; nothing is copied.
    const bool dropped = undo_.saveWholePage(page_);
    page_ = std::move(imageUnit_.ResultBitmap);
    imageUnit_.ResultBitmap = QImage();
    RefreshPageView();
    budgetExceeded(dropped);
}

void TPageView::RotLeftBtnClick() {
    turn(&TImageUnit::RotateLeft);
}

void TPageView::RotRieghtBtnClick() {
    turn(&TImageUnit::RotateRight);
}

void TPageView::UpDownBtnClick() {
    turn(&TImageUnit::Rotate180);
}

// ---- Pointer ------------------------------------------------------------------------------

void TPageView::Image1MouseDown(Qt::MouseButton button, const QPoint& viewPoint) {
    if (button != Qt::LeftButton || tool_ == TTool::None || !toolObject_ || page_.isNull() ||
        drawing_)
        return;
    status_(1, QString());
    pushUndoStep();
    pressPoint_ = currentPoint_ = ToImagePoint(viewPoint);
    drawing_ = true;
    // The eyedropper pushes a step too but leaves the undo button as it is.
    if (tool_ != TTool::Spoit)
        c_.UndoBtn->setEnabled(true);
    if (tool_ == TTool::Text) {
        TextDisplay->setText(text());
        TextDisplay->adjustSize();
        placePreview(viewPoint);
        TextDisplay->show();
    }
    // Points are set and drawing_ is true before press, so the tool sees a drag in progress.
    toolObject_->press(*this, pressPoint_);
}

void TPageView::Image1MouseMove(const QPoint& viewPoint) {
    if (!drawing_)
        return;
    currentPoint_ = ToImagePoint(viewPoint);
    if (tool_ == TTool::Text)
        placePreview(viewPoint);
    toolObject_->move(*this, currentPoint_);
}

void TPageView::Image1MouseUp(Qt::MouseButton button, const QPoint& viewPoint) {
    if (button != Qt::LeftButton || !drawing_)
        return;
    currentPoint_ = ToImagePoint(viewPoint);
    drawing_ = false;
    TextDisplay->hide();
    // drawing_ is cleared before release, so paintRubber draws no rubber shape once the tool
    // paints the final one.
    toolObject_->release(*this, currentPoint_);
}

void TPageView::EndDrawing() {
    if (!drawing_)
        return;
    drawing_ = false;
    TextDisplay->hide();
    if (toolObject_)
        toolObject_->cancel(*this);
}

void TPageView::placePreview(const QPoint& viewPoint) {
    TextDisplay->move(viewPoint);
}

void TPageView::paintRubber(QPainter& painter) const {
    if (!toolObject_ || !drawing_)
        return;
    painter.save();
    painter.scale(ZoomFactor(), ZoomFactor());
    // With exclusive-or, drawing the same shape twice restores the pixels beneath it; white
    // inverts them, so the shape shows on any colour.
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.setPen(QPen(Qt::white, MarkWidth(), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    toolObject_->drawRubber(painter);
    painter.restore();
}

// ---- TToolEnvironment ---------------------------------------------------------------------

void TPageView::paintPage(const QRect& bounds, const std::function<void(QPainter&)>& paint) {
    // Marks are clipped to the page; a shape wholly outside it saves no undo region and repaints
    // nothing.
    const QRect area = bounds & page_.rect();
    if (area.isEmpty())
        return;
    // Grey pages take colour at their first mark.
    if (page_.format() != QImage::Format_RGB32)
        page_ = page_.convertToFormat(QImage::Format_RGB32);
    // The region is saved before painting, so undoing restores exactly the clipped area.
    const bool dropped = undo_.saveRegion(page_, area);
    {
        QPainter painter(&page_);
        painter.setClipRect(area);
        paint(painter);
    }
    canvas_->pageChanged(area);
    budgetExceeded(dropped);
}

QColor TPageView::pagePixel(const QPoint& at) const {
    if (!page_.rect().contains(at))
        return QColor();
    // Points off the page give an invalid QColor.
    return page_.pixelColor(at);
}

void TPageView::pickColor(const QColor& color) {
    SetPenColor(color);
}

void TPageView::SetPenColor(const QColor& color) {
    penColor_ = color;
    showPenColor();
}

void TPageView::rubberMoved(const QRect& was, const QRect& is) {
    // Repainting the union erases the old rubber shape and draws the new one in a single pass.
    canvas_->repaintPageRect(was.united(is));
}
