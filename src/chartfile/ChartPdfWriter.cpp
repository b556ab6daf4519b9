/*
 * Collects chart pages into a ChartDocument held in memory and writes it as one PDF file.
 * BeginChart fixes the layout and opens the document. AddPageImage and AddPreparedPage append
 * pages, each with an image name unused in the document, and AddBookmark points at the last page
 * added. EndChart takes the document out, serialises it into a buffer and only then writes it to
 * disk through DurableFile. BeginChart must come first; every other call does nothing, returns
 * false or throws while no document is open.
 */
#include "chartfile/ChartPdfWriter.h"

#include "chartfile/ChartPdfWriterError.h"
#include "chartfile/PdfSink.h"
#include "chartfile/PdfText.h"

#include "core/DurableFile.h"

#include <QBuffer>
#include <QFileInfo>
#include <QRandomGenerator>

namespace {

// Bounds both the range of name numbers (0 to 65534) and the number of draws before drawImageName
// gives up.
constexpr quint32 kImageNumbers = 65535;

} // namespace

// Defaults to the global generator and the current time; setRandomSource and setClock replace
// them.
TPdfWriteForm::TPdfWriteForm()
    : random_([] { return QRandomGenerator::global()->generate(); }),
      clock_([] { return QDateTime::currentDateTime(); }) {}

void TPdfWriteForm::BeginChart(const QString& path) {
    const QSize layout = chartLayoutArea(PageWidth, PageHeight);
    LayoutWidth = layout.width();
    LayoutHeight = layout.height();
    path_ = path;
    // Replaces any unfinished document, so its pages are dropped.
    document_.emplace();
    document_->pageWidth = PageWidth;
    document_->pageHeight = PageHeight;
    document_->creator = CreatorText;
    // The creation time is taken here, when the chart begins, not when it is written.
    document_->created = clock_();
}

bool TPdfWriteForm::AddPageImage() {
    if (!document_)
        return false;
    // The image is prepared on the calling thread, for the layout that BeginChart fixed.
    return AddPreparedPage(
        preparePageImage(ImagePath, layoutSize(), Stretch, Quality, ReencodeEveryPage));
}

bool TPdfWriteForm::AddPreparedPage(const PreparedPageImage& image) {
    // A missing or unreadable image adds nothing and reports false.
    if (!document_ || image.status != PreparedPageImage::Status::Ready)
        return false;
    ChartDocumentPage page;
    page.jpeg = image.jpeg;
    page.size = image.size;
    page.imageName = drawImageName();
    page.title = TitleText;
    page.note = NoteText.isEmpty() ? QString() : noteContents(NoteText);
    document_->pages.push_back(std::move(page));
    return true;
}

QByteArray TPdfWriteForm::drawImageName() const {
    // A number below 65535 at random, drawn again while the name is taken in this document.
    for (quint32 draw = 0; draw < kImageNumbers; ++draw) {
        // For example, a draw of 70000 gives 70000 % 65535 = 4465, so the name is
        // "PRJpegImage14465".
        const QByteArray name = "PRJpegImage1" + QByteArray::number(random_() % kImageNumbers);
        bool taken = false;
        for (const ChartDocumentPage& page : document_->pages)
            if (page.imageName == name) {
                taken = true;
                break;
            }
        if (!taken)
            return name;
    }
    // This propagates out of AddPreparedPage, and the page is not added.
    throw ChartPdfWriterError(QStringLiteral("image count over max value.."));
}

void TPdfWriteForm::AddBookmark(const QString& title) {
    if (!document_ || document_->pages.empty())
        return;
    // The index is zero-based: after three pages, the bookmark targets index 2.
    document_->bookmarks.push_back({static_cast<int>(document_->pages.size()) - 1, title});
}

void TPdfWriteForm::EndChart(const BeforePlace& beforePlace, const Place& place) {
    if (!document_)
        throw ChartPdfWriterError(QStringLiteral("document has no page"));
    // The document is taken out before the checks, so after any EndChart, even one that throws, no
    // document remains and a repeated call throws.
    const ChartDocument document = std::move(*document_);
    document_.reset();
    if (document.pages.empty())
        throw ChartPdfWriterError(QStringLiteral("document has no page"));

    // The whole PDF is built in memory first, so a failure while serialising never touches the
    // disk.
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        PdfSink sink(&buffer);
        writeChartDocument(sink, document);
        sink.flush();
    }
    // Temporary files that a kill left in this folder go before a new one is made; a minute
    // is far longer than any write takes.
    removeStaleTemporaries(QFileInfo(path_).absolutePath());
    // The file is complete and on disk before it replaces the target: a failure or a kill
    // leaves an earlier file untouched.
    DurableFile file(path_);
    if (!file.write(bytes))
        throw ChartPdfWriterError(systemErrorText(file.error()), file.error());
    // If this throws, the target is left as it was.
    if (beforePlace)
        beforePlace(file.temporaryPath());
    // A caller's place replaces the plain rename completely.
    if (place)
        return place(file.temporaryPath());
    if (!file.place())
        throw ChartPdfWriterError(systemErrorText(file.error()), file.error());
}
