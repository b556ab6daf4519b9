#pragma once
// Sending the shown page to one of the eight destinations of the settings (the send buttons
// of the tab "ページ"): printed under the send header on the destination's printer, copied as
// a one-page chart PDF into the destination's folder, or both; and "印刷", which opens the
// filed volume in the desktop's PDF reader. The main window owns one and hands its send
// buttons and "印刷" over to it.

#include "platform/PrintService.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>

class TMainForm;

class TPageSender : public QObject {
    Q_OBJECT

public:
    explicit TPageSender(TMainForm& form);

    // The whole send to destination `index` (0 to 7): the checks, the stored page, the
    // confirmation, the print and the folder copy, each failure reported where it happens.
    void Send(int index);
    // "印刷": the index row's path checked (each failure with its box and log line), then the
    // chart PDF handed to the desktop's program without waiting; the shell result text, and a
    // failure the program reports later, go to status panel 1.
    void OpenFiledVolume();
    // Whether a send is running (it lets window events run while the PDF is written).
    bool Sending() const { return sending_; }

    // The identification line of the last send; empty until the first.
    QString SendHeader;
    // The clock of the send header and of the export file's name; tests fix it.
    std::function<QDateTime()> Clock;

    // The export file of a folder send: Export folder + the send PDF name at `at`.
    QString ExportPath(const QDateTime& at) const;

private:
    // One destination's settings, taken when the send starts.
    struct Destination {
        QString name;
        bool printerInUse;
        QString printer;
        bool folderInUse;
        QString folder;
    };
    Destination destination(int index) const;
    // The working page shown on the tab "ページ"; -1 when none is shown.
    int shownPage() const;
    QString confirmText(const Destination& to) const;
    void printPage(const Destination& to);
    void sendToFolder(const Destination& to, const QDateTime& at);

    TMainForm& form_;
    PrintService printing_;
    bool sending_ = false;
};
