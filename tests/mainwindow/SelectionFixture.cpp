/*
 * Builds the stored volumes and held pages the selection tests start from, and free helpers that
 * read the main window's state. storeVolume writes a chart PDF through writeChart into the patient
 * folder below target(), then adds the index row through addIndexRow, so the row names the file
 * just written. startSelectionForm points the window's Target at the same target(), so the window
 * finds those files. patchFile lets a test damage a written PDF without moving any offset in it.
 */
#include "SelectionFixture.h"

#include "chartfile/ChartPdfWriterPages.h"
#include "core/FileNames.h"
#include "core/PathString.h"
#include "index/ChartIndex.h"
#include "mainwindow/ErrorLogForm.h"
#include "mainwindow/MainForm.h"
#include "pages/PageList.h"
#include "support/PageListTestFiles.h"

#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QHash>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A page of the default page size in one colour with a scanner's grain, which makes its JPEG
// cost a real decode.
QByteArray grainyJpeg(const QColor& colour) {
    // Each channel of each pixel moves by a value from -12 to 12, since bounded(25) gives 0 to 24,
    // and is then clamped to 0..255: a channel of 250 with a grain of +9 becomes 255, not 259. The
    // generator is seeded with the colour, so one colour gives the same grain on every call.
    QImage image = solidPage(colour, QSize(633, 896));
    QRandomGenerator random(colour.rgb());
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int grain = int(random.bounded(25)) - 12;
            const QRgb p = line[x];
            line[x] = qRgb(qBound(0, qRed(p) + grain, 255), qBound(0, qGreen(p) + grain, 255),
                           qBound(0, qBlue(p) + grain, 255));
        }
    }
    return encodeJpeg(image, 90);
}

} // namespace

SelectionFixture::SelectionFixture() {
    QDir().mkpath(target());
}

QString SelectionFixture::target() const {
    // The trailing "/" lets callers append a patient folder directly, as storeVolume and
    // addIndexRow do.
    return temp.file(QStringLiteral("charts")) + QLatin1Char('/');
}

QString SelectionFixture::patientFolder(int patientNo) {
    TPathString path;
    path.SetNumber(patientNo);
    return path.RelativeFolder();
}

QString SelectionFixture::volumeFileName(int patientNo, int volumeNo) {
    return volumePdfName(QStringLiteral("1234567"), patientNo, volumeNo, false,
                         QStringLiteral("01"), QDate(2011, 5, 6));
}

void SelectionFixture::addIndexRow(int patientNo, int volumeNo, const QString& fileName,
                                   const IndexKeys& keys) {
    IndexRow row;
    row.patientNo = patientNo;
    row.volumeNo = volumeNo;
    row.tovaneDate = QStringLiteral("2011/05/06 9:03:07");
    row.filePath = patientFolder(patientNo);
    // inetPath is the PDF's full path below target(), with a backslash before the file name,
    // converted by toNativePath.
    row.inetPath = toNativePath(target() + row.filePath + QStringLiteral("\\") + fileName);
    row.fileName = fileName;
    row.keys = keys;
    // Each call opens the index file, inserts one row and closes it again, so no handle stays open
    // between rows.
    ChartIndex index;
    index.open(workspace.indexFile());
    index.insertVolume(row);
    index.close();
}

QString SelectionFixture::writeChart(const QString& path, const QList<StoredPage>& pages,
                                     const QString& title) {
    // Each PDF gets a sources folder named after its file name, holding one image per page as
    // 0.jpg, 1.jpg and so on, in page order.
    const QString sources = temp.file(QStringLiteral("sources/") + QFileInfo(path).fileName());
    QDir().mkpath(sources);
    QList<ChartPageInput> inputs;
    QHash<QRgb, QByteArray> grainy;
    for (int i = 0; i < pages.size(); ++i) {
        const QString image = sources + QStringLiteral("/%1.jpg").arg(i);
        if (pages[i].grain) {
            const QRgb colour = pages[i].colour.rgb();
            // A grainy image is encoded once per colour and reused for later pages of that colour
            // in this chart. The seeded grain gives the same bytes either way, so only the work is
            // saved.
            if (!grainy.contains(colour))
                grainy.insert(colour, grainyJpeg(pages[i].colour));
            writeFile(image, grainy.value(colour));
        } else {
            writeJpegPage(image, pages[i].colour);
        }
        inputs.append({image, pages[i].note, pages[i].bookmark});
    }
    TPdfWriteForm writer;
    // Each writer gets a fresh counter starting at zero, so every chart written while the flag is
    // set draws the same sequence 0, 1, 2, ... from its random source.
    if (sameImageNames)
        writer.setRandomSource([drawn = quint32(0)]() mutable { return drawn++; });
    writeChartPdf(writer, path, ChartPdfSettings(), inputs, title);
    return path;
}

