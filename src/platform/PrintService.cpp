#include "platform/PrintService.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

PrintService::PrintService() = default;

QPrinter& PrintService::printer() const {
    // Made on first use: a QPrinter asks the print system for its default printer, which a
    // window that never prints need not wait for.
    if (!printer_)
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printer_;
}

PrintService::~PrintService() {
    endDocument();
}

QStringList PrintService::printerNames() {
    return QPrinterInfo::availablePrinterNames();
}

QString PrintService::defaultPrinterName() {
    return QPrinterInfo::defaultPrinterName();
}

bool PrintService::select(const QString& name) {
    if (printing() || name.isEmpty() || !printerNames().contains(name))
        return false;
    printer().setPrinterName(name);
    // A printer that Qt cannot open (it vanished between the two questions) leaves the
    // selection unchanged.
    if (printer().printerName() != name || !printer().isValid()) {
        printer().setPrinterName(selected_);
        return false;
    }
    selected_ = name;
    return true;
}

QString PrintService::selected() const {
    return selected_;
}

bool PrintService::canChangeOrientation() const {
    return !selected_.isEmpty();
}

void PrintService::setOrientation(QPageLayout::Orientation orientation) {
    printer().setPageOrientation(orientation);
}

QPageLayout::Orientation PrintService::orientation() const {
    return printer().pageLayout().orientation();
}

QSize PrintService::pageSize() const {
    return QSize(printer().width(), printer().height());
}

int PrintService::resolution() const {
    return printer().resolution();
}

int PrintService::textHeight(const QString& text) const {
    if (painter_)
        return painter_->fontMetrics().boundingRect(QRect(), 0, text).height();
    return QFontMetrics(QFont(), &printer()).boundingRect(QRect(), 0, text).height();
}

bool PrintService::beginDocument(const QString& title) {
    if (selected_.isEmpty() || printing())
        return false;
    printer().setDocName(title);
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(&printer())) {
        painter_.reset();
        return false;
    }
    painter_->setBackgroundMode(Qt::TransparentMode);
    painter_->setBrush(Qt::NoBrush);
    return true;
}

void PrintService::drawText(const QRect& rect, const QString& text) {
    if (painter_)
        painter_->drawText(rect, Qt::AlignLeft | Qt::AlignTop, text);
}

void PrintService::drawImage(const QRect& rect, const QImage& image) {
    if (!painter_)
        return;
    painter_->setRenderHint(QPainter::SmoothPixmapTransform);
    painter_->drawImage(rect, image);
}

bool PrintService::newPage() {
    return painter_ && printer().newPage();
}

bool PrintService::endDocument() {
    if (!painter_)
        return false;
    const bool ended = painter_->end();
    painter_.reset();
    return ended && printer().printerState() != QPrinter::Error;
}
