// "保存設定" opened and closed with "設定" without a change: every control shows its setting,
// so every setting comes back as it was.

#include "SettingsTestSupport.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>
#include <gtest/gtest.h>

namespace {

using WriteSetUntouched = SettingsFixture;

TEST_F(WriteSetUntouched, SettingWithoutAChangeLeavesEverySettingAsItWas) {
    auto form = startSelectionForm();
    TRegistory& reg = form->Reg;
    // Every value of the dialog away from its default.
    QString* parts[] = {&reg.L1Front, &reg.L1Back, &reg.L2Front, &reg.L2Back,
                        &reg.L3Front, &reg.L3Back, &reg.L4Front, &reg.L4Back};
    for (int i = 0; i < 8; ++i)
        *parts[i] = QStringLiteral("層") + QString::number(i);
    reg.SetHPCode(QStringLiteral("7654321"));
    reg.HPName = QStringLiteral("トヴァネ医院");
    reg.SetKaCode(QStringLiteral("07"));
    reg.WriteInhibit = !reg.WriteInhibit;
    reg.WriteDate = !reg.WriteDate;
    reg.Stretch = !reg.Stretch;
    reg.Quality = 63;
    reg.PdfPageHeight = 1234;
    reg.PdfPageWidth = 876;
    reg.KeyWordUse = !reg.KeyWordUse;
    const QString scratch = temp.file(QStringLiteral("scratch.reg"));
    const QByteArray before = settingsBytes(reg, scratch);

    QString hospital;
    writeSettings(*form, [&](TWriteSetForm& s) { hospital = s.Edit1->text(); });
    EXPECT_TRUE(dialogs.boxes.isEmpty()) << dialogs.texts().join(" | ").toStdString();
    EXPECT_EQ(hospital, QStringLiteral("トヴァネ医院"));
    EXPECT_EQ(settingsBytes(reg, scratch), before);
}

} // namespace
