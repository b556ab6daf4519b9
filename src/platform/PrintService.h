#pragma once
// The installed printers and one print job at a time, over Qt PrintSupport and libcups (a job is
// drawn by Qt and handed to its CUPS queue here). Windows that print talk only to this class:
//
//   PrintService printing;
//   if (!printing.select(name)) ...                 // not installed
//   printing.setOrientation(QPageLayout::Landscape);
//   const QSize page = printing.pageSize();         // printable area in device pixels
//   if (printing.beginDocument(title)) {
//       printing.drawText(rect, text);  printing.drawImage(rect, image);
//       printing.newPage(); ...
//       printing.endDocument();
//   }

#include <QImage>
#include <QPageLayout>
#include <QRect>
#include <QString>
#include <QStringList>

#include <memory>

class QPainter;
class QPrinter;
class QTemporaryFile;

class PrintService {
public:
    PrintService();
    // Ends a job still open.
    ~PrintService();
    PrintService(const PrintService&) = delete;
    PrintService& operator=(const PrintService&) = delete;

    // The device names of the installed printers, as the print system lists them.
    static QStringList printerNames();
    // The printer that the print system uses when none is chosen; empty when there is none.
    static QString defaultPrinterName();

    // Selects an installed printer by its device name (letter case counts). False, and the
    // selection unchanged, when no printer of that name is installed.
    bool select(const QString& name);
    QString selected() const;

    // Whether the selected printer can print in either orientation. The page is laid out
    // by Qt before it reaches the print system, so every printer it drives can be turned.
    bool canChangeOrientation() const;
    void setOrientation(QPageLayout::Orientation orientation);
    QPageLayout::Orientation orientation() const;
    // The paper of the next job on the selected printer.
    void setPageSize(const QPageSize& size);

    // The printable area of a page of the selected printer in device pixels, and the
    // resolution those pixels have.
    QSize pageSize() const;
    int resolution() const;

    // The printed height of `text` in the printer's current font, in device pixels.
    int textHeight(const QString& text) const;

    // Starts a job of the selected printer titled `title` (the print system shows it in its
    // queue). False when no printer is selected or the job cannot start.
    bool beginDocument(const QString& title);
    bool printing() const { return painter_ != nullptr; }
    // Drawing on the current page of the started job, in device pixels. Text is drawn with
    // a transparent background, from the rectangle's top left corner.
    void drawText(const QRect& rect, const QString& text);
    void drawImage(const QRect& rect, const QImage& image);
    // The painter of the started job, for drawing beyond text and images.
    QPainter* painter() const { return painter_.get(); }
    // Ends the current page and starts another; false when the job has failed.
    bool newPage();
    // Ends the job and hands it to the print system; false when the job failed or the print
    // system refused it (a queue that accepts no jobs, say). Once begun, a job is either
    // handed over or dropped: it cannot be taken back.
    bool endDocument();

private:
    QPrinter& printer() const;
    // Hands the finished spool file to the selected printer's queue; false when refused.
    bool submit(const QPageLayout& layout, int duplex) const;

    // The selected printer: its page, resolution and orientation.
    mutable std::unique_ptr<QPrinter> printer_;
    // The started job, drawn into a PDF spool file of the selected printer's page.
    std::unique_ptr<QPrinter> job_;
    std::unique_ptr<QTemporaryFile> spool_;
    std::unique_ptr<QPainter> painter_;
    QString selected_;
    QString title_;
};
