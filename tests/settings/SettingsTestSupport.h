#pragma once
// Helpers of the settings dialog tests: the main window on the selection tests' workspace,
// the dialogs run through the window's menu with a script of what a person does in them,
// and the settings compared whole.

#include "SelectionFixture.h"
#include "core/Registory.h"
#include "mainwindow/MainForm.h"
#include "settings/ReadSetDialog.h"
#include "settings/WriteSetForm.h"

#include <QDialog>
#include <QFile>
#include <QPushButton>
#include <functional>

class SettingsFixture : public SelectionFixture {
protected:
    // Opens "読込設定" from the menu; `act` changes the controls, then the dialog closes with
    // "設定" (ok) or "キャンセル".
    void readSettings(TMainForm& form, const std::function<void(TReadSet&)>& act, bool ok) {
        dialogs.dialogHandlers.push_back([act, ok](QDialog* dialog) {
            auto* set = qobject_cast<TReadSet*>(dialog);
            if (!set)
                return int(QDialog::Rejected);
            act(*set);
            (ok ? set->OkBtn : set->CancelBtn)->click();
            return set->result();
        });
        form.ReadSetMenu->trigger();
    }

    // Opens "保存設定" from the menu; `act` changes the controls, then "設定" is pressed
    // (ok) or "キャンセル". A refused "設定" leaves the dialog open; it is then cancelled.
    // Returns the status text after "設定" (empty for a cancel or an accepted "設定").
    QString writeSettings(TMainForm& form, const std::function<void(TWriteSetForm&)>& act,
                          bool ok = true) {
        QString status;
        dialogs.dialogHandlers.push_back([&status, act, ok](QDialog* dialog) {
            auto* set = qobject_cast<TWriteSetForm*>(dialog);
            if (!set)
                return int(QDialog::Rejected);
            set->setResult(QDialog::Rejected);
            act(*set);
            if (ok) {
                set->OkBtn->click();
                if (set->result() == QDialog::Accepted)
                    return int(QDialog::Accepted);
                status = set->StatusText();
            }
            set->CancelBtn->click();
            return set->result();
        });
        form.WriteSetMenu->trigger();
        return status;
    }
};

// Every setting as the settings file would hold it, so that two objects compare whole.
inline QByteArray settingsBytes(const TRegistory& settings, const QString& scratchFile) {
    TRegistory copy = settings;
    copy.setStorePath(scratchFile);
    QFile::remove(scratchFile);
    copy.Save();
    return readFile(scratchFile);
}
