// The patient tab: its two groups, the mapping of the patient fields to and from the index
// keywords, and the check of the required fields before a save.

#include "patient/PatientTab.h"

#include "core/Cp932.h"
#include "core/Registory.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The KEY3 texts of the two sex choices: keys() writes them, and setKeys compares the trimmed key
// against them.
const QString male = QStringLiteral("男性");
const QString female = QStringLiteral("女性");

void paintRed(QWidget* widget) {
    QPalette palette = widget->palette();
    // Labels draw their text in the WindowText role, so changing that role alone turns the text
    // red.
    palette.setColor(QPalette::WindowText, QColor(255, 0, 0));
    widget->setPalette(palette);
}

// A caption for a field, naming it for screen readers too. Required captions are red and bold.
QLabel* caption(const QString& text, QWidget* field, QWidget* parent, bool required = false) {
    auto* label = new QLabel(text, parent);
    // The buddy takes focus when the caption's mnemonic is used. The field gets the caption as its
    // accessible name, so any later setAccessibleName on it must come after this call.
    label->setBuddy(field);
    field->setAccessibleName(text);
    if (required) {
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
        paintRed(label);
    }
    return label;
}

QLineEdit* lineEdit(const char* name, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

QPlainTextEdit* textBox(const char* name, QWidget* parent) {
    auto* box = new QPlainTextEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    // Tab moves focus to the next field instead of inserting a tab character.
    box->setTabChangesFocus(true);
    return box;
}

// Telephone numbers are typed in plain digits: the input method stays out of these fields.
void withoutInputMethod(QLineEdit* edit) {
    // With this attribute off, the field receives no input-method events; the hints ask a virtual
    // keyboard for dialable characters in Latin script.
    edit->setAttribute(Qt::WA_InputMethodEnabled, false);
    edit->setInputMethodHints(Qt::ImhDialableCharactersOnly | Qt::ImhPreferLatin);
}

} // namespace

TPatientTab::TPatientTab(QWidget* tab, const TRegistory& settings, StatusSetter status)
    : QObject(tab), settings_(settings), status_(std::move(status)) {
    auto* layout = new QHBoxLayout(tab);
    // Both groups get stretch 1, so they share the tab's width equally.
    layout->addWidget(buildPatientGroup(tab), 1);
    layout->addWidget(buildOrcaGroup(tab), 1);
}

QWidget* TPatientTab::buildPatientGroup(QWidget* tab) {
    PatientGroup = new QGroupBox(QStringLiteral(" 患者 "), tab);
    PatientGroup->setObjectName(QStringLiteral("PatientGroup"));
    auto* grid = new QGridLayout(PatientGroup);

    PName = lineEdit("PName", PatientGroup);
    PKana = lineEdit("PKana", PatientGroup);
    PBirth = lineEdit("PBirth", PatientGroup);
    Pubin = lineEdit("Pubin", PatientGroup);
    Padress = lineEdit("Padress", PatientGroup);
    Ptel = lineEdit("Ptel", PatientGroup);
    Pkeitai = lineEdit("Pkeitai", PatientGroup);
    withoutInputMethod(Ptel);
    withoutInputMethod(Pkeitai);

    // The sex is a choice of two in two columns; nothing chosen is a state of its own.
    auto* sexBox = new QWidget(PatientGroup);
    sexBox->setObjectName(QStringLiteral("Psex"));
    auto* sexRow = new QHBoxLayout(sexBox);
    sexRow->setContentsMargins(0, 0, 0, 0);
    PsexMale = new QRadioButton(QStringLiteral("男"), sexBox);
    PsexFemale = new QRadioButton(QStringLiteral("女"), sexBox);
    PsexMale->setObjectName(QStringLiteral("PsexMale"));
    PsexFemale->setObjectName(QStringLiteral("PsexFemale"));
    PsexMale->setAccessibleName(QStringLiteral("男"));
    PsexFemale->setAccessibleName(QStringLiteral("女"));
    sexRow->addWidget(PsexMale, 1);
    sexRow->addWidget(PsexFemale, 1);
    // The group is parented to this object, because a button group is not a widget. Ids 0 and 1
    // equal Male and Female, and checkedId returns -1 when nothing is checked, which equals None;
    // sex() relies on this to cast the id.
    Psex = new QButtonGroup(this);
    Psex->addButton(PsexMale, Male);
    Psex->addButton(PsexFemale, Female);

    // The rows follow KEY1 to KEY8, the same order keys() uses, so caption i and grid row i belong
    // to key i + 1. The array has keyCount entries, and the code would not compile with more
    // initializers than that.
    const struct {
        const char* text;
        QWidget* field;
        bool required;
    } rows[keyCount] = {{"患者氏名", PName, true},  {"フリガナ", PKana, true},
                        {"性別", sexBox, true},     {"生年月日", PBirth, false},
                        {"郵便番号", Pubin, false}, {"現住所", Padress, false},
                        {"電話番号", Ptel, false},  {"携帯電話", Pkeitai, false}};
    for (int i = 0; i < keyCount; ++i) {
        PatientLabels[i] =
            caption(QString::fromUtf8(rows[i].text), rows[i].field, PatientGroup, rows[i].required);
        grid->addWidget(PatientLabels[i], i, 0);
        grid->addWidget(rows[i].field, i, 1);
    }
    // The sex caption names the pair as a whole; each choice keeps its own name.
    PatientLabels[2]->setBuddy(PsexMale);
    // Tab walks the fields in the order shown, through both choices of the sex.
    QWidget::setTabOrder(PKana, PsexMale);
    QWidget::setTabOrder(PsexMale, PsexFemale);
    QWidget::setTabOrder(PsexFemale, PBirth);

    RequiredNote = new QLabel(QStringLiteral("■色の項目は、必ず記入してください。"), PatientGroup);
    RequiredNote->setObjectName(QStringLiteral("RequiredNote"));
    paintRed(RequiredNote);
    // The note spans both columns, in the row just below the eight fields.
    grid->addWidget(RequiredNote, keyCount, 0, 1, 2);

    GetOrcaBtn = new QPushButton(QStringLiteral("ＯＲＣＡ情報の取込み"), PatientGroup);
    GetOrcaBtn->setObjectName(QStringLiteral("GetOrcaBtn"));
    GetOrcaBtn->setAccessibleName(GetOrcaBtn->text());
    CoverPrintBtn = new QPushButton(QStringLiteral("表紙印刷"), PatientGroup);
    CoverPrintBtn->setObjectName(QStringLiteral("CoverPrintBtn"));
    CoverPrintBtn->setAccessibleName(CoverPrintBtn->text());
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(GetOrcaBtn);
    buttons->addWidget(CoverPrintBtn);
    buttons->addStretch(1);
    // The buttons sit under the fields in column 1; the stretch on the empty row below pushes
    // everything to the top of the group.
    grid->addLayout(buttons, keyCount + 1, 1);
    grid->setRowStretch(keyCount + 2, 1);
    return PatientGroup;
}

