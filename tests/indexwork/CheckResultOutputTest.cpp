// The result text of the checks leaves the window as a rich text file and as a print job on
// the test program's own CUPS server; both are read back by tools nobody here wrote (unrtf,
// poppler's pdftotext).

#include "IndexWindowFixture.h"
#include "indexwork/DBRegChkForm.h"
#include "indexwork/RichTextFile.h"
#include "indexwork/TovaneExistForm.h"
#include "support/CupsServer.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

namespace {

// Runs an external reader and returns its standard output as UTF-8; a timeout after 30 seconds or
// a nonzero exit status fails the test but still returns what was read, so the caller's own check
// can print it.
QString runTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(30000)) << program.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << program.toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// checked() builds an existence check over two volumes, one of them in a Japanese folder with
// braces, runs it over the range 1 to 2, and returns the window with its two result lines for the
// save and print tests to read back.
class CheckOutputTest : public IndexWindowFixture {
protected:
    // An existence check whose result holds two Japanese paths.
    std::unique_ptr<TTovaneExistForm> checked() {
        settings.Target = temp.file(QStringLiteral("カルテ"));
        IndexRow a = volume(1, 0);
        // A backslash and braces are syntax in rich text, so the saved file has to escape them for
        // the line to read back unchanged.
        a.filePath = QStringLiteral("\\患者{1}");
        add(a, false);
        add(volume(2, 0), false);
        auto form = std::make_unique<TTovaneExistForm>(index, settings);
        form->show();
        form->FromEdit->setText(QStringLiteral("1"));
        form->ToEdit->setText(QStringLiteral("2"));
        QTest::mouseClick(form->ExecButton, Qt::LeftButton);
        EXPECT_EQ(form->ResultLineCount(), 2);
        return form;
    }
};

TEST_F(CheckOutputTest, SavedRichTextReadsBackWithItsJapaneseLines) {
    auto form = checked();
    const QString file = temp.file(QStringLiteral("結果.rtf"));
    // The file already exists with other content, and the queued answer picks its path, so the
    // save has to replace it without a message box.
    writeFile(file, "old");
    dialogs.fileAnswers.push_back({file});
    form->SaveMenu->trigger();
    EXPECT_TRUE(dialogs.boxes.isEmpty());
    // Debian's text personality of unrtf writes each character as one byte; the same
    // personality, told to print characters beyond that as numeric references, shows what the
    // reader decoded.
    const QString personality = temp.file(QStringLiteral("unrtf"));
    // The personality folder holds the system's text.conf plus a unisymbol_print entry, whose &#%;
    // template makes every character beyond one byte come out as a decimal reference.
    QDir().mkpath(personality);
    writeFile(personality + QStringLiteral("/text.conf"),
              readFile(QStringLiteral("/usr/share/unrtf/text.conf")) +
                  "\nunisymbol_print\n\t&#%;\n");
    // -P points unrtf at that folder, and --text selects its text personality.
    const QString text = runTool(QStringLiteral("unrtf"), {QStringLiteral("-P"), personality,
                                                           QStringLiteral("--text"), file});
    QStringList lines;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        // Empty lines and unrtf's header and rule lines, which start with ### or -----, are
        // skipped, so only the body lines are compared.
        if (line.isEmpty() || line.startsWith(QLatin1String("###")) ||
            line.startsWith(QLatin1String("-----")))
            continue;
        QString decoded;
        // Each &#N; becomes the UTF-16 unit N; for example &#26085; becomes 日. A "&#" with no
        // semicolon after it is kept as plain text.
        for (qsizetype i = 0; i < line.size(); ++i) {
            const qsizetype end = line.indexOf(QLatin1Char(';'), i);
            if (line.mid(i, 2) == QLatin1String("&#") && end > i) {
                decoded += QChar(char16_t(line.mid(i + 2, end - i - 2).toUInt()));
                i = end;
            } else {
                decoded += line[i];
            }
        }
        // Each line is trimmed, so blanks that unrtf adds around a line do not count in the
        // comparison.
        lines << decoded.trimmed();
    }
    // The lines read back must equal the window's result lines in order; on a mismatch unrtf's raw
    // output is printed.
    EXPECT_EQ(lines, form->ResultText().split(QLatin1Char('\n'))) << text.toStdString();
    // Cancelling the dialog writes nothing.
    form->SaveMenu->trigger();
    EXPECT_TRUE(dialogs.boxes.isEmpty());
}

