#pragma once
// The chart index in an SQLite file, as the older workstations keep it: the file is never
// created and never changed in structure here.

#include "index/IndexEngine.h"
#include "index/Sqlite.h"

class SqliteEngine : public IndexEngine {
public:
    // Opens the file at `path`, which must exist and hold the table PDF_PATH.
    explicit SqliteEngine(const QString& path);

    IndexEngineKind kind() const override { return IndexEngineKind::Sqlite; }
    std::unique_ptr<IndexRows> query(const std::string& sql, const IndexParams& params) override;
    int exec(const std::string& sql, const IndexParams& params) override;
    qint64 insert(const std::string& sql, const IndexParams& params) override;
    void begin(bool write) override;
    void commit() override;
    void rollback() noexcept override;
    void vacuum() override;

    const char* rowIdColumn() const override { return "rowid"; }
    std::string containsCondition(const char* column, bool letters) const override;
    const char* updateExtra() const override { return ""; }
    const char* lockRows() const override { return ""; }

    SqliteDatabase& database() { return db_; }

private:
    SqliteStatement prepare(const std::string& sql, const IndexParams& params);

    SqliteDatabase db_;
};