QWidget* TPatientTab::buildOrcaGroup(QWidget* tab) {
    OrcaGroup = new QGroupBox(QStringLiteral("　Orca参照 "), tab);
    OrcaGroup->setObjectName(QStringLiteral("OrcaGroup"));
    auto* grid = new QGridLayout(OrcaGroup);

    Pbikou = textBox("Pbikou", OrcaGroup);
    Pbikou->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Ptaboo = textBox("Ptaboo", OrcaGroup);
    Parerugi = textBox("Parerugi", OrcaGroup);
    Pkansensho = textBox("Pkansensho", OrcaGroup);
    RName = lineEdit("RName", OrcaGroup);
    Raddress = lineEdit("Raddress", OrcaGroup);
    Rtel = lineEdit("Rtel", OrcaGroup);
    Kname = lineEdit("Kname", OrcaGroup);
    Kaddress = lineEdit("Kaddress", OrcaGroup);
    Ktel = lineEdit("Ktel", OrcaGroup);

    const struct {
        const char* text;
        QWidget* field;
    } rows[] = {{"備考", Pbikou},       {"禁忌", Ptaboo},  {"アレルギー", Parerugi},
                {"感染症", Pkansensho}, {"連絡先", RName}, {"住所", Raddress},
                {"電話番号", Rtel},     {"勤務先", Kname}, {"住所", Kaddress},
                {"電話番号", Ktel}};
    int row = 0;
    for (const auto& r : rows) {
        // Captions are aligned to the top, so they stay beside the first line of the multi-line
        // boxes.
        grid->addWidget(caption(QString::fromUtf8(r.text), r.field, OrcaGroup), row, 0,
                        Qt::AlignTop);
        grid->addWidget(r.field, row, 1);
        ++row;
    }
    // The contact person's and the workplace's address and telephone share their captions;
    // screen readers tell them apart by the person they belong to.
    Raddress->setAccessibleName(QStringLiteral("連絡先の住所"));
    // Like the line before, these replace the names that caption() set in the loop, so they must
    // come after it.
    Rtel->setAccessibleName(QStringLiteral("連絡先の電話番号"));
    Kaddress->setAccessibleName(QStringLiteral("勤務先の住所"));
    Ktel->setAccessibleName(QStringLiteral("勤務先の電話番号"));
    return OrcaGroup;
}

void TPatientTab::ClearPatientFields() {
    for (QLineEdit* field : {PName, PKana, PBirth, Pubin, Padress, Ptel, Pkeitai})
        field->clear();
    setSex(None);
}

