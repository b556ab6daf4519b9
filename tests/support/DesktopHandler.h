#pragma once
// The desktop's file-opening mechanism (xdg-open) with a handler of the test's own: a
// temporary XDG_DATA_HOME whose default program for application/pdf and text/html is a
// .desktop entry that records every path it is given. While it lives, the environment points at it
// (a display is named so that xdg-open uses the desktop entries; no desktop environment is named,
// so xdg-open reads the entries itself).

#include "support/TempDir.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

class DesktopHandler {
public:
    // With `installed` false the folder has no program for PDF files at all. With
    // `writesLate` the handler stands in for a reader that keeps running: it returns at once
    // and, once xdg-open has ended, writes to its error output; it records the path only
    // when it survives that write.
    explicit DesktopHandler(bool installed = true, bool writesLate = false);
    ~DesktopHandler();
    DesktopHandler(const DesktopHandler&) = delete;
    DesktopHandler& operator=(const DesktopHandler&) = delete;

    // The paths the handler received so far.
    QStringList opened() const;
    // Runs window events until `count` paths were received or `timeoutMs` passed.
    QStringList waitForOpened(int count, int timeoutMs = 15000) const;

private:
    TempDir temp_;
    QList<QPair<QByteArray, QByteArray>> saved_; // name, value ("" with a null: unset)
    void set(const char* name, const QByteArray& value);
};

// PATH without a usable desktop opener while it lives: a folder with no xdg-open at all
// (`Missing`), or with an xdg-open that cannot be started, its interpreter being absent
// (`Unstartable`).
class BrokenOpener {
public:
    enum Kind { Missing, Unstartable };
    explicit BrokenOpener(Kind kind);
    ~BrokenOpener();
    BrokenOpener(const BrokenOpener&) = delete;
    BrokenOpener& operator=(const BrokenOpener&) = delete;

private:
    TempDir temp_;
    QByteArray savedPath_;
};
