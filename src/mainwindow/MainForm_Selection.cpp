// Patient and volume selection: "確認" accepts the patient number and lists the patient's
// volumes, "選択" accepts the volume number and, for an existing volume, loads its pages and
// patient facts from its chart PDF; "クリア" and the other resets of the chart state.

#include "mainwindow/MainForm.h"
#include "mainwindow/UnsavedWork.h"

#include "pages/PageList.h"

#include "chartfile/ChartFileReader.h"
#include "core/HalfWidthDigits.h"
#include "core/PathString.h"
#include "pageview/PageTab.h"
#include "pageview/PageView.h"
#include "patient/PatientBanner.h"
#include "patient/PatientTab.h"
#include "platform/Dialogs.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>

#include <algorithm>

namespace {

const QColor statusWhite(255, 255, 255);
const QColor statusLime(0, 255, 0);
const QColor statusRed(255, 0, 0);

void paintBackground(QLineEdit* line, const QColor& color) {
    QPalette palette = line->palette();
    palette.setColor(QPalette::Base, color);
    palette.setColor(QPalette::Window, color);
    line->setPalette(palette);
}

QString dbSystemError() {
    return QStringLiteral("DB System エラー");
}

// A read-only chart file: one without its owner's write permission (the counterpart of the
// read-only attribute, which also holds for root), or one this user may not write.
bool isReadOnly(const QString& path) {
    const QFileInfo info(path);
    return !(info.permissions() & QFileDevice::WriteOwner) || !info.isWritable();
}

// The path of a volume's chart file as its index row gives it, below the chart base folder.
QString volumePathOf(const QString& target, const IndexRow& row) {
    return target + row.filePath + QStringLiteral("\\") + row.fileName;
}

} // namespace

void TMainForm::connectSelection() {
    PatientTab = new TPatientTab(
        KanjaKihon, Reg, [this](int panel, const QString& text) { SetStatus(panel, text); });
    // The patient named large stands beside the patient number's button.
    auto* top = static_cast<QBoxLayout*>(PidBtn->parentWidget()->layout());
    PatientTab->Banner = new TPatientBanner(PidBtn->parentWidget());
    top->insertWidget(top->indexOf(PidBtn) + 1, PatientTab->Banner, 1);
    // Typed numbers are looked up, never added to the list of the patient's volumes.
    VolNoEdit->setInsertPolicy(QComboBox::NoInsert);
    connect(PidBtn, &QPushButton::clicked, this, &TMainForm::PidBtnClick);
    connect(SubNoBtn, &QPushButton::clicked, this, &TMainForm::SubNoBtnClick);
    connect(ClearButton, &QPushButton::clicked, this, &TMainForm::ClearButtonClick);
    // A page of the volume found unreadable after the window was freed fails its selection
    // all the same; a volume no longer selected only gets the box and the log line.
    connect(Pages, &TPageList::storedPageUnreadable, this,
            [this](int patientNo, int volumeNo, const QString& failure) {
                if (FilingState == TFilingState::Overwrite && patientNo == PatientNo &&
                    volumeNo == VolumeNo)
                    return selectionFailed(failure);
                Dialogs::instance().message(this, Dialogs::Kind::Error, failure, Dialogs::Ok);
                AddError(QStringLiteral("*** ") + failure);
            });
    connect(PatientTab->CoverPrintBtn, &QPushButton::clicked, this, [this] {
        PatientTab->CoverPrintBtnClick(patientAccepted_ || NumberConfirmed, PatientNo,
                                       [this](const QString& line) { AddError(line); });
    });
}

void TMainForm::ResetSelection() {
    SetStatus(0, QString());
    SetStatus(1, QString());
    PageView->EndDrawing();
    FilingState = TFilingState::Idle;
    saveWaitsForPages_ = false;
    SubNoBtn->setEnabled(false);
    VolNoEdit->clear();
    VolNoEdit->setEditText(QString());
    VolNoEdit->setEnabled(false);
    for (QLineEdit* line : {StatusMess1, StatusMess2, StatusMess3})
        line->clear();
    SaveButton->setEnabled(false);
    PrintBtn->setEnabled(false);
    EraseBtn->setEnabled(false);
    SearchBtn->setEnabled(true);
    CloseButton->setEnabled(true);
    PageTools.BeforeBtn->setEnabled(false);
    PageTools.AfterBtn->setEnabled(false);
    PatientTab->ClearPatientFields();
    PatientTab->Banner->Clear();
    unsaved_->OpenedKeys = PatientTab->keys();
}

