// The main window opens within the free area of a 1366×768 screen, without maximising.

#include "MainFormFixture.h"
#include "mainwindow/MainForm.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

// Chosen before main() creates the application: the headless platform with one laptop
// screen, whatever platform the environment names.
const bool laptopScreen = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" TOVANE_SCREEN_CONFIG);
    return true;
}();

using MainWindowScreen = MainFormFixture;

TEST_F(MainWindowScreen, OpensWithinA1366x768ScreenWithoutMaximising) {
    ASSERT_TRUE(laptopScreen);
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_EQ(screen->geometry(), QRect(0, 0, 1366, 768));
    const auto form = startForm();
    QCoreApplication::processEvents();
    EXPECT_FALSE(form->isMaximized());
    EXPECT_TRUE(screen->availableGeometry().contains(form->frameGeometry()))
        << form->frameGeometry().x() << ',' << form->frameGeometry().y() << ' '
        << form->frameGeometry().width() << 'x' << form->frameGeometry().height();
    // Nothing of the layout is cut off to make it fit.
    const QSize needed = form->minimumSizeHint();
    EXPECT_GE(form->width(), needed.width());
    EXPECT_GE(form->height(), needed.height());
}

} // namespace