bool TPatientTab::CheckPatientFields() {
    // Reset first, so a check that passes, or one skipped with KeyWordUse off, leaves RefusedField
    // null.
    refusedField_ = nullptr;
    if (!settings_.KeyWordUse)
        return true;
    // Both status panels are emptied before the check, so an earlier refusal does not stay on
    // screen after a pass.
    status_(0, QString());
    status_(1, QString());
    QString error;
    // Only the first missing field is reported: with name and reading both empty, the error is
    // 患者氏名エラー and PName is the refused field.
    if (PName->text().isEmpty()) {
        error = QStringLiteral("患者氏名エラー");
        refusedField_ = PName;
    } else if (PKana->text().isEmpty()) {
        error = QStringLiteral("フリガナエラー");
        refusedField_ = PKana;
    } else if (sex() == None) {
        error = QStringLiteral("性別エラー");
        // The sex is refused through its first choice, which is the focusable widget of the pair.
        refusedField_ = PsexMale;
    }
    if (error.isEmpty())
        return true;
    status_(0, QStringLiteral("患者基本情報"));
    status_(1, error);
    return false;
}

void TPatientTab::ShowOrcaButton(bool offered) {
    // A hidden button takes no space in its row, so the print button moves left.
    GetOrcaBtn->setVisible(offered);
}

TPatientTab::Sex TPatientTab::sex() const {
    // checkedId is -1 when nothing is checked; any other id outside 0 and 1 also yields None.
    const int id = Psex->checkedId();
    return id == Male || id == Female ? Sex(id) : None;
}

void TPatientTab::setSex(Sex value) {
    if (value == None) {
        // An exclusive group never lets its last choice go; clearing needs it let go of.
        Psex->setExclusive(false);
        PsexMale->setChecked(false);
        PsexFemale->setChecked(false);
        // Exclusivity is restored at once, so a later click again leaves only one choice checked.
        Psex->setExclusive(true);
        return;
    }
    // button(value) finds the radio button by its id: 0 for Male, 1 for Female.
    Psex->button(value)->setChecked(true);
}

IndexKeys TPatientTab::keys() const {
    const Sex chosen = sex();
    const QString sexText = chosen == Male ? male : chosen == Female ? female : QString();
    const QString texts[keyCount] = {PName->text(), PKana->text(),   sexText,      PBirth->text(),
                                     Pubin->text(), Padress->text(), Ptel->text(), Pkeitai->text()};
    IndexKeys result;
    for (int i = 0; i < keyCount; ++i)
        result[i] = cutTextToBytes(texts[i], columnByteLimit(keyColumn(i + 1)));
    return result;
}

void TPatientTab::setKeys(const IndexKeys& values) {
    PName->setText(values[0]);
    PKana->setText(values[1]);
    // Only KEY3 is trimmed; every other key, blanks included, goes into its field unchanged.
    const QString sexText = values[2].trimmed();
    setSex(sexText == male ? Male : sexText == female ? Female : None);
    PBirth->setText(values[3]);
    Pubin->setText(values[4]);
    Padress->setText(values[5]);
    Ptel->setText(values[6]);
    Pkeitai->setText(values[7]);
}

void TPatientTab::FillFromOrca(const TBL_PTINF_TYPE& patient) {
    // Name and reading are set exactly as ORCA gives them, whereas the banner trims them.
    PName->setText(patient.NAME);
    PKana->setText(patient.KANANAME);
    // SEX 1 is the first choice, 2 and above the second; 0 and below choose nothing.
    setSex(patient.SEX <= 0 ? None : patient.SEX == 1 ? Male : Female);
    PBirth->setText(OrcaBirthdayText(patient.BIRTHDAY));
    Pubin->setText(patient.HOME_POST);
    Padress->setText(patient.HOME_ADRS);
    Ptel->setText(patient.HOME_TEL1);
    Pkeitai->setText(patient.KEITAI_TEL);

    auto twoLines = [](const QString& first, const QString& second) {
        // The two columns are always joined by a newline: ALLERGY_1 "a" with an empty ALLERGY_2
        // gives a first line "a" and an empty second line, and two empty columns give one empty
        // line.
        return first + QLatin1Char('\n') + second;
    };
    Pbikou->setPlainText(twoLines(patient.COMMENT_1, patient.COMMENT_2));
    Ptaboo->setPlainText(twoLines(patient.TABOO_1, patient.TABOO_2));
    Parerugi->setPlainText(twoLines(patient.ALLERGY_1, patient.ALLERGY_2));
    Pkansensho->setPlainText(twoLines(patient.KANSENSYO_1, patient.KANSENSYO_2));
    RName->setText(patient.RENRAKU_NAME);
    Raddress->setText(patient.RENRAKU_ADRS);
    Rtel->setText(patient.RENRAKU_TEL1);
    Kname->setText(patient.OFFICE_NAME);
    Kaddress->setText(patient.OFFICE_ADRS);
    Ktel->setText(patient.OFFICE_TEL);
}
