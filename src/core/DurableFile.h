#pragma once
// Files written whole and kept on disk: the bytes go to a temporary file beside the target,
// are flushed to the disk, and only then is the temporary file renamed over the target and the
// folder flushed, so that neither a failure nor a kill ever leaves a torn file.
//
// The temporary file is named "." + the target's name + ".tovane-" + six random characters.
// Where a kill leaves one behind, the workstation knows it as its own by that name and removes
// it later (removeStaleTemporaries).

#include <QByteArray>
#include <QString>

#include <functional>

// True for a name this workstation gives its temporary files.
bool isOwnTemporaryName(const QString& fileName);

// Removes from `folder` (not its subfolders) the workstation's temporary files last changed
// more than `seconds` ago; returns how many went.
int removeStaleTemporaries(const QString& folder, int seconds = 60);

// The system's text for an errno value ("No space left on device").
QString systemErrorText(int error);

class DurableFile {
public:
    // Creates the temporary file beside `path`; on failure error() says why.
    explicit DurableFile(const QString& path);
    // Removes the temporary file unless it was placed.
    ~DurableFile();
    DurableFile(const DurableFile&) = delete;
    DurableFile& operator=(const DurableFile&) = delete;

    // Writes all bytes and flushes them to the disk; false (and error()) on any failure.
    bool write(const QByteArray& bytes);
    // Renames the temporary file over the target and flushes the folder.
    bool place();

    const QString& temporaryPath() const { return temporaryPath_; }
    // The errno value of the first failure, 0 while there is none.
    int error() const { return error_; }

private:
    bool fail();

    QString path_;
    QString temporaryPath_;
    int fd_ = -1;
    int error_ = 0;
    bool placed_ = false;
};

// Writes `bytes` to `path` whole and durably; the errno value of a failure, 0 on success.
int writeFileDurably(const QString& path, const QByteArray& bytes);
