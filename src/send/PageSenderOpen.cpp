// "印刷": the filed volume of the current patient and volume, found through its index row, is
// opened in the desktop's PDF reader.

#include "core/Cp932.h"
#include "core/PathString.h"
#include "core/Registory.h"
#include "index/IndexRow.h"
#include "platform/Dialogs.h"
#include "send/PageSender.h"

#include <QFileInfo>
#include <QPointer>

void TPageSender::OpenFiledVolume() {
    host_.setStatus(1, QString());
    QString systemPath;
    try {
        const std::vector<IndexRow> rows = host_.volumeRows(host_.patientNo(), host_.volumeNo());
        if (!rows.empty())
            systemPath = host_.reg().Target + rows.front().filePath + QLatin1Char('\\') +
                         rows.front().fileName;
    } catch (const std::exception&) {
        host_.saveFailure(QStringLiteral("DB System エラー"), Dialogs::Abort,
                          QStringLiteral("*** Database Error : 印刷"));
        return;
    }
    if (cp932Length(systemPath) < 4) {
        host_.saveFailure(QStringLiteral("File Path エラー"), Dialogs::Abort,
                          QStringLiteral("*** File Path Error : 印刷"));
        return;
    }
    const QString path = toNativePath(reduceSeparators(toSystemPath(systemPath)));
    if (!QFileInfo::exists(path)) {
        host_.saveFailure(QStringLiteral("ファイルが見つかりません。"), Dialogs::Abort,
                          QStringLiteral("*** File is not Exist Error : 印刷"));
        return;
    }
    host_.setStatus(1, QStringLiteral("Readerを起動中です。"));
    // The reader runs on its own; a failure it reports later shows when it comes, unless the
    // window is gone by then.
    const QPointer<TPageSender> self(this);
    const int code = Dialogs::instance().shellOpen(path, [self](int failure) {
        if (self)
            self->host_.setStatus(1, shellResultText(failure));
    });
    host_.setStatus(1, shellResultText(code));
}
