#pragma once
// The test program's PostgreSQL server (started once by a gtest environment) and clients
// connected to it.

#include "support/PgTestServer.h"

#include <QList>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>

class PQLibrary;
class TPQCompo;

PgTestServer& pgServer();

// A client with the server's socket folder and port and the role orca set, not connected.
std::unique_ptr<TPQCompo> orcaClient(const QString& database);
// The same, connected; fails the test when it cannot connect.
std::unique_ptr<TPQCompo> connectedClient(const QString& database = QStringLiteral("orca_utf8"));

// A TCP relay to the test server whose connections can be cut, as a failing network or a
// server that vanished cuts them, or held, as a server that has gone silent holds them.
class Relay {
public:
    Relay() {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            QTcpSocket* in = server_.nextPendingConnection();
            auto* out = new QTcpSocket(&server_);
            out->connectToHost(QHostAddress::LocalHost, quint16(pgServer().tcpPort()));
            QObject::connect(in, &QTcpSocket::readyRead, [in, out] { out->write(in->readAll()); });
            QObject::connect(out, &QTcpSocket::readyRead, [this, in, out] {
                if (!held_)
                    in->write(out->readAll());
            });
            sockets_ << in << out;
        });
    }
    int port() const { return server_.serverPort(); }
    void cut() {
        for (QTcpSocket* socket : sockets_)
            socket->abort();
    }
    // The server's answers are kept back from here on.
    void hold() { held_ = true; }

private:
    QTcpServer server_;
    QList<QTcpSocket*> sockets_;
    bool held_ = false;
};
