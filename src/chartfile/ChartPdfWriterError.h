#pragma once
// The error the chart PDF writer raises. It carries the failure's message text and passes to
// the caller: the save or send that started the write shows its own box and log line. A
// failure of the file system also carries its errno value, so that the caller can name the
// reason (a full disk, a folder not writable).

#include <QString>

#include <stdexcept>

class ChartPdfWriterError : public std::runtime_error {
public:
    explicit ChartPdfWriterError(const QString& message, int systemError = 0)
        : std::runtime_error(message.toStdString()), message_(message), systemError_(systemError) {}
    const QString& message() const { return message_; }
    // The errno value of a file-system failure; 0 for any other failure.
    int systemError() const { return systemError_; }

private:
    QString message_;
    int systemError_;
};
