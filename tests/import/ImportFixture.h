#pragma once
// Main window tests of the import: the save tests' workspace (chart base folder, the desktop
// trash inside the test's folder) with chart PDFs written by the chart PDF writer into the
// workspace folder Import, as a send from another workstation leaves them.

#include "SaveFixture.h"
#include "chartfile/ChartFileReader.h"
#include "chartfile/ChartPdfWriterPages.h"
#include "pages/PageList.h"
#include "support/PageListTestFiles.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>

class ImportFixture : public SaveFixture {
protected:
    // Three pages: a note and a bookmark; nothing; a bookmark only.
    static QList<StoredPage> threePages() {
        return {{Qt::red, QStringLiteral("所見あり\r\n"), QStringLiteral("初診")},
                {Qt::green, QString(), QString()},
                {Qt::blue, QString(), QStringLiteral("検査")}};
    }

    // Writes a chart PDF of `pages` with the writer to `path`; returns `path`.
    QString writeChart(const QString& path, const QList<StoredPage>& pages = threePages()) {
        return SelectionFixture::writeChart(path, pages, QStringLiteral("ID_77 送信"));
    }

    // A chart PDF in the Import folder under `name`.
    QString sentFile(const QString& name, const QList<StoredPage>& pages = threePages()) {
        QDir().mkpath(workspace.importDir());
        return writeChart(workspace.importDir() + QLatin1Char('/') + name, pages);
    }

    // Replaces every occurrence of `from` in a file by `to` of the same length.
    static void patchFile(const QString& path, const QByteArray& from, const QByteArray& to) {
        ASSERT_EQ(from.size(), to.size());
        QByteArray bytes = readFile(path);
        ASSERT_TRUE(bytes.contains(from));
        bytes.replace(from, to);
        writeFile(path, bytes);
    }

    // Presses "インポート" with the dialog answering `file` (empty: cancelled).
    void pressImport(TMainForm& form, const QString& file) {
        dialogs.fileAnswers.push_back(file.isEmpty() ? QStringList() : QStringList{file});
        form.ImportBtn->click();
    }

    QStringList scannerFiles() const {
        return QDir(workspace.scannerDir()).entryList(QDir::Files, QDir::Name);
    }

    // The working pages' notes and bookmarks, and the list's captions, in order.
    static QStringList notes(const TMainForm& form) {
        QStringList out;
        for (const APageList& page : form.Pages->WorkingPages)
            out << page.Note;
        return out;
    }
    static QStringList bookmarks(const TMainForm& form) {
        QStringList out;
        for (const APageList& page : form.Pages->WorkingPages)
            out << page.Bookmark;
        return out;
    }
    static QStringList captions(const TMainForm& form) {
        QStringList out;
        for (int i = 0; i < form.Pages->ListView1->count(); ++i)
            out << form.Pages->ListView1->item(i)->text();
        return out;
    }

    // Expects the working pages to be the pages of the chart PDF `pages` read before the
    // import: image bytes unchanged in the Scanner folder, notes, bookmarks, captions.
    void expectPagesOf(const TMainForm& form, const QList<ChartPdfPage>& pages) {
        ASSERT_EQ(form.Pages->WorkingPages.count(), pages.size());
        ASSERT_EQ(form.Pages->ListView1->count(), pages.size());
        for (int i = 0; i < pages.size(); ++i) {
            SCOPED_TRACE(i);
            const APageList& page = form.Pages->WorkingPages.at(i);
            EXPECT_EQ(page.FileName, pages[i].imageName + QStringLiteral(".jpg"));
            EXPECT_EQ(readFile(workspace.scannerDir() + QLatin1Char('/') + page.FileName),
                      pages[i].jpeg);
            EXPECT_EQ(page.Note, pages[i].note);
            EXPECT_EQ(page.Bookmark, pages[i].bookmark);
            EXPECT_EQ(form.Pages->ListView1->item(i)->text(), pages[i].bookmark);
        }
    }
};
