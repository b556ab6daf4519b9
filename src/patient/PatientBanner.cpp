/*
 * Shows the patient whose number was accepted in three labels the user can select, and updates
 * them when ORCA answers later. ShowPatient fills the labels from the index keys at once and, when
 * a connected ORCA link is given, queues a name lookup. Clear and each later ShowPatient raise
 * shown_, so an answer for an earlier patient is ignored.
 */
#include "patient/PatientBanner.h"

#include "orca/OrcaLink.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

TPatientBanner::TPatientBanner(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PatientBanner"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 0, 4, 0);
    column->setSpacing(0);
    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    QFont large = font();
    // Name and birth date are bold at 1.8 times the widget's point size; the reading keeps the
    // normal font.
    large.setPointSizeF(large.pointSizeF() * 1.8);
    large.setBold(true);
    auto label = [this, &large](const char* name, bool big) {
        auto* l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        if (big)
            l->setFont(large);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return l;
    };
    NameLabel = label("PatientNameLabel", true);
    BirthLabel = label("PatientBirthLabel", true);
    KanaLabel = label("PatientKanaLabel", false);
    top->addWidget(NameLabel);
    top->addWidget(BirthLabel);
    top->addStretch(1);
    column->addLayout(top);
    column->addWidget(KanaLabel);
}

void TPatientBanner::show(const QString& name, const QString& kana, const QString& birth) {
    NameLabel->setText(name);
    KanaLabel->setText(kana);
    BirthLabel->setText(birth);
    // A screen reader reads what a person sees.
    for (QLabel* l : {NameLabel, KanaLabel, BirthLabel})
        l->setAccessibleName(l->text());
}

void TPatientBanner::Clear() {
    ++shown_;
    known_ = false;
    show(QString(), QString(), QString());
}

void TPatientBanner::ShowPatient(int patientNo, const IndexKeys* keys, TOrcaLink* orca) {
    // Each call takes a new turn: if patient 5 is shown at turn 3 and then patient 7 at turn 4,
    // the answer for patient 5 still carries turn 3 and is dropped.
    const quint64 turn = ++shown_;
    known_ = keys != nullptr;
    if (keys)
        show((*keys)[0].trimmed(), (*keys)[1].trimmed(), (*keys)[3].trimmed());
    else
        show(QStringLiteral("新規"), QString(), QString());
    if (!orca || !orca->IsOrcaConnected())
        return;
    // Asked once the caller's handler has returned: the window is never held up by ORCA.
    QPointer<TOrcaLink> link = orca;
    QTimer::singleShot(0, this, [this, link, patientNo, turn] {
        if (!link || turn != shown_)
            return;
        link->LookUpName(patientNo, [this, turn](const TBL_PTINF_TYPE& patient) {
            if (turn != shown_)
                return;
            known_ = true;
            show(patient.NAME.trimmed(), patient.KANANAME.trimmed(),
                 OrcaBirthdayText(patient.BIRTHDAY));
        });
    });
}
