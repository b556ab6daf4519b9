// The manual for the clinic's staff and the README's usage describe one program: every
// caption, menu item and term the usage names in Japanese is in the manual too.

#include "support/TempDir.h"

#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <gtest/gtest.h>

namespace {

QString readText(const char* path) {
    return QString::fromUtf8(readFile(QString::fromUtf8(path)));
}

// The README's section "Using it", up to the next section.
QString readmeUsage() {
    const QString readme = readText(TOVANE_README);
    const qsizetype start = readme.indexOf(QStringLiteral("\n## Using it"));
    const qsizetype end = readme.indexOf(QStringLiteral("\n## "), start + 1);
    return start < 0 ? QString() : readme.mid(start, end - start);
}

// Runs of Japanese script (kana, kanji, full-width letters and digits): the captions and menu
// items the text names, such as "画像ファイル読込み" or "ＤＢ登録確認".
QStringList japaneseTerms(const QString& text) {
    static const QRegularExpression run(
        QStringLiteral("[\\x{3000}-\\x{30FF}\\x{4E00}-\\x{9FFF}\\x{FF00}-\\x{FFEF}]+"));
    QStringList terms;
    for (auto it = run.globalMatch(text); it.hasNext();) {
        const QString term = it.next().captured();
        if (!terms.contains(term))
            terms << term;
    }
    return terms;
}

TEST(Manual, NamesEverythingTheReadmesUsageNames) {
    const QString manual = readText(TOVANE_MANUAL);
    const QStringList terms = japaneseTerms(readmeUsage());
    ASSERT_TRUE(terms.contains(QStringLiteral("画像ファイル読込み"))) << "the usage was found";
    QStringList missing;
    for (const QString& term : terms)
        if (!manual.contains(term))
            missing << term;
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QStringLiteral(" ")).toStdString();
}

TEST(Manual, EveryLinkWithinItLeadsSomewhere) {
    const QString manual = readText(TOVANE_MANUAL);
    QSet<QString> ids;
    static const QRegularExpression id(QStringLiteral("\\bid=\"([^\"]+)\""));
    for (auto it = id.globalMatch(manual); it.hasNext();)
        ids.insert(it.next().captured(1));
    static const QRegularExpression link(QStringLiteral("href=\"#([^\"]+)\""));
    QStringList broken;
    for (auto it = link.globalMatch(manual); it.hasNext();) {
        const QString target = it.next().captured(1);
        if (!ids.contains(target))
            broken << target;
    }
    EXPECT_TRUE(broken.isEmpty()) << broken.join(QLatin1Char(' ')).toStdString();
}

} // namespace
