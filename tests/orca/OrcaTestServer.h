#pragma once
// The test program's PostgreSQL server (started once by a gtest environment) and clients
// connected to it.

#include "support/PgTestServer.h"

#include <memory>

class PQLibrary;
class TPQCompo;

PgTestServer& pgServer();

// A client with the server's socket folder and port and the role orca set, not connected.
std::unique_ptr<TPQCompo> orcaClient(const QString& database);
// The same, connected; fails the test when it cannot connect.
std::unique_ptr<TPQCompo> connectedClient(const QString& database = QStringLiteral("orca_utf8"));
