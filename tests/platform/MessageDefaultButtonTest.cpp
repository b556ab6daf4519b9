// The real message box presses its default button on Enter: a question that destroys
// something answers No.

#include "platform/Dialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Presses Enter in the message box once it is shown (looked for until it is there, so that a
// slow start never leaves the box open and the test waiting).
void pressEnterInTheBox() {
    QTimer::singleShot(10, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return pressEnterInTheBox();
        QTest::keyClick(box, Qt::Key_Return);
    });
}

TEST(MessageDefaultButton, EnterPressesTheDefaultButton) {
    QtDialogs dialogs;
    const int buttons = Dialogs::Yes | Dialogs::No;
    pressEnterInTheBox();
    EXPECT_EQ(dialogs.message(nullptr, Dialogs::Kind::Confirmation, QStringLiteral("消去しますか?"),
                              buttons | Dialogs::DefaultNo),
              int(Dialogs::No));
    pressEnterInTheBox();
    EXPECT_EQ(dialogs.message(nullptr, Dialogs::Kind::Confirmation, QStringLiteral("終了しますか?"),
                              buttons),
              int(Dialogs::Yes));
}

} // namespace
