// Saving the same chart again: an overwrite of an unchanged volume files every page with the
// bytes it was read with, and a double click on the save button saves once.

#include "SaveFixture.h"
#include "pages/PageList.h"
#include "support/PageListTestFiles.h"

#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Adds to the save fixture a way to read a chart PDF's page images back with pdfimages, and a way
// to reopen a stored volume.
class SaveRepeat : public SaveFixture {
protected:
    // The page images of a chart PDF as the file holds them, and their sizes, both read by
    // pdfimages.
    struct Images {
        QList<QByteArray> bytes;
        QList<QSize> sizes;
    };
    // Runs pdfimages twice. With -j it writes each image stream into a fresh folder, and JPEG
    // streams are kept as they are. With -list it reads each image's width, height and encoding.
    Images imagesOf(const QString& pdf) {
        Images images;
        // The counter gives each call its own folder, so a second extraction never lists the files
        // of the first.
        const QString out = temp.file(QStringLiteral("images%1").arg(++extractions_));
        QDir().mkpath(out);
        QProcess extract;
        extract.start(QStringLiteral("pdfimages"), {QStringLiteral("-j"), pdf, out + "/img"});
        EXPECT_TRUE(extract.waitForFinished(60000));
        // Sorting by name keeps the bytes in pdfimages' own numbering, so index 0 is the first
        // image.
        for (const QString& name : QDir(out).entryList(QDir::Files, QDir::Name))
            images.bytes << readFile(out + QLatin1Char('/') + name);
        QProcess list;
        list.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
        EXPECT_TRUE(list.waitForFinished(60000));
        // mid(2) drops the two header lines of the -list table.
        for (const QString& line :
             QString::fromUtf8(list.readAllStandardOutput()).split(u'\n').mid(2)) {
            const QStringList f = line.split(u' ', Qt::SkipEmptyParts);
            // Lines with fewer than nine fields, such as the empty last line, are skipped. Field 3
            // is the width, field 4 the height and field 8 the encoding.
            if (f.size() >= 9) {
                EXPECT_EQ(f[8], QStringLiteral("jpeg"));
                images.sizes << QSize(f[3].toInt(), f[4].toInt());
            }
        }
        return images;
    }

    // Opens the stored volume again for overwriting.
    void reopen(TMainForm& form, int patientNo, int volumeNo) {
        confirmPatient(form, QString::number(patientNo));
        selectVolume(form, QString::number(volumeNo));
        // A failed ASSERT only leaves this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE
        // to stop the test.
        ASSERT_EQ(form.FilingState, TFilingState::Overwrite);
    }

private:
    int extractions_ = 0;
};

// The page's image must come out of each overwrite with the same bytes. A re-encode at any
// overwrite would change them.
TEST_F(SaveRepeat, AnUnchangedVolumeKeepsItsPageBytesAtEveryOverwrite) {
    auto form = startSaveForm();
    const QString scan = workspace.scannerDir() + QStringLiteral("/scan1.jpg");
    writeJpegPage(scan, QColor(240, 236, 225), QSize(2480, 3508));
    form->Pages->AddPage(scan, QString(), QString());
    confirmPatient(*form, QStringLiteral("7"));
    form->SaveButton->click();
    const QString path = savedPath(7, 0);
    const Images first = imagesOf(path);
    // The first save files the 2480 x 3508 scan as a 633 x 896 image. Later passes compare against
    // these bytes.
    ASSERT_EQ(first.sizes, QList<QSize>{QSize(633, 896)});

    // A second overwrite checks that a page read back from an already overwritten file also keeps
    // its bytes.
    for (int overwrite = 1; overwrite <= 2; ++overwrite) {
        SCOPED_TRACE(overwrite);
        ASSERT_NO_FATAL_FAILURE(reopen(*form, 7, 0));
        // Cleared so that texts() holds only this save's dialogs.
        dialogs.boxes.clear();
        form->SaveButton->click();
        ASSERT_EQ(dialogs.texts(), QStringList{QStringLiteral("保存しました。")});
        const Images again = imagesOf(path);
        EXPECT_EQ(again.sizes, QList<QSize>{QSize(633, 896)});
        ASSERT_EQ(again.bytes.size(), 1);
        // Comparing with == keeps a failure report to the message, instead of printing both
        // images' bytes.
        EXPECT_TRUE(again.bytes[0] == first.bytes[0]) << "the page's bytes are kept";
    }
    // The file must also stay valid after the repeated overwrites.
    expectQpdfClean(path);
}

// Presses the button once more the moment the volume's write ends, as the second press of a
// double click that waited in the event queue meanwhile.
class SecondPress : public QObject {
public:
    explicit SecondPress(QPushButton* button) : button_(button) {}
    // Installed on the progress bar, whose Hide event marks the end of the write. The press and
    // release are posted, so they wait in the queue until the test calls processEvents. posted_
    // limits this to one pair. Returning false lets the progress bar still get its Hide.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Hide && !posted_) {
            posted_ = true;
            // The button's centre, given both in button coordinates and as a global position.
            const QPointF at = QRectF(button_->rect()).center();
            for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
                QCoreApplication::postEvent(
                    button_, new QMouseEvent(type, at, button_->mapToGlobal(at), Qt::LeftButton,
                                             type == QEvent::MouseButtonPress ? Qt::LeftButton
                                                                              : Qt::NoButton,
                                             Qt::NoModifier));
        }
        return false;
    }
    bool posted_ = false;

private:
    QPushButton* button_;
};

// Run once for a new volume and once for an overwrite. Each pass uses its own window.
TEST_F(SaveRepeat, ADoubleClickOnTheSaveButtonSavesOnce) {
    for (const bool overwrite : {false, true}) {
        SCOPED_TRACE(overwrite ? "上書" : "保存");
        if (overwrite)
            storeVolume(42, 1, {{Qt::green, QString(), QString()}});
        auto form = startSaveForm();
        if (overwrite) {
            ASSERT_NO_FATAL_FAILURE(reopen(*form, 42, 1));
        } else {
            holdPage(*form, QStringLiteral("p1.jpg"), Qt::red);
            confirmPatient(*form, QStringLiteral("7"));
        }
        dialogs.boxes.clear();
        // Two runs started within one second share their activity log file.
        const qsizetype savesBefore =
            activityLines(*form).filter(QStringLiteral(" : Pdf作成(")).size();
        SecondPress second(form->SaveButton);
        form->SaveProgress->installEventFilter(&second);

        // The first click runs the save. The filter queues the second press during it.
        QTest::mouseClick(form->SaveButton, Qt::LeftButton);
        // Delivers the queued press and release. The checks below expect no second dialog, only
        // one new Pdf作成 line and the save button disabled.
        QCoreApplication::processEvents();

        // Without this the test could pass without any second press having been made.
        EXPECT_TRUE(second.posted_);
        EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("保存しました。")});
        EXPECT_EQ(activityLines(*form).filter(QStringLiteral(" : Pdf作成(")).size(),
                  savesBefore + 1);
        EXPECT_FALSE(form->SaveButton->isEnabled());
        EXPECT_TRUE(form->PrintBtn->isEnabled());
        // Detached before the window is torn down, so the window's teardown sends no more events
        // to the filter.
        form->SaveProgress->removeEventFilter(&second);
        form.reset();
    }
}

} // namespace
