// The generated index of the benchmarks: 1,000,000 volumes of 400,000 patients.

#include "GeneratedIndex.h"

#include "core/Cp932.h"
#include "index/IndexFile.h"
#include "index/Sqlite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <vector>

namespace {

// Each family name pairs by position with its reading in familyReadings, so both arrays must keep
// the same order and length, because a row uses one index into both.
const char* const familyNames[] = {"佐藤", "鈴木", "高橋", "田中", "伊藤", "渡辺",   "山本",
                                   "中村", "小林", "加藤", "吉田", "山田", "佐々木", "山口",
                                   "松本", "井上", "木村", "林",   "斎藤", "清水"};
const char* const familyReadings[] = {"サトウ",   "スズキ",   "タカハシ", "タナカ",   "イトウ",
                                      "ワタナベ", "ヤマモト", "ナカムラ", "コバヤシ", "カトウ",
                                      "ヨシダ",   "ヤマダ",   "ササキ",   "ヤマグチ", "マツモト",
                                      "イノウエ", "キムラ",   "ハヤシ",   "サイトウ", "シミズ"};
// Given names pair with givenReadings in the same way. An odd index yields 女性 and an even one 男性.
const char* const givenNames[] = {"太郎", "花子", "一郎", "美咲", "健太", "陽子", "翔", "愛"};
const char* const givenReadings[] = {"タロウ", "ハナコ", "イチロウ", "ミサキ",
                                     "ケンタ", "ヨウコ", "ショウ",   "アイ"};
const char* const towns[] = {"東京都新宿区西新宿", "大阪府大阪市北区梅田", "愛知県名古屋市中区栄",
                             "福岡県福岡市博多区", "北海道札幌市中央区"};

// A fixed pseudo-random sequence, so that every generated index is the same.
quint32 mix(quint32 x) {
    // The alternating xor-shifts and multiplications spread every input bit over the result, so
    // neighbouring row numbers give unrelated values. There is no state, so the same i always
    // gives the same r.
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

QString benchPath() {
    return QDir(QDir::tempPath()).filePath(QStringLiteral("tovane-index-bench-1000000.sqb"));
}

void generate(const QString& path) {
    std::fprintf(stderr, "generating %d rows into %s\n", benchRowCount, qPrintable(path));
    // Rows go into a side file that is renamed only at the end, so an interrupted run leaves
    // nothing at path and the next call generates again.
    const QString building = path + QStringLiteral(".building");
    QFile::remove(building);
    createIndexFile(building);
    {
        SqliteDatabase db(building, SqliteDatabase::Mode::ReadWrite);
        SqliteStatement insert(db, "INSERT INTO PDF_PATH VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?);");
        // Counts the volumes seen so far for each patient, so a patient's volumes are numbered 0,
        // 1, 2 in row order.
        std::vector<int> volumes(benchPatientCount, 0);
        // One transaction covers all million inserts instead of a commit per row.
        SqliteTransaction transaction(db);
        for (int i = 0; i < benchRowCount; ++i) {
            const quint32 r = mix(quint32(i));
            // Different bit ranges of r choose the patient, family name and given name, so those
            // choices vary independently.
            const int patient = int(r % benchPatientCount);
            const int volume = volumes[size_t(patient)]++;
            const int family = int((r >> 8) % std::size(familyNames));
            const int given = int((r >> 16) % std::size(givenNames));
            // For example, patient 123456 gets folder "\0012\123456", and its first volume is
            // HP123456_0.pdf.
            const QString folder =
                QStringLiteral("\\%1\\%2").arg(patient / 10000, 4, 10, QChar('0')).arg(patient);
            const QString file = QStringLiteral("HP%1_%2.pdf").arg(patient).arg(volume);
            // These are the twelve text columns in table order, after the two numbers bound below.
            const QString values[] = {
                QStringLiteral("2011/05/06 9:03:07"),
                folder,
                QStringLiteral("/charts") + QString(folder).replace('\\', '/') + '/' + file,
                file,
                QString::fromUtf8(familyNames[family]) + QChar(u'　') +
                    QString::fromUtf8(givenNames[given]),
                QString::fromUtf8(familyReadings[family]) + QChar(u' ') +
                    QString::fromUtf8(givenReadings[given]),
                QString::fromUtf8(given % 2 ? "女性" : "男性"),
                QStringLiteral("S%1.%2.%3").arg(20 + r % 40).arg(1 + r % 12).arg(1 + r % 28),
                QStringLiteral("%1-%2").arg(100 + r % 900).arg(r % 10000, 4, 10, QChar('0')),
                QString::fromUtf8(towns[r % std::size(towns)]) + QString::number(r % 100),
                QStringLiteral("03-%1-%2").arg(r % 10000, 4, 10, QChar('0')).arg(patient % 10000),
                QStringLiteral("090-%1-%2").arg(patient % 10000, 4, 10, QChar('0')).arg(r % 10000),
            };
            insert.bind(1, qint64(patient));
            insert.bind(2, qint64(volume));
            // Columns 3 to 14 take the twelve values encoded as code page 932.
            for (int c = 0; c < 12; ++c)
                insert.bind(3 + c, toCp932(values[c]));
            insert.run();
            // Resetting lets the one prepared statement serve every row.
            insert.reset();
        }
        // Closing this scope closes the database before the file is renamed.
        transaction.commit();
    }
    // The old file is removed first, since QFile::rename does not replace an existing target.
    QFile::remove(path);
    QFile::rename(building, path);
}

} // namespace

quint32 benchMix(quint32 x) {
    return mix(x);
}

QString generatedIndexPath() {
    const QString path = benchPath();
    // An existing file is reused without looking at its contents.
    if (!QFileInfo::exists(path))
        generate(path);
    return path;
}