TEST_F(CheckOutputTest, RichTextEscapesItsOwnSyntaxAndFailsCleanly) {
    const QByteArray rtf = richTextDocument(QStringLiteral("a\\b{c}\n日"));
    EXPECT_TRUE(rtf.contains("a\\\\b\\{c\\}\\par")) << rtf.toStdString();
    // In code page 932 a character becomes its two bytes, each written as a \' hex escape.
    EXPECT_TRUE(rtf.contains("\\'93\\'fa")) << rtf.toStdString(); // 日 in code page 932
    EXPECT_TRUE(richTextDocument(QStringLiteral("\U0001F600")).contains("\\u-10179?\\u-8704?"));
    QString error;
    // A folder that does not exist makes the writer return false and fill in the error message.
    EXPECT_FALSE(writeRichTextFile(temp.file(QStringLiteral("no/such/folder/x.rtf")),
                                   QStringLiteral("x"), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(CheckOutputTest, PrintGoesToTheDefaultPrinterWithTheJobTitle) {
    CupsServer& cups = CupsServer::instance();
    // The CUPS server is shared by the whole test program, so its jobs are cleared first and
    // waitForJobs(1) sees only the job this test sends.
    cups.clearJobs();
    auto form = checked();
    form->PrintMenu->trigger();
    EXPECT_TRUE(dialogs.boxes.isEmpty()) << dialogs.texts().join(' ').toStdString();
    const QList<CupsServer::Job> jobs = cups.waitForJobs(1);
    ASSERT_EQ(jobs.size(), 1);
    // The job must go to the first queue the server lists, under the title Missing File, and every
    // result line must appear in the text that pdftotext reads from it.
    EXPECT_EQ(jobs[0].queue, CupsServer::queues().constFirst());
    EXPECT_EQ(jobs[0].title, QStringLiteral("Missing File"));
    const QString pdf = temp.file(QStringLiteral("job.pdf"));
    writeFile(pdf, jobs[0].data);
    const QString text = runTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    for (const QString& line : form->ResultText().split(QLatin1Char('\n')))
        EXPECT_TRUE(text.contains(line)) << text.toStdString();
}

TEST_F(CheckOutputTest, RegistrationCheckSavesAndPrintsItsResult) {
    CupsServer& cups = CupsServer::instance();
    cups.clearJobs();
    add(volume(1, 0));
    writeFile(charts() + QStringLiteral("/1/控え.txt"), "stray");
    TDBRegChkForm form(index, settings);
    form.show();
    form.PickFolder(charts());
    QTest::mouseClick(form.ExecButton, Qt::LeftButton);
    ASSERT_EQ(form.ResultText(), QStringLiteral("控え.txt is missing"));

    const QString file = temp.file(QStringLiteral("登録確認.rtf"));
    dialogs.fileAnswers.push_back({file});
    form.SaveMenu->trigger();
    EXPECT_TRUE(dialogs.boxes.isEmpty()) << dialogs.texts().join(' ').toStdString();
    // The saved file must be exactly the bytes that richTextDocument makes of the result text.
    EXPECT_EQ(readFile(file), richTextDocument(form.ResultText()));

    form.PrintMenu->trigger();
    EXPECT_TRUE(dialogs.boxes.isEmpty()) << dialogs.texts().join(' ').toStdString();
    const QList<CupsServer::Job> jobs = cups.waitForJobs(1);
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_EQ(jobs[0].title, QStringLiteral("カルテのＤＢ登録確認"));
    const QString pdf = temp.file(QStringLiteral("job.pdf"));
    writeFile(pdf, jobs[0].data);
    EXPECT_TRUE(runTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")})
                    .contains(form.ResultText()));
}

TEST_F(CheckOutputTest, PrintWrapsALongLineWithinTheMarginsOfThePage) {
    CupsServer& cups = CupsServer::instance();
    cups.clearJobs();
    settings.Target = temp.file(QStringLiteral("c"));
    IndexRow deep = volume(1, 0);
    // Twenty levels, folder00 to folder19, make the one result line longer than 200 characters,
    // too long for one printed line; arg pads each level to two digits, so level 3 gives folder03.
    for (int level = 0; level < 20; ++level)
        deep.filePath += QStringLiteral("\\folder%1").arg(level, 2, 10, QLatin1Char('0'));
    add(deep, false);
    TTovaneExistForm form(index, settings);
    form.show();
    form.FromEdit->setText(QStringLiteral("1"));
    form.ToEdit->setText(QStringLiteral("1"));
    QTest::mouseClick(form.ExecButton, Qt::LeftButton);
    ASSERT_EQ(form.ResultLineCount(), 1);
    ASSERT_GT(form.ResultText().size(), 200);

    form.PrintMenu->trigger();
    EXPECT_TRUE(dialogs.boxes.isEmpty()) << dialogs.texts().join(' ').toStdString();
    const QList<CupsServer::Job> jobs = cups.waitForJobs(1);
    ASSERT_EQ(jobs.size(), 1);
    const QString pdf = temp.file(QStringLiteral("job.pdf"));
    writeFile(pdf, jobs[0].data);
    // Each printed word with its box, in points.
    const QString boxes =
        runTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    // pdftotext -bbox writes the page width and a box for each word in points; these patterns
    // capture the width and each word's left edge, right edge and text.
    const QRegularExpression page(QStringLiteral("<page width=\"([0-9.]+)\""));
    const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([0-9.]+)\" yMin=\"[0-9.]+\" xMax=\"([0-9.]+)\"[^>]*>([^<]*)<"));
    const double width = page.match(boxes).captured(1).toDouble();
    ASSERT_GT(width, 0) << boxes.toStdString();
    QString printed;
    int rows = 0;
    // rows counts the matched words; more than one word shows the line was broken, and each word
    // must stay at least 9 points inside both side edges of the page.
    for (auto it = word.globalMatch(boxes); it.hasNext(); ++rows) {
        const QRegularExpressionMatch m = it.next();
        EXPECT_GE(m.captured(1).toDouble(), 9.0) << m.captured(3).toStdString();
        EXPECT_LE(m.captured(2).toDouble(), width - 9.0) << m.captured(3).toStdString();
        printed += m.captured(3);
    }
    EXPECT_GT(rows, 1);
    // The path has no spaces, so joining the words without separators must rebuild the result text
    // exactly, which shows that wrapping cut nothing.
    EXPECT_EQ(printed, form.ResultText()); // nothing cut off
}

} // namespace
