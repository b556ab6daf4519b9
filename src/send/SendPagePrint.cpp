/*
 * Lays out and prints a sent page. sendPrintLayout derives the header box and the image box from
 * the printer's page size and the header's measured height. printSendPage sets the orientation,
 * reads the page size and text height, then opens one job, draws into it and closes it.
 */
#include "send/SendPagePrint.h"

#include "pageview/ImageUnit.h"
#include "platform/PrintService.h"

SendPrintLayout sendPrintLayout(const QSize& page, int headerHeight, const QSize& image) {
    const int w = page.width();
    const int h = page.height();
    // For a 2000 by 3000 page, the margins are 100 and 150, and the header box is 1800 wide at
    // (100, 150).
    const int mx = w / 20;
    const int my = h / 20;
    SendPrintLayout layout;
    const int boxWidth = (w - mx) - mx;
    // From (mx, my) to (w - mx, my + headerHeight), right and bottom edges outside.
    layout.header = QRect(mx, my, boxWidth, headerHeight);

    // On that page, with a header 40 high, the box is 3000 - 150 - 150 - 40 - 2 = 2658 high. An
    // empty image or a box with no room leaves layout.image empty, and then only the header is
    // printed.
    const int boxHeight = (h - my) - my - headerHeight - 2;
    if (image.isEmpty() || boxWidth <= 0 || boxHeight <= 0)
        return layout;
    layout.image = TImageUnit::FitRect(image.width(), image.height(), boxHeight, boxWidth)
                       .translated(mx, my + headerHeight + 2);
    return layout;
}

bool printSendPage(PrintService& printing, const QImage& image, const QString& header,
                   int pdfPageWidth, int pdfPageHeight) {
    if (printing.canChangeOrientation())
        printing.setOrientation(pdfPageWidth > pdfPageHeight ? QPageLayout::Landscape
                                                             : QPageLayout::Portrait);
    const SendPrintLayout layout =
        sendPrintLayout(printing.pageSize(), printing.textHeight(header), image.size());
    if (!printing.beginDocument(QStringLiteral("TovaneFile ") + header))
        return false;
    printing.drawText(layout.header, header);
    if (!layout.image.isEmpty())
        printing.drawImage(layout.image, image);
    return printing.endDocument();
}
