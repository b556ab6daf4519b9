// A file of the Scanner folder that cannot be deleted (immutable, which holds for root too)
// after a save: it is named in the error log and in a box, and no later "取込" takes it into
// the next patient's pages while it stays as it was. A scan that came after the last read
// is no page of the saved chart and stays for the next "取込".

#include "SaveFixture.h"
#include "support/PageListTestFiles.h"

#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Marks a file immutable for as long as it lives: nobody, root included, may delete, rename
// or write it.
class ImmutableFile {
public:
    explicit ImmutableFile(QString path) : path_(std::move(path)) {
        marked_ = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path_}) == 0;
    }
    ~ImmutableFile() { release(); }
    bool marked() const { return marked_; }
    void release() {
        if (marked_)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), path_});
        marked_ = false;
    }

private:
    QString path_;
    bool marked_ = false;
};

class ScannerFilesLeft : public SaveFixture {
protected:
    QString scan(const char* name) const {
        return workspace.scannerDir() + QLatin1Char('/') + QString::fromLatin1(name);
    }
    void read(TMainForm& form) { QTest::mouseClick(form.ScannerRead, Qt::LeftButton); }
};

TEST_F(ScannerFilesLeft, AFileTheSaveCannotDeleteIsPassedOverUntilItIsGone) {
    auto form = startSaveForm();
    writeJpegPage(scan("p1.jpg"), Qt::red);
    writeJpegPage(scan("p2.jpg"), Qt::green);
    read(*form);
    ASSERT_EQ(pageFiles(*form), QStringList({"p1.jpg", "p2.jpg"}));
    writeJpegPage(scan("late.jpg"), Qt::blue); // scanned after the read
    ImmutableFile stuck(scan("p2.jpg"));
    if (!stuck.marked())
        GTEST_SKIP() << "chattr +i is not available on this file system";

    confirmPatient(*form, QStringLiteral("42"));
    ASSERT_TRUE(form->SaveButton->isEnabled());
    form->SaveButton->click();
    EXPECT_EQ(dialogs.texts(),
              QStringList({QStringLiteral("保存しました。"),
                           QStringLiteral("スキャナーフォルダーのファイルを 1 "
                                          "件削除できませんでした。次の取込には含めません。")}));
    EXPECT_TRUE(errorMessages(*form).contains(QStringLiteral("*** Scanner File Delete Error : ") +
                                              scan("p2.jpg")));
    EXPECT_FALSE(QFile::exists(scan("p1.jpg")));
    EXPECT_TRUE(QFile::exists(scan("late.jpg"))) << "never a page of the saved chart";

    // The next patient's "取込" takes the late scan and passes over the saved chart's page.
    read(*form);
    EXPECT_EQ(pageFiles(*form), QStringList{"late.jpg"});
    EXPECT_EQ(form->StatusText(1),
              QStringLiteral("削除できなかったファイル 1 件は取り込みませんでした。"));

    // A new scan saved under that name once the old file could go is a page like any other.
    stuck.release();
    writeJpegPage(scan("p2.jpg"), Qt::yellow);
    read(*form);
    EXPECT_EQ(pageFiles(*form), QStringList({"late.jpg", "p2.jpg"}));
    EXPECT_EQ(form->StatusText(1), QStringLiteral("患者番号を入力してください。"));
}

} // namespace
