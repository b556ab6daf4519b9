// The keyword search's matching, one table of cases on every engine: the same rows are found
// on an SQLite file and on the server, whatever the server's locale.
#include "IndexServer.h"

#include "support/CaseNames.h"

#include <algorithm>

namespace {

struct KeywordCase {
    const char* keyword;
    const char* stored; // nullptr: KEY1 is NULL
    bool found;
};

const KeywordCase cases[] = {
    {"ヤマダ", "ヤマダ タロウ", true},
    {"タロウ", "ヤマダ タロウ", true},
    {"abc", "xABCx", true},      // single-byte letters fold
    {"ａｂｃ", "ＡＢＣ", false}, // full-width letters do not
    {"ＡＢＣ", "ａｂｃ", false},
    {"α", "Α", false},   // nor Greek ones, under any locale
    {"ア", "ヂ", false}, // 83 41 against 83 61: trail bytes never fold
    {"ダ", "ア", false}, // 83 5F: a trail byte "_" is no wildcard
    {"ダ", "ヤマダ", true},
    {"ソ", "ソ", true}, // 83 5C: a trail byte "\" is plain
    {"A", "ア", false}, // never matches inside a character
    {"@", "ァ", false}, // 83 40
    {"_", "", false},
    {"_", "あ", true},
    {"__", "あ", false},
    {"1_3", "0123", true},
    {"%", "", true},
    {"a%b%c", "aXbYc", true},
    {"a%b%c", "aXcYb", false},
    {"'", "O'Neil", true},
    {"\"", "a\"b", true},
    {"ﾀｱ", "ﾀｱ", true}, // half-width kana C0 B1
    {"ｱ", "ア", false},
    {"\\", "C:\\charts", true}, // no escape character
    {"\\", "abc", false},
    {"abc\\", "abc\\d", true},
    {"abc\\", "abcd", false},
    {"¥", "a\\b", true}, // one character in code page 932
    {"¥", "abc", false},
    {"〜", "～", true}, // likewise
    {"−", "－", true},
    {"a", nullptr, false}, // a NULL column matches nothing
};

class KeywordSearch : public EngineTest {};

TEST_P(KeywordSearch, FindsTheSameRowsOnEveryEngine) {
    std::vector<qint64> rowIds;
    int patient = 1;
    for (const KeywordCase& c : cases) {
        IndexRow row;
        row.patientNo = patient++;
        row.keys[0] = QString::fromUtf8(c.stored ? c.stored : "");
        rowIds.push_back(index.insertVolume(row));
        if (!c.stored)
            setNull(rowIds.back());
    }
    patient = 1;
    for (const KeywordCase& c : cases) {
        SCOPED_TRACE(std::string(c.keyword) + " in " + (c.stored ? c.stored : "NULL"));
        IndexKeys keys;
        keys[0] = QString::fromUtf8(c.keyword);
        std::vector<int> found;
        IndexCursor cursor = index.keySearch(keys);
        while (cursor.next())
            found.push_back(int(cursor.number(IndexColumn::TovaneNo)));
        EXPECT_TRUE(std::is_sorted(found.begin(), found.end())) << "not in row id order";
        EXPECT_EQ(std::count(found.begin(), found.end(), patient), c.found ? 1 : 0);
        ++patient;
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, KeywordSearch,
                         ::testing::Values(Engine::Sqlite, Engine::Postgres,
                                           Engine::PostgresGerman),
                         [](const auto& p) { return engineName(p.param); });

} // namespace
