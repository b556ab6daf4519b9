#pragma once
// The one error the chart index raises, whatever engine holds it: the engine's own message
// (SQLite's, the server's or the client library's), never the connection string.

#include <QString>
#include <stdexcept>

class IndexError : public std::runtime_error {
public:
    enum class Kind {
        Failure,   // the statement or the connection failed
        Duplicate, // an insert met a row of the same patient and volume under a unique key
    };
    explicit IndexError(const std::string& message, Kind kind = Kind::Failure)
        : std::runtime_error(message), kind_(kind) {}
    explicit IndexError(const QString& message, Kind kind = Kind::Failure)
        : IndexError(message.toStdString(), kind) {}

    Kind kind() const { return kind_; }
    QString message() const { return QString::fromUtf8(what()); }

private:
    Kind kind_;
};
