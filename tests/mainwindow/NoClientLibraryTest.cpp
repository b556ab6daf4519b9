// A workstation set to an index on a server, on a machine without the PostgreSQL client
// library: the start stops as when the server cannot be reached, with the reason logged and
// the connection string nowhere.

#include "MainFormFixture.h"
#include "SelectionFixture.h"
#include "mainwindow/MainForm.h"

#include <gtest/gtest.h>

#include <cstring>

#include <dlfcn.h>

namespace {
bool libpqMissing = false;

class NoClientLibrary : public MainFormFixture {};
} // namespace

// The test program's own dlopen stands in for a machine without libpq: while the flag is set,
// the client library cannot be found; every other library (Qt's plug-ins among them) goes on
// to the C library's dlopen.
extern "C" void* dlopen(const char* file, int mode) {
    using Open = void* (*)(const char*, int);
    static const auto real = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "dlopen"));
    if (libpqMissing && file && std::strncmp(file, "libpq.so", 8) == 0)
        return nullptr;
    return real(file, mode);
}

TEST_F(NoClientLibrary, AServerIndexStopsTheStartWithTheReasonLogged) {
    libpqMissing = true;
    writeSettings("\"IndexDb\"=\"host=db.clinic.example dbname=tovane_index\"\r\n");
    TMainForm form(workspace);
    ASSERT_TRUE(form.FormCreate());
    const QStringList log = stoppedStartMessages(form, dialogs);
    libpqMissing = false;
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0], QStringLiteral("*** DataBase Connect Error : libpq.so.5 load failed."));
}
