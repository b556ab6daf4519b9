// tovane-cover-sheet <file.png> [dpi]: draws the cover sheet of a sample patient, as "表紙印刷"
// prints it, into an image file (the README's picture is made with it at 60 dpi).

#include "patient/CoverSheet.h"

#include <QGuiApplication>
#include <QImage>

#include <cstdio>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2 || args.size() > 3) {
        std::fputs("usage: tovane-cover-sheet <file.png> [dpi]\n", stderr);
        return 2;
    }
    const int dpi = args.size() == 3 ? args[2].toInt() : 60;
    if (dpi < 30 || dpi > 600) {
        std::fputs("dpi: 30 to 600\n", stderr);
        return 2;
    }
    CoverSheetFacts facts;
    facts.hpCode = QStringLiteral("1234567890");
    facts.clinicName = QStringLiteral("みなと内科クリニック");
    facts.patientNo = 1001;
    facts.name = QStringLiteral("山田 花子");
    facts.reading = QStringLiteral("ヤマダ ハナコ");
    const QImage sheet = renderCoverSheet(facts, dpi).convertToFormat(QImage::Format_Grayscale8);
    if (!sheet.save(args[1])) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(args[1]));
        return 1;
    }
    return 0;
}
