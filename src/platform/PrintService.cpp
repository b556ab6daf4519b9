#include "platform/PrintService.h"

#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryFile>

#include <cups/cups.h>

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

void PrintService::setPageSize(const QPageSize& size) {
    printer().setPageSize(size);
}

QPageLayout::Orientation PrintService::orientation() const {
    return printer().pageLayout().orientation();
}

QSize PrintService::pageSize() const {
    const QPrinter& device = job_ ? *job_ : printer();
    return QSize(device.width(), device.height());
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
    // The job is drawn into a PDF file of the selected printer's page, as Qt's own printing
    // to CUPS does, and handed to the queue by this class: Qt drops the print system's
    // answer, so a job that the queue refused would pass for printed.
    spool_ = std::make_unique<QTemporaryFile>(QDir::tempPath() +
                                              QStringLiteral("/tovane-print-XXXXXX.pdf"));
    if (!spool_->open()) {
        spool_.reset();
        return false;
    }
    spool_->close();
    const QPrinter& source = printer();
    job_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    job_->setOutputFormat(QPrinter::PdfFormat);
    job_->setOutputFileName(spool_->fileName());
    job_->setResolution(source.resolution());
    job_->setFullPage(source.fullPage());
    job_->setPageLayout(source.pageLayout());
    job_->setDocName(title);
    title_ = title;
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(job_.get())) {
        painter_.reset();
        job_.reset();
        spool_.reset();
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
    return painter_ && job_->newPage();
}

bool PrintService::endDocument() {
    if (!painter_)
        return false;
    // Ending the painter writes the spool file whole and closes it.
    bool ok = painter_->end();
    painter_.reset();
    ok = ok && job_->printerState() != QPrinter::Error;
    const QPageLayout layout = job_->pageLayout();
    job_.reset();
    ok = ok && submit(layout, printer().duplex());
    spool_.reset();
    return ok;
}

bool PrintService::submit(const QPageLayout& layout, int duplex) const {
    // The options Qt's own printing to CUPS gives a job: the paper and the sides.
    const char* sides = "one-sided";
    if (duplex == QPrinter::DuplexLongSide ||
        (duplex == QPrinter::DuplexAuto && layout.orientation() == QPageLayout::Portrait))
        sides = "two-sided-long-edge";
    else if (duplex == QPrinter::DuplexShortSide || duplex == QPrinter::DuplexAuto)
        sides = "two-sided-short-edge";
    cups_option_t* options = nullptr;
    int count = cupsAddOption("media", layout.pageSize().key().toUtf8().constData(), 0, &options);
    count = cupsAddOption("sides", sides, count, &options);
    // A printer instance ("queue/instance") prints on its queue.
    const QByteArray queue = selected_.section(QLatin1Char('/'), 0, 0).toUtf8();
    const int job = cupsPrintFile2(CUPS_HTTP_DEFAULT, queue.constData(),
                                   QFile::encodeName(spool_->fileName()).constData(),
                                   title_.toUtf8().constData(), count, options);
    cupsFreeOptions(count, options);
    return job > 0;
}
