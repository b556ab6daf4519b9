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
#include <vector>

class QImage;
class QToolButton;
class QWidget;
class TPageTab;
class TPdfWriteForm;
class TRegistory;
class TWorkingPages;
class Workspace;
struct IndexRow;

// What the send unit needs of the window: the chart state it reads, the shown page, the
// writer, the index and the status panels, busy, the activity and error logs.
class TPageSenderHost {
public:
    virtual ~TPageSenderHost() = default;
    // The window: the parent of boxes.
    virtual QWidget* window() = 0;
    virtual const TRegistory& reg() const = 0;
    virtual const Workspace& workspace() const = 0;
    virtual bool numberConfirmed() const = 0;
    virtual int patientNo() const = 0;
    virtual int volumeNo() const = 0;
    // The working page shown on the tab "ページ"; -1 when none is shown.
    virtual int shownPage() const = 0;
    virtual const TWorkingPages& workingPages() const = 0;
    virtual QString pagePath(const QString& fileName) const = 0;
    virtual TPageTab& pageTab() = 0;
    // The pixels of the shown page.
    virtual const QImage& pageBitmap() const = 0;
    virtual TPdfWriteForm& pdfWriter() = 0;
    // The index rows of a volume; throws when the index cannot be read.
    virtual std::vector<IndexRow> volumeRows(int patientNo, int volumeNo) = 0;
    // The identification line of a page at `at`: the hospital, department, time and chart.
    virtual QString pageHeader(const QDateTime& at) const = 0;
    // One failure: its box (one button), its error log line and, when given, its status text.
    virtual void saveFailure(const QString& box, int button, const QString& log,
                             const QString& status = QString()) = 0;
    virtual void setBusy(bool on) = 0;
    virtual void setStatus(int panel, const QString& text) = 0;
    virtual void addError(const QString& message) = 0;
    virtual void writeActivity(const QString& text) = 0;
    virtual void reportActivityFailure() = 0;
};

class TPageSender : public QObject {
    Q_OBJECT

public:
    TPageSender(TPageSenderHost& host, QObject* parent);

    // The eight send buttons of the tab "ページ", set by the window.
    QToolButton* PrintButtons[8] = {};

    // The whole send to destination `index` (0 to 7): the checks, the stored page, the
    // confirmation, the print and the folder copy, each failure reported where it happens.
    void Send(int index);
    // "印刷": the index row's path checked (each failure with its box and log line), then the
    // chart PDF handed to the desktop's program without waiting; the shell result text, and a
    // failure the program reports later, go to status panel 1.
    void OpenFiledVolume();
    // Sets the send buttons' hints to SendName1 to SendName8.
    void ShowSendHints();
    // Whether a send is running (it lets window events run while the PDF is written).
    bool Sending() const { return sending_; }

    // The identification line of the last send; empty until the first.
    QString SendHeader;
    // The clock of the send header and of the export file's name; tests fix it.
    std::function<QDateTime()> Clock;

    // The export file of a folder send: Export folder + the send PDF name at `at`.
    QString ExportPath(const QDateTime& at) const;

public slots:
    // A send button: the send to its destination.
    void PrintButtonClick();
    // "印刷": OpenFiledVolume.
    void PrintBtnClick();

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
    QString confirmText(const Destination& to) const;
    void printPage(const Destination& to);
    void sendToFolder(const Destination& to, const QDateTime& at);

    TPageSenderHost& host_;
    PrintService printing_;
    bool sending_ = false;
};