QString SelectionFixture::storeVolume(int patientNo, int volumeNo, const QList<StoredPage>& pages,
                                      const IndexKeys& keys) {
    const QString folder = toNativePath(target() + patientFolder(patientNo));
    // EXPECT rather than ASSERT, because gtest's ASSERT macros need a function returning void and
    // this one returns the path.
    EXPECT_TRUE(QDir().mkpath(folder));
    const QString fileName = volumeFileName(patientNo, volumeNo);
    const QString path =
        writeChart(folder + QLatin1Char('/') + fileName, pages, QStringLiteral("test volume"));
    addIndexRow(patientNo, volumeNo, fileName, keys);
    return path;
}

std::unique_ptr<TMainForm> SelectionFixture::startSelectionForm() {
    auto form = startForm();
    form->Reg.Target = target();
    form->Reg.SetKaCode(QStringLiteral("01"));
    // These settings go onto the running window after startForm(). WriteInhibit false leaves
    // saving allowed; a volume test sets it true to see the save refused.
    form->Reg.WriteInhibit = false;
    return form;
}

void SelectionFixture::holdPage(TMainForm& form, const QString& name, const QColor& colour) {
    const QString path = workspace.scannerDir() + QLatin1Char('/') + name;
    writeJpegPage(path, colour);
    form.Pages->AddPage(path, QString(), QString());
}

void SelectionFixture::confirmPatient(TMainForm& form, const QString& text) {
    form.IdEdit->setText(text);
    form.PidBtn->click();
}

void SelectionFixture::selectVolume(TMainForm& form, const QString& text) {
    form.VolNoEdit->setEditText(text);
    form.SubNoBtn->click();
}

QStringList pageFiles(const TMainForm& form) {
    QStringList names;
    for (const APageList& page : form.Pages->WorkingPages)
        names << page.FileName;
    return names;
}

QStringList errorMessages(const TMainForm& form) {
    QStringList messages;
    for (const QString& line : form.errorLog()->Lines()) {
        // Only the first ": " is cut, so "stamp: *** X : Y" gives "*** X : Y". A line without ": "
        // is kept whole, and an empty line is dropped.
        const qsizetype mark = line.indexOf(QStringLiteral(": "));
        if (!line.isEmpty())
            messages << (mark < 0 ? line : line.mid(mark + 2));
    }
    return messages;
}

QStringList stoppedStartMessages(TMainForm& form, const ScriptedDialogs& dialogs) {
    form.show();
    // qWait runs the event loop, so the queued close has happened before isVisible() is checked.
    QTest::qWait(10); // the close is queued behind the first showing
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(dialogs.texts(),
              QStringList{QStringLiteral(
                  "データベースへの接続をキャンセルします。\nシステムを終了します。")});
    EXPECT_FALSE(form.Index.isOpen());
    return errorMessages(form);
}

void patchFile(const QString& path, const QByteArray& from, const QByteArray& to) {
    // Equal lengths keep every later offset in the file valid. Only the first place where `from`
    // occurs is replaced, and a missing `from` fails the test with its bytes printed.
    ASSERT_EQ(from.size(), to.size());
    QByteArray bytes = readFile(path);
    const qsizetype at = bytes.indexOf(from);
    ASSERT_GE(at, 0) << from.toStdString();
    bytes.replace(at, from.size(), to);
    writeFile(path, bytes);
}
