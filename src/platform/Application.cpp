#include "platform/Application.h"

#include "platform/Dialogs.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <exception>

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    return deliverGuarded(receiver, event);
}

bool TApplication::deliverGuarded(QObject* receiver, QEvent* event) {
    QString message;
    try {
        // Qualified: the base class's delivery, never this class's notify again.
        return static_cast<QApplication*>(QCoreApplication::instance())
            ->QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        message = QString::fromUtf8(e.what());
    } catch (...) {
        message = QStringLiteral("不明なエラーが発生しました。");
    }
    // The box runs its own event loop, so it is shown after the catch, not inside it.
    Dialogs::instance().message(nullptr, Dialogs::Kind::Error, message, Dialogs::Ok);
    return false;
}

bool TApplication::installJapaneseTranslations() {
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"),
                          QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}
