// Where the workspace is: TOVANE_PROGRAM_DIR, else the program file's folder when it holds a
// Database folder, else $XDG_DATA_HOME/TovaneFile (~/.local/share/TovaneFile by default).

#include "core/Workspace.h"
#include "support/TempDir.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// Each row sets or unsets the two variables and asks workspaceFolder about a program folder; HOME
// points into the temporary folder so that the default result can be predicted.
TEST(WorkspacePlace, LookupOrder) {
    TempDir temp;
    const QString bare = temp.file(QStringLiteral("bin"));           // a program folder only
    const QString copied = temp.file(QStringLiteral("workstation")); // a workstation copied whole
    QDir().mkpath(bare);
    QDir().mkpath(copied + QStringLiteral("/Database"));
    const QString home = temp.file(QStringLiteral("home"));
    const QString data = temp.file(QStringLiteral("data"));
    const QString chosen = temp.file(QStringLiteral("chosen"));

    struct Row {
        const char* what;
        // An empty field makes the row remove the variable rather than set it to an empty value.
        QString programDirVariable; // empty: unset
        QString dataHome;           // empty: unset
        QString programFileDir;
        QString expected;
    };
    // The rows follow the lookup order. The variable wins even over a folder holding Database,
    // such a folder wins over XDG_DATA_HOME, and a relative XDG_DATA_HOME falls back to HOME.
    const Row rows[] = {
        {"TOVANE_PROGRAM_DIR first", chosen, data, copied, chosen},
        {"the copied workstation's own folder", {}, data, copied, copied},
        {"XDG_DATA_HOME for an installed program",
         {},
         data,
         bare,
         data + QStringLiteral("/TovaneFile")},
        {"the default data folder",
         {},
         {},
         bare,
         home + QStringLiteral("/.local/share/TovaneFile")},
        {"a relative XDG_DATA_HOME is ignored",
         {},
         QStringLiteral("relative/data"),
         bare,
         home + QStringLiteral("/.local/share/TovaneFile")},
    };

    // All three variables are saved first and restored at the end, so other checks in the same
    // process see the environment as it was.
    const char* const names[] = {"TOVANE_PROGRAM_DIR", "XDG_DATA_HOME", "HOME"};
    QByteArray saved[3];
    for (int i = 0; i < 3; ++i)
        saved[i] = qgetenv(names[i]);
    qputenv("HOME", home.toLocal8Bit());
    for (const Row& row : rows) {
        row.programDirVariable.isEmpty()
            ? qunsetenv("TOVANE_PROGRAM_DIR")
            : qputenv("TOVANE_PROGRAM_DIR", row.programDirVariable.toLocal8Bit());
        row.dataHome.isEmpty() ? qunsetenv("XDG_DATA_HOME")
                               : qputenv("XDG_DATA_HOME", row.dataHome.toLocal8Bit());
        EXPECT_EQ(workspaceFolder(row.programFileDir), row.expected) << row.what;
    }
    // qgetenv gives a null array for an unset variable, so isNull separates unset from set but
    // empty, and each variable returns to its earlier state.
    for (int i = 0; i < 3; ++i)
        saved[i].isNull() ? qunsetenv(names[i]) : qputenv(names[i], saved[i]);
}

} // namespace
