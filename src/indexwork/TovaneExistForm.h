#pragma once
// The existence check "カルテ存在確認": for a range of patient numbers, lists every index row
// whose chart file is missing on disk, one full path per line.

#include "indexwork/CheckResultForm.h"

class ChartIndex;
class QLineEdit;
class QPushButton;
class TRegistory;

class TTovaneExistForm : public TCheckResultForm {
    Q_OBJECT
public:
    TTovaneExistForm(ChartIndex& index, const TRegistory& settings, QWidget* parent = nullptr);

    QLineEdit* FromEdit = nullptr;
    QLineEdit* ToEdit = nullptr;
    QPushButton* ExecButton = nullptr;
    QPushButton* StopButton = nullptr;

public slots:
    void ExecButtonClick();
    void StopButtonClick();
    // Opening "編集": "コピー" only with text selected.
    void EditMenuShow();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;

private:
    ChartIndex& index_;
    const TRegistory& settings_;
    bool stop_ = true;
    bool running_ = false;
};
