#pragma once
// Main window tests of the tab "ページ": pages written into the Scanner folder, the first one
// picked in the list, the tab shown, and the pointer driven over the page view.

#include "MainFormFixture.h"
#include "mainwindow/MainForm.h"
#include "pages/PageList.h"
#include "pageview/PageCanvas.h"
#include "pageview/PageView.h"
#include "support/PageListTestFiles.h"

#include <QApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <QTabWidget>
#include <QTest>

class PageViewFixture : public MainFormFixture {
protected:
    // A page file of the Scanner folder: its image, written in the format the name's
    // extension says (JPEG at quality 95), or else its bytes as they are.
    struct PageFile {
        QString name;
        QImage image;
        QByteArray bytes = {};
    };

    // Shows the window with the given pages, picks the first page in the list and shows the
    // tab "ページ".
    std::unique_ptr<TMainForm> formWithPages(const QList<PageFile>& pages) {
        auto form = startForm();
        form->resize(1100, 800);
        for (const PageFile& file : pages) {
            const QString path = workspace.scannerDir() + "/" + file.name;
            if (!file.bytes.isEmpty())
                writeFile(path, file.bytes);
            else if (file.name.endsWith(QLatin1String(".jpg")))
                writeFile(path, encodeJpeg(file.image, 95));
            else
                EXPECT_TRUE(file.image.save(path));
            form->Pages->AddPage(file.name, QString(), QString());
        }
        QCoreApplication::processEvents();
        pick(*form, 0);
        form->PageControl->setCurrentWidget(form->Kanjakakunin);
        QCoreApplication::processEvents();
        return form;
    }

public:
    // The helpers from here on also serve other window fixtures.

    // A white page with the given pixels set.
    static QImage whitePage(QSize size, const QList<std::pair<QPoint, QColor>>& pixels = {}) {
        QImage page(size, QImage::Format_RGB32);
        page.fill(Qt::white);
        for (const auto& [at, colour] : pixels)
            page.setPixelColor(at, colour);
        return page;
    }

    // Clicks a page's item in the list, as a person picks it.
    static void pick(TMainForm& form, int row) {
        form.PageControl->setCurrentWidget(form.Pagekakunin);
        QCoreApplication::processEvents();
        const QRect item = form.Pages->ListView1->visualItemRect(form.Pages->ListView1->item(row));
        QTest::mouseClick(form.Pages->ListView1->viewport(), Qt::LeftButton, {}, item.center());
    }

    // The pointer on the view, in view coordinates.
    static void press(TMainForm& form, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mousePress(form.PageView->canvas(), button, {}, at);
    }
    static void moveTo(TMainForm& form, QPoint at) {
        QMouseEvent event(QEvent::MouseMove, at, form.PageView->canvas()->mapToGlobal(at),
                          Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form.PageView->canvas(), &event);
    }
    static void release(TMainForm& form, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseRelease(form.PageView->canvas(), button, {}, at);
    }
    // A drag: press at the first point, move through the others, release at the last.
    static void drag(TMainForm& form, const QList<QPoint>& points) {
        press(form, points.constFirst());
        for (const QPoint& p : points.mid(1))
            moveTo(form, p);
        release(form, points.constLast());
    }

    static QImage page(const TMainForm& form) { return form.PageView->PageBitmap(); }

    // How wide the horizontal stroke along row y is: the rows near it that are not white in
    // the page's middle column.
    static int markedRows(const QImage& image, int y) {
        int count = 0;
        for (int row = std::max(0, y - 8); row <= std::min(image.height() - 1, y + 8); ++row)
            count += image.pixelColor(image.width() / 2, row) != QColor(Qt::white);
        return count;
    }
};
