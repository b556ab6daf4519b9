#pragma once
// Printing a sent page: the send header along the top margin and the page image below it,
// scaled to fit, at the left edge of the printable area.

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

class PrintService;

struct SendPrintLayout {
    QRect header; // where the header text is drawn, from its top left corner
    QRect image;  // where the page image is stretched to
};

// The layout on a printable area of `page` device pixels, for a header `headerHeight` pixels
// high and a page image of `image` pixels. Margins are a twentieth of the width and of the
// height; the image box lies 2 pixels below the header. The image keeps its proportions:
// scaled (in single precision) by the smaller of box width / image width and box height /
// image height, its size cut to whole pixels, at the box's left edge, not centred.
SendPrintLayout sendPrintLayout(const QSize& page, int headerHeight, const QSize& image);

// Prints one page on the selected printer: turned to landscape when `pdfPageWidth` is greater
// than `pdfPageHeight`, else portrait (on a printer that can turn), then a job titled
// "TovaneFile " + header holding the header and the image. False when the job could not be
// started or failed.
bool printSendPage(PrintService& printing, const QImage& image, const QString& header,
                   int pdfPageWidth, int pdfPageHeight);
