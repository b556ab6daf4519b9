// The chart workstation: finds the workspace (making it at the first start after asking),
// creates the main window, runs its creation steps and the event loop until it closes.

#include "app/FirstPaintReport.h"
#include "core/Workspace.h"
#include "mainwindow/MainForm.h"
#include "mainwindow/WorkstationStart.h"
#include "platform/Application.h"

#include <QFont>

int main(int argc, char** argv) {
    TApplication app(argc, argv);
    const FirstPaintReport paintReport;
    TApplication::installJapaneseTranslations();
    QApplication::setApplicationName(QStringLiteral("TovaneFileLite"));
    QApplication::setOrganizationName(QStringLiteral("Nadrel"));
    // Slips and pages are laid out for these Windows fonts; the IPA fonts share their metrics.
    QFont::insertSubstitution(QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic"));
    QFont::insertSubstitution(QStringLiteral("ＭＳ ゴシック"), QStringLiteral("IPAGothic"));
    QFont::insertSubstitution(QStringLiteral("ＭＳ Ｐ明朝"), QStringLiteral("IPAPMincho"));
    QFont::insertSubstitution(QStringLiteral("ＭＳ 明朝"), QStringLiteral("IPAMincho"));

    const WorkstationStart start = startWorkstation(Workspace{programDir()});
    if (!start.form)
        return start.exitCode;
    return app.exec();
}
