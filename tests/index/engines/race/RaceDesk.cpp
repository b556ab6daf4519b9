// One workstation of the race test: saves a new volume of each round's patient and then
// overwrites that patient's first volume, in step with the other desk (a file barrier before
// each write), and prints what each save came to:
//   <round> new <volume> <outcome>      <round> over <outcome>
// Each save goes the way the window's "保存" goes: the chart PDF is written under a temporary
// name beside its final one, then filed with its row through the save journal and the checked
// save (VolumeFiling). The note of its page names the desk, the step and the round.
// usage: index_race_desk TARGET CHART_FOLDER DESK ROUNDS
// In even rounds both desks have the 端末番号 "01"; in odd rounds each has its own.

#include "chartfile/ChartPdfWriterPages.h"
#include "index/VolumeFiling.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QThread>

#include <iostream>

namespace {

QString folder;
QString desk;

void barrier(int round, const char* step) {
    const QString name = QStringLiteral("%1/.barrier-%2-%3-").arg(folder).arg(round).arg(step);
    QFile(name + desk).open(QIODevice::WriteOnly);
    const QString other =
        name + (desk == QLatin1String("A") ? QStringLiteral("B") : QStringLiteral("A"));
    while (!QFile::exists(other))
        QThread::usleep(200);
}

// A page with detail enough that its JPEG runs to many blocks, which a torn file would lose.
QString pageImage() {
    QImage image(600, 850, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb((x * 7 + y * 3) % 256, (x ^ y) % 256, (x * y) % 256));
    const QString path = QStringLiteral("%1/../page-%2.jpg").arg(folder, desk);
    image.save(path, "JPEG", 90);
    return path;
}

const char* outcomeName(VolumeSave::Outcome o) {
    switch (o) {
    case VolumeSave::Outcome::Saved:
        return "Saved";
    case VolumeSave::Outcome::Conflict:
        return "Conflict";
    case VolumeSave::Outcome::FileTaken:
        return "FileTaken";
    case VolumeSave::Outcome::FileFailed:
        return "FileFailed";
    case VolumeSave::Outcome::DatabaseFailed:
        return "DatabaseFailed";
    }
    return "?";
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5)
        return 2;
    folder = args[2];
    desk = args[3];
    const int rounds = args[4].toInt();
    ChartIndex index;
    index.openIndexDb(args[1].endsWith(QLatin1String(".sqb")) ? QString() : args[1], args[1]);
    // Every workstation keeps its save journal beside its own settings.
    const QString journalDir = QStringLiteral("%1/../desk-%2").arg(folder, desk);
    QDir().mkpath(journalDir);
    VolumeFiling filing(index, journalDir);
    TPdfWriteForm writer;
    const QString image = pageImage();

    // Writes the chart PDF of `row` whose page note is `note`, and files it.
    auto save = [&](const IndexRow& row, const QString& note, bool overwrite,
                    const IndexVersion& read) {
        VolumeSave result;
        writeChartPdf(writer, folder + QLatin1Char('/') + row.fileName, ChartPdfSettings{},
                      {{image, note, QString()}}, note, {}, {}, [&](const QString& temporaryPath) {
                          result =
                              filing.file(temporaryPath, folder + QLatin1Char('/') + row.fileName,
                                          row, overwrite, read);
                      });
        return result;
    };

    for (int round = 0; round < rounds; ++round) {
        const int patient = 50000 + round;
        const QString kaCode = round % 2 == 0 || desk == QLatin1String("A") ? QStringLiteral("01")
                                                                            : QStringLiteral("02");
        IndexRow row;
        row.patientNo = patient;
        row.keys[0] = QStringLiteral("desk ") + desk;
        barrier(round, "new");
        VolumeSave saved;
        for (int attempt = 0; attempt < 5; ++attempt) {
            int next = 1;
            for (const IndexRow& r : index.patientVolumes(patient))
                next = std::max(next, r.volumeNo + 1);
            row.volumeNo = next;
            row.fileName = QStringLiteral("HP%1_%2_%3.pdf").arg(patient).arg(next).arg(kaCode);
            saved = save(row, QStringLiteral("%1 new %2").arg(desk).arg(round), false, {});
            if (saved.outcome != VolumeSave::Outcome::Conflict &&
                saved.outcome != VolumeSave::Outcome::FileTaken)
                break;
        }
        std::cout << round << " new " << row.volumeNo << ' ' << outcomeName(saved.outcome)
                  << std::endl;

        // Both desks select the patient's first volume, then both overwrite it.
        barrier(round, "select");
        const std::vector<IndexRow> volumes = index.patientVolumes(patient);
        const IndexRow first = volumes.at(0);
        const QString file = folder + QLatin1Char('/') + first.fileName;
        const IndexVersion version = index.volumeVersion(patient, first.volumeNo, file);
        barrier(round, "over");
        IndexRow changed = first;
        changed.keys[0] = QStringLiteral("over ") + desk;
        const VolumeSave over =
            save(changed, QStringLiteral("%1 over %2").arg(desk).arg(round), true, version);
        std::cout << round << " over " << outcomeName(over.outcome) << std::endl;
    }
    return 0;
}
