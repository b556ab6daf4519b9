// Saving a 100-page volume of 2480 x 3508 scans (A4 at 300 dpi, scanner JPEGs at quality 90):
// through the main window's "保存" (chart state, page list, progress, busy state, index row,
// activity log, reset of the Scanner folder) beside the chart PDF writer alone on the same
// files. The window's path is meant to add at most a tenth to the writer's time.
//
// Overwriting that volume unchanged ("上書" after "確認"/"選択"): every page already fits the
// page and is filed with its own bytes, beside the same overwrite with every page decoded,
// scaled and encoded again.
#include "BenchDialogs.h"
#include "BenchScan.h"
#include "chartfile/ChartPdfWriterPages.h"
#include "imaging/JpegCodec.h"
#include "index/IndexFile.h"
#include "mainwindow/MainForm.h"
#include "pages/PageList.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <unistd.h>

namespace {

constexpr int kPages = 100;
constexpr int kDistinctScans = 4;

// The scans, made once: scan000.jpg to scan099.jpg in one folder.
struct Scans {
    QTemporaryDir dir;
    QStringList names;
    Scans() {
        QByteArray scans[kDistinctScans];
        for (int i = 0; i < kDistinctScans; ++i)
            scans[i] = makeBenchScan(quint32(i + 1));
        for (int i = 0; i < kPages; ++i) {
            const QString name = QStringLiteral("scan%1.jpg").arg(i, 3, 10, QLatin1Char('0'));
            QFile file(dir.filePath(name));
            file.open(QIODevice::WriteOnly);
            file.write(scans[i % kDistinctScans]);
            names << name;
        }
    }
    QString path(const QString& name) const { return dir.filePath(name); }
};

const Scans& scans() {
    static const Scans instance;
    return instance;
}

void BM_WriterAlone(benchmark::State& state) {
    QTemporaryDir out;
    QList<ChartPageInput> pages;
    for (const QString& name : scans().names)
        pages.append({scans().path(name), QString(), QString()});
    for (auto _ : state) {
        TPdfWriteForm writer;
        writeChartPdf(writer, out.filePath(QStringLiteral("volume.pdf")), ChartPdfSettings(), pages,
                      QStringLiteral("1234567 医院 01 2026/12/11 9:03:07 1 0"));
    }
}
BENCHMARK(BM_WriterAlone)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_WindowSave(benchmark::State& state) {
    QTemporaryDir temp;
    qputenv("XDG_CONFIG_HOME", temp.filePath(QStringLiteral("config")).toLocal8Bit());
    const Workspace workspace{temp.filePath(QStringLiteral("program"))};
    QDir().mkpath(workspace.scannerDir());
    QDir().mkpath(workspace.databaseDir());
    createIndexFile(workspace.indexFile());
    BenchDialogs dialogs;
    Dialogs::install(&dialogs);
    {
        TMainForm form(workspace);
        if (!form.FormCreate()) {
            state.SkipWithError("the main window could not be created");
            Dialogs::install(nullptr);
            return;
        }
        form.show();
        form.Reg.Target = temp.filePath(QStringLiteral("charts")) + QLatin1Char('/');
        form.Reg.WriteDate = false;
        int volume = 0;
        for (auto _ : state) {
            state.PauseTiming();
            // The pages as "取込" leaves them: files in the Scanner folder, one record each.
            // Hard links keep the setup cheap; "保存" removes them with the reset.
            for (const QString& name : scans().names) {
                const QString target = workspace.scannerDir() + QLatin1Char('/') + name;
                if (::link(QFile::encodeName(scans().path(name)).constData(),
                           QFile::encodeName(target).constData()) != 0)
                    QFile::copy(scans().path(name), target);
                form.Pages->WorkingPages.append({name, -1, QString(), QString()});
            }
            form.PatientNo = 1;
            form.VolumeNo = volume++;
            form.FilingState = TFilingState::New;
            form.SaveButton->setEnabled(true);
            state.ResumeTiming();

            form.SaveButton->click();

            state.PauseTiming();
            if (form.FilingState != TFilingState::Idle || !form.Pages->WorkingPages.isEmpty()) {
                state.SkipWithError("the save did not go through");
                break;
            }
            QFile::remove(QDir(form.Reg.Target)
                              .filePath(toNativePath(form.VolumeFolder).mid(1) + QLatin1Char('/') +
                                        form.VolumeFileName));
            state.ResumeTiming();
        }
    }
    Dialogs::install(nullptr);
}
BENCHMARK(BM_WindowSave)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// 上書 of patient 1's volume 0, first saved from the scans through the window, unchanged.
void overwriteUnchanged(benchmark::State& state, bool reencode) {
    QTemporaryDir temp;
    qputenv("XDG_CONFIG_HOME", temp.filePath(QStringLiteral("config")).toLocal8Bit());
    const Workspace workspace{temp.filePath(QStringLiteral("program"))};
    QDir().mkpath(workspace.scannerDir());
    QDir().mkpath(workspace.databaseDir());
    createIndexFile(workspace.indexFile());
    BenchDialogs dialogs;
    Dialogs::install(&dialogs);
    {
        TMainForm form(workspace);
        if (!form.FormCreate()) {
            state.SkipWithError("the main window could not be created");
            Dialogs::install(nullptr);
            return;
        }
        form.show();
        form.Reg.Target = temp.filePath(QStringLiteral("charts")) + QLatin1Char('/');
        form.Reg.WriteDate = false;
        form.Reg.WriteInhibit = false;
        for (const QString& name : scans().names) {
            QFile::copy(scans().path(name), workspace.scannerDir() + QLatin1Char('/') + name);
            form.Pages->WorkingPages.append({name, -1, QString(), QString()});
        }
        form.PatientNo = 1;
        form.VolumeNo = 0;
        form.FilingState = TFilingState::New;
        form.SaveButton->setEnabled(true);
        form.SaveButton->click();
        const QString path = QDir(form.Reg.Target)
                                 .filePath(toNativePath(form.VolumeFolder).mid(1) +
                                           QLatin1Char('/') + form.VolumeFileName);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            state.SkipWithError("the first save did not go through");
            Dialogs::install(nullptr);
            return;
        }
        const QByteArray firstSave = file.readAll();
        file.close();
        form.PdfWriteForm.ReencodeEveryPage = reencode;

        for (auto _ : state) {
            state.PauseTiming();
            QFile::remove(path);
            if (QFile out(path); out.open(QIODevice::WriteOnly))
                out.write(firstSave);
            form.IdEdit->setText(QStringLiteral("1"));
            form.PidBtn->click();
            form.VolNoEdit->setEditText(QStringLiteral("0"));
            form.SubNoBtn->click();
            // The pictures of the opened volume are made before the timed press: "上書"
            // would wait for them.
            while (form.Pages->PicturesPending())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
            QCoreApplication::processEvents();
            if (form.FilingState != TFilingState::Overwrite ||
                form.Pages->WorkingPages.count() != kPages) {
                state.SkipWithError("the volume was not opened for overwriting");
                break;
            }
            state.ResumeTiming();

            form.SaveButton->click();

            state.PauseTiming();
            if (form.FilingState != TFilingState::Idle || !form.Pages->WorkingPages.isEmpty()) {
                state.SkipWithError(
                    ("the overwrite did not go through: " + dialogs.lastBox.toStdString()).c_str());
                break;
            }
            state.ResumeTiming();
        }
    }
    Dialogs::install(nullptr);
}

void BM_OverwriteUnchanged100(benchmark::State& state) {
    overwriteUnchanged(state, false);
}
BENCHMARK(BM_OverwriteUnchanged100)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_OverwriteUnchanged100Reencode(benchmark::State& state) {
    overwriteUnchanged(state, true);
}
BENCHMARK(BM_OverwriteUnchanged100Reencode)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    scans(); // made before any timing
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