void TMainForm::ResetChart(TScannerReset scanner) {
    Pages->CancelPictures();
    if (scanner == TScannerReset::ListPages)
        Pages->RemovePageFiles();
    else
        Pages->EmptyFolder(Ws.scannerDir());
    Pages->ClearWorkingPages();
    Pages->ClearList();
    Pages->CurrentPage = -1;
    Pages->PagePicked = false;
    LastPatientNo = 0;
    Pages->ResetThumbnails();
    NumberConfirmed = false;
    patientAccepted_ = false;
    ResetSelection();
    PageTab->ClearPage();
    UpdateTitle();
    // The next chart starts from a number typed for it: Enter must not confirm the last
    // patient's number again and file the next patient's scans in that chart.
    IdEdit->clear();
    IdEdit->setFocus();
}

void TMainForm::ClearButtonClick() {
    // Emptying the Scanner folder and the pages under a long operation (a volume being
    // loaded, say) would leave the two out of step.
    if (busyDepth_ > 0 || !ShownPageMayBeDropped())
        return;
    // Work not saved is lost with the folder, and so are scans not taken in yet: one
    // question first, and Enter answers No.
    if (unsaved_->WouldBeLost(true) &&
        Dialogs::instance().message(
            this, Dialogs::Kind::Confirmation, QStringLiteral("取り込んだページを消去しますか？"),
            Dialogs::Yes | Dialogs::No | Dialogs::DefaultNo) != Dialogs::Yes)
        return;
    ResetChart();
    Pages->TakeUpNextBatch();
}

void TMainForm::refuseEntry(const QString& text, QWidget* field) {
    Dialogs::instance().message(this, Dialogs::Kind::Warning, text, Dialogs::Yes);
    SetStatus(1, text);
    field->setFocus();
}

void TMainForm::setStatusLineColor(const QColor& color) {
    for (QLineEdit* line : {StatusMess1, StatusMess2, StatusMess3})
        paintBackground(line, color);
}

void TMainForm::PidBtnClick() {
    if (!ShownPageMayBeLeft())
        return;
    const QString text = IdEdit->text();
    if (text.isEmpty())
        return refuseEntry(QStringLiteral("患者番号がありません。"), IdEdit);
    const std::optional<int> number = typedNumber(text);
    if (!number)
        return refuseEntry(QStringLiteral("患者番号に誤りがあります。"), IdEdit);
    if (*number < 0 || *number > 99999999)
        return refuseEntry(QStringLiteral("患者番号の範囲を越えています。"), IdEdit);
    // 0 is also the "none accepted" value, so it is refused right after a reset.
    if (*number == LastPatientNo)
        return refuseEntry(QStringLiteral("患者番号が前と同じです。"), IdEdit);
    if (!unsaved_->SettleOtherPatientsPages(*number))
        return;

    PatientNo = LastPatientNo = *number;
    ResetSelection();
    patientAccepted_ = true;
    UpdateTitle();
    PageControl->setCurrentWidget(KanjaKihon);

    std::vector<IndexRow> rows;
    try {
        rows = Index.patientVolumes(PatientNo);
    } catch (const std::exception&) {
        Dialogs::instance().message(this, Dialogs::Kind::Error, dbSystemError(), Dialogs::Abort);
        AddError(QStringLiteral("*** Id No Search Database Error"));
        return;
    }

    PatientTab->Banner->ShowPatient(PatientNo, rows.empty() ? nullptr : &newestVolume(rows).keys,
                                    Reg.OrcaOnline ? OrcaLink : nullptr);
    VolNoEdit->clear();
    if (rows.empty()) {
        VolNoEdit->setEditText(QStringLiteral("0"));
        FilingState = TFilingState::New;
        VolumeNo = 0;
        setStatusLineColor(statusWhite);
        StatusMess1->setText(QStringLiteral("患者番号の新規登録"));
        StatusMess3->setText(QStringLiteral("端末番号") + Reg.KaCode);
        NumberConfirmed = true;
        SaveButton->setText(QStringLiteral("保存"));
        SaveButton->setEnabled(true);
        for (QWidget* control : {static_cast<QWidget*>(SubNoBtn), static_cast<QWidget*>(VolNoEdit),
                                 static_cast<QWidget*>(PrintBtn), static_cast<QWidget*>(EraseBtn)})
            control->setEnabled(false);
        if (Pages->WorkingPages.isEmpty()) {
            SetStatus(1, QStringLiteral("書き込みデータが必要です。"));
            SaveButton->setEnabled(false);
            saveWaitsForPages_ = true;
        }
        UpdateTitle();
        PatientTab->PName->setFocus();
        return;
    }

    // The list shows the volume numbers sorted as text (1, 10, 2).
    QStringList volumes;
    for (const IndexRow& row : rows)
        volumes << QString::number(row.volumeNo);
    std::sort(volumes.begin(), volumes.end());
    VolNoEdit->addItems(volumes);
    VolNoEdit->setCurrentIndex(-1);
    VolNoEdit->setEditText(QStringLiteral("0"));
    SubNoBtn->setEnabled(true);
    VolNoEdit->setEnabled(true);
    PrintBtn->setEnabled(false);
    EraseBtn->setEnabled(false);
    SaveButton->setEnabled(false);
    VolNoEdit->setFocus();
    VolNoEdit->lineEdit()->selectAll();
}

