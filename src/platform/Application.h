#pragma once
// The program's application object. It speaks Japanese in Qt's own texts (message box
// buttons, file, colour, font and print dialogs), and an exception that no handler caught
// is shown in the default error box while the program goes on, so that the settings are
// still written when the window closes.

#include <QApplication>

class QTranslator;

class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Delivers an event as QApplication does; an exception that escapes the receiver is shown
    // in an error box with its message (button OK) and the event counts as not handled.
    static bool deliverGuarded(QObject* receiver, QEvent* event);

    // Loads Qt's Japanese translation (qtbase_ja) from Qt's translations folder into the
    // running application; false when it is not installed.
    static bool installJapaneseTranslations();
};
