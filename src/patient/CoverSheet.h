#pragma once
// A patient's cover sheet: an A4 page that starts the patient's pages in a scanned stack. It
// carries a solid black bar 1 cm high across the top of the printable area (found on a
// thumbnail without reading anything), the patient's code as a QR code of 4 cm (error
// correction M), the number in large digits, the name, the reading and the clinic name.

#include <QImage>
#include <QSize>
#include <QString>

class PrintService;
class QPainter;

struct CoverSheetFacts {
    QString hpCode;
    QString clinicName;
    int patientNo = 0;
    QString name;
    QString reading;
};

// The QR code of `text`, one pixel per module, dark modules black, with the quiet zone of
// four modules around it. A null image when the text cannot be encoded.
QImage coverSheetQr(const QString& text);

// Draws the sheet onto a printable area of `page` device pixels at `dpi` pixels per inch.
void drawCoverSheet(QPainter& painter, const QSize& page, double dpi, const CoverSheetFacts& facts);

// The sheet as printed on a white A4 page at `dpi`, inside a margin of 5 mm.
QImage renderCoverSheet(const CoverSheetFacts& facts, int dpi);

// Prints the sheet on the selected printer, in portrait, as one job titled "TovaneFile 表紙 "
// + the number. False when the job could not start or failed.
bool printCoverSheet(PrintService& printing, const CoverSheetFacts& facts);