void TMainForm::SubNoBtnClick() {
    if (!ShownPageMayBeLeft())
        return;
    // The pictures of a volume selected before are made, and their failure told, first.
    Pages->FinishPictures();
    const QString text = VolNoEdit->currentText();
    if (text.isEmpty())
        return refuseEntry(QStringLiteral("連番がありません。"), VolNoEdit);
    const std::optional<int> number = typedNumber(text);
    if (!number)
        return refuseEntry(QStringLiteral("連番に誤りがあります。"), VolNoEdit);
    if (*number < 0 || *number > 9999)
        return refuseEntry(QStringLiteral("連番の範囲を越えています。"), VolNoEdit);

    VolumeNo = *number;
    saveWaitsForPages_ = false;
    std::vector<IndexRow> rows;
    try {
        rows = Index.volumeRows(PatientNo, VolumeNo);
        // The version a later "上書" or "消去" of this desk expects the volume still to have.
        VolumeVersion =
            rows.empty()
                ? IndexVersion()
                : Index.volumeVersion(PatientNo, VolumeNo,
                                      toNativePath(volumePathOf(Reg.Target, rows.front())));
    } catch (const std::exception&) {
        Dialogs::instance().message(this, Dialogs::Kind::Error, dbSystemError(), Dialogs::Abort);
        AddError(QStringLiteral("*** Database System Error : 連番"));
        return;
    }
    NumberConfirmed = true;
    patientAccepted_ = true;
    UpdateTitle();

    if (rows.empty()) {
        prefillNewVolume();
        unsaved_->OpenedKeys = PatientTab->keys();
        FilingState = TFilingState::New;
        setStatusLineColor(statusWhite);
        StatusMess1->setText(QStringLiteral("連番の新規作成"));
        StatusMess2->clear();
        SaveButton->setText(QStringLiteral("保存"));
        SaveButton->setEnabled(true);
        PrintBtn->setEnabled(false);
        EraseBtn->setEnabled(false);
    } else {
        FilingState = TFilingState::Overwrite;
        setStatusLineColor(statusLime);
        StatusMess1->setText(QStringLiteral("カルテに上書きします。"));
        // A warning left by a volume selected before (a read-only file) is not this one's.
        StatusMess2->clear();
        if (Reg.WriteInhibit) {
            StatusMess2->setText(QStringLiteral("上書き禁止です。"));
            SaveButton->setText(QStringLiteral("不可"));
            SaveButton->setEnabled(false);
        } else {
            SaveButton->setText(QStringLiteral("上書"));
            SaveButton->setEnabled(true);
        }
        PrintBtn->setEnabled(false);
        EraseBtn->setEnabled(false);

        const IndexRow& row = rows.front();
        VolumeFolder = row.filePath;
        VolumeFileName = row.fileName;
        PatientTab->setKeys(row.keys);
        unsaved_->OpenedKeys = PatientTab->keys();
        VolumePath = volumePathOf(Reg.Target, row);
        const QString file = toNativePath(VolumePath);

        if (!QFileInfo(file).isFile()) {
            // The volume stays selected; saving reports the missing file.
            Dialogs::instance().message(this, Dialogs::Kind::Error, dbSystemError(),
                                        Dialogs::Abort);
            AddError(QStringLiteral("*** Database Entry : PDFFile Not Exist Error"));
            return;
        }
        if (isReadOnly(file)) {
            paintBackground(StatusMess2, statusRed);
            StatusMess2->setText(QStringLiteral("書き込み禁止です。"));
            SaveButton->setText(QStringLiteral("不可"));
            SaveButton->setEnabled(false);
            return;
        }
        if (!loadSelectedVolume())
            return;
    }

    StatusMess3->setText(QStringLiteral("端末番号 ") + Reg.KaCode);
    if (SaveButton->isEnabled() && Pages->WorkingPages.isEmpty()) {
        Dialogs::instance().message(
            this, Dialogs::Kind::Error,
            QStringLiteral("カルテデータがありません\nスキャンして下さい。"), Dialogs::Ok);
        AddError(QStringLiteral("* Image is nothing"));
        SetStatus(1, QStringLiteral("スキャンと取込が必要です。"));
        SaveButton->setEnabled(false);
        saveWaitsForPages_ = true;
    }
}

