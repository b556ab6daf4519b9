/*
 * Starts the shared PostgreSQL test server once for the whole gtest run and builds clients aimed
 * at it. A global environment registered during static initialisation starts the server before any
 * test runs and stops it after all have finished. If the server fails to start, the setup
 * assertion reports why. pgServer hands every caller the same function-local instance. orcaClient
 * fills a client's host, port, database and role from that instance, and connectedClient connects
 * it, recording a failure instead of throwing.
 */
#include "OrcaTestServer.h"

#include "orca/PQCompo.h"

#include <gtest/gtest.h>

namespace {

class PgEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        const QString failure = pgServer().start();
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    }
    void TearDown() override { pgServer().stop(); }
};

[[maybe_unused]] const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new PgEnvironment);

} // namespace

PgTestServer& pgServer() {
    static PgTestServer server;
    return server;
}

std::unique_ptr<TPQCompo> orcaClient(const QString& database) {
    auto client = std::make_unique<TPQCompo>();
    client->Host = pgServer().socketDir();
    client->Port = QString::number(pgServer().tcpPort());
    client->DataBaseName = database;
    client->UserName = PgTestServer::orcaUser();
    client->UserPass = PgTestServer::orcaPassword();
    return client;
}

std::unique_ptr<TPQCompo> connectedClient(const QString& database) {
    auto client = orcaClient(database);
    try {
        client->Connect();
    } catch (const std::exception& e) {
        ADD_FAILURE() << e.what();
    }
    return client;
}
