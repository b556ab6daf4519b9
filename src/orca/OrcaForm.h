#pragma once
// The ORCA login dialog. It owns the database client OrcaSql, whose connection stays open
// from the first successful login to the end of the run. The dialog keeps the database and
// host names of the last successful login in the settings file itself (OrcaDbName,
// OrcaHost); the server's numeric address is the installation's (OrcaHostAddr, only read).
// The password is never kept anywhere.

#include "orca/PQCompo.h"

#include <QDialog>

#include <functional>

class QLineEdit;
class QPushButton;
class TRegistory;

class TOrcaForm : public QDialog {
    Q_OBJECT

public:
    // `settings` names the settings file and must outlive the dialog. `addError` receives
    // the reason of a failed login for the error log (may be empty).
    TOrcaForm(QWidget* parent, const TRegistory& settings,
              PQLibrary& library = PQLibrary::standard(),
              std::function<void(const QString&)> addError = {});
    ~TOrcaForm() override;

    // Shows the dialog modally (through Dialogs) between FormShow and FormClose; returns
    // QDialog::Accepted after a successful login.
    int Execute();

    // Reads the remembered names and fills the fields from them; empties user and password.
    void FormShow();
    // Writes the remembered names back, creating the key when needed.
    void FormClose();

    TPQCompo* OrcaSql = nullptr;
    QLineEdit* UserName = nullptr;
    QLineEdit* Password = nullptr;
    QLineEdit* DataBase = nullptr;
    QLineEdit* HostName = nullptr;
    QPushButton* LoginBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

    QString RememberedDbName() const { return dbName_; }
    QString RememberedHost() const { return host_; }

public slots:
    void LoginBtnClick();
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setConnecting(bool on);

    const TRegistory& settings_;
    std::function<void(const QString&)> addError_;
    QString dbName_;
    QString host_;
    bool connecting_ = false;
};
