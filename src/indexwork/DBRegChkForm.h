#pragma once
// The unindexed file check "DB登録録確認": walks a folder tree the user picks and lists every
// file in it that the index does not know at that place, one line "<name> is missing" each.
// The index is read once per run (FILENAME and FILEPATH of every row), and each file is
// decided in memory. A file counts as known when a row with its FILENAME has Target + FILEPATH +
// "\" + name (the first doubled "\" reduced) equal to the file's own path, letter case counting;
// paths are compared in the system's "\" form.
//
// The walk goes by the names' bytes, so that a tree holding names in code page 932 (copied
// from the old workstations) is walked whole; see nameText() for how such names read. The
// slips' entry data files (*.dat) are not listed: the index does not hold them.

#include "indexwork/CheckResultForm.h"
#include "indexwork/IndexedFiles.h"

class ChartIndex;
class QFileSystemModel;
class QLineEdit;
class QPushButton;
class QTreeView;
class TRegistory;

class TDBRegChkForm : public TCheckResultForm {
    Q_OBJECT
public:
    // The error code of a walk that met a folder it could not list.
    static constexpr int FolderError = 100;

    TDBRegChkForm(ChartIndex& index, const TRegistory& settings, QWidget* parent = nullptr);

    // The folder picked in the tree, in the file system's form; empty before a pick.
    QString ChosenFolder() const { return chosen_; }
    // Picks `folder` in the tree, as a click on it does.
    void PickFolder(const QString& folder);

    QTreeView* FolderTree = nullptr;
    QFileSystemModel* Folders = nullptr;
    QLineEdit* TovaneFolderPath = nullptr;
    QPushButton* ExecButton = nullptr;
    QPushButton* StopButton = nullptr;

public slots:
    void ExecButtonClick();
    void StopButtonClick();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;

private:
    void FolderPicked(const QString& folder);
    // Walks `folder` (its bytes, no trailing "/"; "" for the root), which reads as `shown`;
    // `readable` is false below a folder whose name is neither UTF-8 nor code page 932.
    // Returns 0 or FolderError.
    int WalkFolder(const QByteArray& folder, const QString& shown, bool readable);
    // Reads where the index places every file name, letting events run; false (and the
    // database message shown) when the index cannot be read.
    bool LoadIndex();
    // Checks one file of `folder` against the rows read. A file whose path is not `readable`
    // is missing without a look.
    void CheckFile(const QString& folder, const QString& name, bool readable);

    ChartIndex& index_;
    const TRegistory& settings_;
    QString chosen_;
    QString target_;     // Target at the start of a run, in the system's "\" form
    IndexedFiles files_; // the index's file names and places, during a run
    bool stop_ = true;
    bool databaseError_ = false;
    bool running_ = false;
};