bool TMainForm::loadSelectedVolume() {
    QString failure;
    // The window turns busy only when it first lets events run: a volume read faster than
    // that opens without every control being locked, greyed and painted again twice.
    bool busy = false;
    PageSource source;
    source.Origin = PageOrigin::Stored;
    source.PatientNo = PatientNo;
    source.VolumeNo = VolumeNo;
    source.Position = 0;
    Pages->BeginPictures();
    try {
        // Every page joins at once with its caption; its picture is begun on the workers. The
        // window repaints now and then while a long volume is read, not after every page: a
        // repaint of the whole list costs more than a page.
        QElapsedTimer sinceEvents;
        sinceEvents.start();
        ReadChartPdf(toNativePath(VolumePath), [&](const ChartPdfPage& page) {
            if (Pages->AddStoredPage(page.jpeg, page.note, page.imageName, page.bookmark, source,
                                     TPageList::Picture::Later))
                ++source.Position;
            if (sinceEvents.elapsed() >= 50) {
                if (!busy)
                    SetBusy(true, false);
                busy = true;
                QCoreApplication::processEvents();
                sinceEvents.restart();
            }
        });
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    if (failure.isEmpty()) {
        PageControl->setCurrentWidget(Pagekakunin);
        if (!Pages->WorkingPages.isEmpty())
            Pages->ListView1->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
    }
    // Pages handed over before a failure get their pictures too. The first screen's are
    // taken before the window is freed; the rest follow on the workers.
    Pages->ShowFirstPictures();
    if (busy)
        SetBusy(false);

    if (!failure.isEmpty()) {
        selectionFailed(failure);
        return false;
    }

    Pages->PageDeleteMenu->setEnabled(Pages->ListView1->count() > 0);
    if (Pages->WorkingPages.isEmpty()) {
        Pages->CurrentPage = -1;
    } else {
        Pages->CurrentPage = 0;
        Pages->PagePicked = true;
        Pages->ListView1->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
        Pages->ListView1->setFocus();
    }
    // An unreadable page among the first screen's fails the selection here.
    Pages->ReportPictureFailure();
    return FilingState == TFilingState::Overwrite;
}

void TMainForm::selectionFailed(const QString& failure) {
    // The file is not open for overwriting: a save must not replace a volume whose pages
    // could not all be read back. Pages handed over before the failure stay.
    FilingState = TFilingState::Idle;
    SaveButton->setEnabled(false);
    setStatusLineColor(statusWhite);
    StatusMess1->clear();
    StatusMess2->clear();
    Dialogs::instance().message(this, Dialogs::Kind::Error, failure, Dialogs::Ok);
    AddError(QStringLiteral("*** ") + failure);
}
