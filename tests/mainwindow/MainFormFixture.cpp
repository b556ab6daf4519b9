/*
 * Gives each test its own environment. The constructor saves the XDG config and data homes and the
 * current folder, points them into the temporary directory, and creates the Scanner and database
 * folders and the index file. The destructor puts the saved values back. startForm builds the
 * window on that workspace, while trashedFiles and settingsFile read paths under those redirected
 * homes.
 */
#include "MainFormFixture.h"

#include "core/Cp932.h"
#include "index/IndexFile.h"
#include "mainwindow/MainForm.h"

#include <QDir>

// workspace is built from temp, which the header declares before it, so temp already exists here.
MainFormFixture::MainFormFixture() : workspace{temp.file(QStringLiteral("program"))} {
    oldConfigHome_ = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", temp.file(QStringLiteral("config")).toLocal8Bit());
    oldDataHome_ = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", temp.file(QStringLiteral("data")).toLocal8Bit());
    oldCurrent_ = QDir::currentPath();
    QDir::setCurrent(temp.path());
    QDir().mkpath(workspace.scannerDir());
    QDir().mkpath(workspace.databaseDir());
    createIndexFile(workspace.indexFile());
}

MainFormFixture::~MainFormFixture() {
    QDir::setCurrent(oldCurrent_);
    // A saved value that was empty is restored as unset.
    if (oldDataHome_.isEmpty())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", oldDataHome_);
    if (oldConfigHome_.isEmpty())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", oldConfigHome_);
}

std::unique_ptr<TMainForm> MainFormFixture::startForm() {
    auto form = std::make_unique<TMainForm>(workspace);
    // EXPECT rather than ASSERT, so the window is still returned, with the dialog texts shown on
    // failure.
    EXPECT_TRUE(form->FormCreate()) << dialogs.texts().join(" | ").toStdString();
    form->show();
    return form;
}

QStringList MainFormFixture::trashedFiles() const {
    return QDir(temp.file(QStringLiteral("data/Trash/files"))).entryList(QDir::Files);
}

QString MainFormFixture::settingsFile() const {
    return temp.file(QStringLiteral("config/Nadrel/TovaneFileLite20.reg"));
}

void MainFormFixture::writeSettings(const QByteArray& valueLines) {
    writeFile(settingsFile(),
              "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Nadrel\\TovaneFileLite20]\r\n" +
                  valueLines + "\r\n");
}
