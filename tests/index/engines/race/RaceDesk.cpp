// One workstation of the race test: saves a new volume of each round's patient and then
// overwrites that patient's first volume, in step with the other desk (a file barrier before
// each write), and prints what each save came to:
//   <round> new <volume> <outcome>      <round> over <outcome>
// usage: index_race_desk TARGET CHART_FOLDER DESK ROUNDS
// In even rounds both desks have the 端末番号 "01"; in odd rounds each has its own.

#include "index/ChartIndex.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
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

// A chart of its own for every save: the header names it, and a long body that a torn file
// would lose.
QByteArray chart(const QString& what) {
    QByteArray bytes = what.toUtf8() + '\n';
    bytes += QByteArray(200000, what.at(0).toLatin1());
    return bytes + "\nEND\n";
}

QString temporary(const QByteArray& content) {
    static int n = 0;
    const QString path = QStringLiteral("%1/.tmp-%2-%3").arg(folder, desk).arg(++n);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(content);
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
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5)
        return 2;
    folder = args[2];
    desk = args[3];
    const int rounds = args[4].toInt();
    ChartIndex index;
    index.openIndexDb(args[1].endsWith(QLatin1String(".sqb")) ? QString() : args[1], args[1]);

    for (int round = 0; round < rounds; ++round) {
        const int patient = 50000 + round;
        const QString kaCode = round % 2 == 0 || desk == QLatin1String("A") ? QStringLiteral("01")
                                                                            : QStringLiteral("02");
        IndexRow row;
        row.patientNo = patient;
        row.keys[0] = QStringLiteral("desk ") + desk;
        barrier(round, "new");
        VolumeSave save;
        for (int attempt = 0; attempt < 5; ++attempt) {
            int next = 1;
            for (const IndexRow& r : index.patientVolumes(patient))
                next = std::max(next, r.volumeNo + 1);
            row.volumeNo = next;
            row.fileName = QStringLiteral("HP%1_%2_%3.pdf").arg(patient).arg(next).arg(kaCode);
            save = index.saveNewVolume(
                row, temporary(chart(QStringLiteral("%1 new %2").arg(desk).arg(round))),
                folder + QLatin1Char('/') + row.fileName);
            if (save.outcome != VolumeSave::Outcome::Conflict &&
                save.outcome != VolumeSave::Outcome::FileTaken)
                break;
        }
        std::cout << round << " new " << row.volumeNo << ' ' << outcomeName(save.outcome)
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
        const VolumeSave over = index.overwriteVolume(
            changed, version, temporary(chart(QStringLiteral("%1 over %2").arg(desk).arg(round))),
            file);
        std::cout << round << " over " << outcomeName(over.outcome) << std::endl;
    }
    return 0;
}
