// "ページに書込み": the entries are checked by their formats, drawn onto a copy of the form
// image, and the result joins the working pages as a JPEG in the Scanner folder.

#include "slips/SlipEntryTab.h"

#include "core/PathString.h"
#include "core/WholeFile.h"
#include "imaging/JpegCodec.h"
#include "imaging/PageImage.h"
#include "platform/Dialogs.h"
#include "slips/EntryData.h"
#include "slips/SlipDrawing.h"
#include "slips/SlipEntryHost.h"

#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>

#include <exception>

namespace {

// The Scanner folder's name of the page of a form image: the image's name (a path of any
// platform) with its extension replaced by ".jpg".
QString slipPageName(const QString& imageFile) {
    const QString name = lastPathComponent(imageFile);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return (dot > 0 ? name.left(dot) : name) + QStringLiteral(".jpg");
}

} // namespace

void TSlipEntryTab::PageWriteBtnClick() {
    host_.setStatus(1, QString());
    if (!checkFields(true))
        return;
    const TSlipFieldLines fields = FieldLines();
    const QString imageFile = resolveSlipImageFile(SlipImageFile, workspace_.paperDir());
    if (imageFile.isEmpty() || !QFileInfo(imageFile).isFile()) {
        Dialogs::instance().message(
            this, Dialogs::Kind::Error,
            QStringLiteral("帳票イメージファイルがありません。\n書き込みをキャンセルします。"),
            Dialogs::Yes);
        return;
    }
    QImage form = loadPageImage(imageFile);
    if (form.isNull()) {
        Dialogs::instance().message(this, Dialogs::Kind::Error,
                                    QStringLiteral("ファイル形式エラー"), Dialogs::Ok);
        return;
    }
    host_.setBusy(true);
    const QString pageName = slipPageName(imageFile);
    const QByteArray jpeg = encodeJpeg(drawSlip(std::move(form), SlipItems, fields, formats_), 100);
    bool written = !jpeg.isEmpty() &&
                   writeWholeFile(workspace_.scannerDir() + QLatin1Char('/') + pageName, jpeg);
    QString failure;
    bool joined = false;
    if (written) {
        try {
            joined = host_.addSlipPage(pageName);
        } catch (const std::exception& e) {
            failure = QString::fromUtf8(e.what());
        }
    }
    host_.setBusy(false);
    if (!written || !failure.isEmpty()) {
        const QString message =
            written ? failure : QStringLiteral("ページの書込みに失敗しました。");
        Dialogs::instance().message(this, Dialogs::Kind::Error, message, Dialogs::Ok);
        host_.addError(QStringLiteral("*** ") + message + QLatin1Char(' ') + pageName);
        return;
    }
    if (!joined)
        return; // status panel 1 says why
    // The automatic "記入保存". A new patient's first slip comes before any chart of the
    // patient, whose folder is then not there yet.
    const bool confirmed = host_.numberConfirmed();
    if (confirmed)
        QDir().mkpath(EntryDataFolder(host_.folderRule(), host_.patientNo()));
    // A failure stays in view ("保存に失敗しました。"); an unconfirmed number has had its
    // warning, and the page is written all the same.
    if (!DataSaveBtnClick() && confirmed)
        return;
    host_.setStatus(1, QStringLiteral("書込み完了。"));
}
