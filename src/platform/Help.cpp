/*
 * Finds the help document and opens it through the dialog interface, falling back to a web page
 * when there is none.
 */
#include "platform/Help.h"

#include "platform/Dialogs.h"

#include <QDir>
#include <QFileInfo>

QString shippedManual(const QString& programDir, const QString& applicationDir) {
    // The candidates are checked in order, so a manual inside programDir wins over the installed
    // one. The second path is built at compile time from the TOVANE_MANUAL_FROM_BINDIR string.
    const QString candidates[] = {
        programDir + QStringLiteral("/manual/index.html"),
        applicationDir + QStringLiteral("/" TOVANE_MANUAL_FROM_BINDIR "/index.html"),
    };
    for (const QString& candidate : candidates) {
        // Cleaned first: a path through a folder that does not exist never resolves.
        const QString path = QDir::cleanPath(QFileInfo(candidate).absoluteFilePath());
        if (QFileInfo(path).isFile())
            return path;
    }
    return {};
}

void openHelp(const QString& helpFile, const QString& manual, const QString& webPage,
              const std::function<void(const QString&)>& status) {
    const QString file = QFileInfo::exists(helpFile) ? helpFile : manual;
    if (file.isEmpty()) {
        Dialogs::instance().openUrl(webPage);
        return;
    }
    status(QStringLiteral("Readerを起動中です。"));
    // The callback captures `status` by value, so a failure reported after openHelp returns still
    // reaches it. The immediate result text is empty once the opener has started.
    status(shellResultText(Dialogs::instance().shellOpen(
        file, [status](int code) { status(shellResultText(code)); })));
}
