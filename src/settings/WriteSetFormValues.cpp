// The values of "PDF書込設定": filled from the settings, checked on "設定" in a fixed order
// (the first refusal is shown), and stored back. Lengths count code page 932 bytes, the
// form every text takes in the settings file and in the names built from it.

#include "settings/WriteSetForm.h"

#include "core/Cp932.h"
#include "core/PathString.h"
#include "core/Registory.h"
#include "platform/Dialogs.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTreeView>

#include <optional>

namespace {

// Limits are in code page 932 bytes, so a level part of 10 bytes holds at most 5 double-byte
// characters.
constexpr int kMaxLevelPart = 10;
constexpr int kMaxKaCode = 4;
// Neither page side may be under 100 dots.
constexpr int kMinPageSide = 100;

// A typed number: blanks around it are allowed, anything else that is not a decimal integer
// within 32 bits is not a number.
std::optional<int> parseNumber(const QString& text) {
    bool ok = false;
    // Base-10 toInt fails on empty text, letters, fractions and values outside int. For example, "
    // 700 " gives 700, while "7e2" and "3000000000" both fail.
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? std::optional<int>(value) : std::nullopt;
}

bool isFolder(const QString& path) {
    // Empty text is refused before any file lookup, and other paths are converted to native form
    // first.
    return !path.isEmpty() && QFileInfo(toNativePath(path)).isDir();
}

} // namespace

bool TWriteSetForm::Execute(TRegistory& settings) {
    Fill(settings);
    if (Dialogs::instance().exec(this) != QDialog::Accepted)
        return false;
    // Store is reached only after accept, which OkBtnClick gives only when CheckValues returns
    // empty text.
    Store(settings);
    return true;
}

void TWriteSetForm::Fill(const TRegistory& settings) {
    // The home folder stands for "C:\" of the other platform, as in the settings' defaults.
    const QString base =
        isFolder(settings.Target) ? settings.Target : QDir::homePath() + QLatin1Char('/');
    // The first Fill creates the folder model, through openTreeAt.
    openTreeAt(base);
    PdfSetPathDisp->setText(base);

    // These pointer tables let one loop map level i to L{i+1}Front and L{i+1}Back.
    const QString* fronts[] = {&settings.L1Front, &settings.L2Front, &settings.L3Front,
                               &settings.L4Front};
    const QString* backs[] = {&settings.L1Back, &settings.L2Back, &settings.L3Back,
                              &settings.L4Back};
    for (int i = 0; i < 4; ++i) {
        LF[i]->setText(*fronts[i]);
        LB[i]->setText(*backs[i]);
    }
    HPCodeEdit->setText(settings.HPCode);
    Edit1->setText(settings.HPName);
    KaCode->setText(settings.KaCode);
    WriteProtectChk->setChecked(settings.WriteInhibit);
    WriteDateChk->setChecked(settings.WriteDate);
    StretchCheck->setChecked(settings.Stretch);
    // A stored quality outside the spin box range is clamped into 50 to 100 here.
    QualitySpin->setValue(settings.Quality);
    PdfPageHeight->setText(QString::number(settings.PdfPageHeight));
    PdfPageWidth->setText(QString::number(settings.PdfPageWidth));
    KeyWordCheck->setChecked(settings.KeyWordUse);
    // Clears any refusal left over from the previous opening.
    SetStatus(QString());
}

void TWriteSetForm::Store(TRegistory& settings) const {
    // The displayed path is stored as shown, and CheckValues has already confirmed that it is a
    // folder.
    settings.Target = PdfSetPathDisp->text();
    QString* fronts[] = {&settings.L1Front, &settings.L2Front, &settings.L3Front,
                         &settings.L4Front};
    QString* backs[] = {&settings.L1Back, &settings.L2Back, &settings.L3Back, &settings.L4Back};
    for (int i = 0; i < 4; ++i) {
        *fronts[i] = LF[i]->text();
        *backs[i] = LB[i]->text();
    }
    settings.SetHPCode(HPCodeEdit->text());
    settings.HPName = Edit1->text();
    settings.SetKaCode(KaCode->text());
    settings.WriteInhibit = WriteProtectChk->isChecked();
    settings.WriteDate = WriteDateChk->isChecked();
    settings.Stretch = StretchCheck->isChecked();
    settings.Quality = QualitySpin->value();
    // Checked by "設定" before anything is stored.
    settings.PdfPageHeight = parseNumber(PdfPageHeight->text()).value_or(settings.PdfPageHeight);
    settings.PdfPageWidth = parseNumber(PdfPageWidth->text()).value_or(settings.PdfPageWidth);
    settings.KeyWordUse = KeyWordCheck->isChecked();
}

QString TWriteSetForm::CheckValues() const {
    // The checks run in a fixed order: folder, levels 1 to 4, terminal number, height, width, then
    // minimum size. The first failure returns, so only one message shows.
    if (!isFolder(PdfSetPathDisp->text()))
        return QStringLiteral("ベースフォルダーエラー");

    static const char* const levelErrors[] = {
        "フォルダー１サイズエラー", "フォルダー２サイズエラー", "フォルダー３サイズエラー",
        "フォルダー４サイズエラー"};
    for (int i = 0; i < 4; ++i) {
        // Either part over 10 bytes fails its level; for example, 6 double-byte characters count
        // as 12 bytes.
        if (cp932Length(LF[i]->text()) > kMaxLevelPart ||
            cp932Length(LB[i]->text()) > kMaxLevelPart)
            return QString::fromUtf8(levelErrors[i]);
    }

    const int kaCode = cp932Length(KaCode->text());
    // The terminal number is required: empty text fails, as does more than 4 bytes.
    if (kaCode == 0 || kaCode > kMaxKaCode)
        return QStringLiteral("*** 端末番号 サイズエラー");

    const std::optional<int> height = parseNumber(PdfPageHeight->text());
    if (!height)
        return QStringLiteral("縦:数値エラー");
    const std::optional<int> width = parseNumber(PdfPageWidth->text());
    if (!width)
        return QStringLiteral("横:数値エラー");
    // Both sides parsed, so the minimum is tested only on real numbers; for example, 90 by 700 is
    // refused.
    if (*height < kMinPageSide || *width < kMinPageSide)
        return QStringLiteral("縦か横のサイズが少ないエラー");
    return QString();
}

void TWriteSetForm::ShellTreeView1Click(const QModelIndex& index) {
    if (!index.isValid())
        return;
    const QString folder = FolderModel->filePath(index);
    PdfSetPathDisp->setText(folder);
    SetStatus(folder);
}

void TWriteSetForm::openTreeAt(const QString& folder) {
    ensureFolderModel();
    // filling_ keeps the currentChanged handler from treating this move as a folder the user
    // picked.
    filling_ = true;
    // A path the model has no index for gives an invalid index, and the tree is then left where it
    // was.
    const QModelIndex index = FolderModel->index(QDir::cleanPath(toNativePath(folder)));
    if (index.isValid()) {
        ShellTreeView1->setCurrentIndex(index);
        ShellTreeView1->scrollTo(index);
    }
    filling_ = false;
}
