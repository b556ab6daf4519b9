// The chart workstation: creates the main window, runs its creation steps and the event
// loop until the main window closes.

#include "core/Workspace.h"
#include "mainwindow/MainForm.h"
#include "platform/Application.h"

#include <QEvent>
#include <QFont>

#include <cstdio>

namespace {

// Writes "painted" to the standard output once the window has been painted the first time:
// the start-up benchmark measures the start of the program to that line.
class FirstPaintReport : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            // The window's children are painted in the same pass, after the window itself.
            QMetaObject::invokeMethod(
                this,
                [] {
                    std::fputs("painted\n", stdout);
                    std::fflush(stdout);
                },
                Qt::QueuedConnection);
        }
        return false;
    }
};

} // namespace

int main(int argc, char** argv) {
    TApplication app(argc, argv);
    TApplication::installJapaneseTranslations();
    QApplication::setApplicationName(QStringLiteral("TovaneFileLite"));
    QApplication::setOrganizationName(QStringLiteral("Nadrel"));
    // Slips and pages are laid out for these Windows fonts; the IPA fonts share their metrics.
    QFont::insertSubstitution(QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic"));
    QFont::insertSubstitution(QStringLiteral("ＭＳ ゴシック"), QStringLiteral("IPAGothic"));
    QFont::insertSubstitution(QStringLiteral("ＭＳ Ｐ明朝"), QStringLiteral("IPAPMincho"));
    QFont::insertSubstitution(QStringLiteral("ＭＳ 明朝"), QStringLiteral("IPAMincho"));

    TMainForm form(Workspace{programDir()});
    if (!form.FormCreate())
        return 1;
    FirstPaintReport paintReport;
    if (qEnvironmentVariableIsSet("TOVANE_REPORT_FIRST_PAINT"))
        form.installEventFilter(&paintReport);
    form.show();
    return app.exec();
}
