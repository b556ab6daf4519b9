#pragma once
// The errors of the PostgreSQL client. Each carries its message as UTF-8 text.

#include <QString>

#include <stdexcept>

// A statement or the connection failed; the message is the server's or the library's.
class EPQError : public std::runtime_error {
public:
    explicit EPQError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

// The connection could not be made.
class EPQConnectError : public EPQError {
public:
    using EPQError::EPQError;
};

// A call that does not fit the state of the connection ("not connected." ...).
class EPQInvalidOperation : public EPQError {
public:
    using EPQError::EPQError;
};

// The client library could not be loaded.
class PQDllLoadErr : public std::runtime_error {
public:
    explicit PQDllLoadErr(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// A function is missing from the client library.
class DLLAddressErr : public std::runtime_error {
public:
    explicit DLLAddressErr(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// A value that was read as a number is not one.
class EConvertError : public std::runtime_error {
public:
    explicit EConvertError(const QString& message) : std::runtime_error(message.toStdString()) {}
};
