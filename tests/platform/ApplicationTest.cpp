// The application object and the desktop's file opening: uncaught exceptions become an error
// box and the program goes on, Qt's own texts are Japanese, and opening a file never waits
// for the program that shows it.

#include "platform/Application.h"
#include "platform/Dialogs.h"

#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

#include <QAbstractButton>
#include <QFile>
#include <QMessageBox>
#include <QTest>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// A receiver whose handler fails the way a slot with a forgotten catch would.
class Throwing : public QObject {
public:
    int handled = 0;
    bool event(QEvent* e) override {
        if (e->type() != QEvent::User)
            return QObject::event(e);
        if (++handled == 1)
            throw std::runtime_error("カルテ画像の保護に失敗しました。");
        return true;
    }
};

TEST(Application, AnUncaughtExceptionIsShownAndTheProgramGoesOn) {
    ScriptedDialogs dialogs;
    Throwing receiver;
    QEvent first(QEvent::User);
    EXPECT_FALSE(TApplication::deliverGuarded(&receiver, &first));
    ASSERT_EQ(dialogs.boxes.size(), 1);
    EXPECT_EQ(dialogs.last().kind, Dialogs::Kind::Error);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("カルテ画像の保護に失敗しました。"));
    EXPECT_EQ(dialogs.last().buttons, int(Dialogs::Ok));

    QEvent second(QEvent::User);
    EXPECT_TRUE(TApplication::deliverGuarded(&receiver, &second));
    EXPECT_EQ(receiver.handled, 2);
    EXPECT_EQ(dialogs.boxes.size(), 1);
}

TEST(Application, MessageBoxButtonsSpeakJapanese) {
    ASSERT_TRUE(TApplication::installJapaneseTranslations());
    QMessageBox box(QMessageBox::Question, QString(), QStringLiteral("終了しますか？"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel | QMessageBox::Abort);
    EXPECT_TRUE(box.button(QMessageBox::Yes)->text().startsWith(QStringLiteral("はい")));
    EXPECT_TRUE(box.button(QMessageBox::No)->text().startsWith(QStringLiteral("いいえ")));
    EXPECT_TRUE(box.button(QMessageBox::Cancel)->text().startsWith(QStringLiteral("キャンセル")));
    EXPECT_TRUE(box.button(QMessageBox::Abort)->text().startsWith(QStringLiteral("中止")));
}

// xdg-open stands in here for a desktop that takes its time: it waits until the test lets it
// go, then fails as xdg-open does when no program handles the type (exit code 3). Opening must
// return before that, and the failure arrive later.
TEST(Application, OpeningAFileDoesNotWaitForTheDesktop) {
    TempDir temp;
    const QString script = temp.file(QStringLiteral("xdg-open"));
    const QString release = temp.file(QStringLiteral("release"));
    writeFile(script, QStringLiteral("#!/bin/sh\nwhile [ ! -e '%1' ]; do sleep 0.05; done\nexit 3\n")
                          .arg(release)
                          .toUtf8());
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString document = temp.file(QStringLiteral("chart.pdf"));
    writeFile(document, "%PDF-1.2");
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", temp.path().toUtf8() + ':' + oldPath);

    QtDialogs shell;
    int lateCode = 0;
    EXPECT_EQ(shell.shellOpen(document, [&](int code) { lateCode = code; }), 42);
    EXPECT_EQ(lateCode, 0);
    writeFile(release, "");
    EXPECT_TRUE(QTest::qWaitFor([&] { return lateCode != 0; }, 20000));
    EXPECT_EQ(lateCode, 31);
    EXPECT_EQ(shell.shellOpen(temp.file(QStringLiteral("missing.pdf"))), 2);
    qputenv("PATH", oldPath);
}

} // namespace
