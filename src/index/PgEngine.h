#pragma once
// The chart index on a PostgreSQL server: table PDF_PATH with the columns of the SQLite file
// plus ROW_ID (the row id) and ROW_VERSION (raised with every update of the row), made by
// tovane-index init or copy (see PgSchema.h).

#include "index/IndexEngine.h"
#include "index/PgConnection.h"

class PgEngine : public IndexEngine {
public:
    // Connects (see PgConnection) and refuses a database without the table PDF_PATH or whose
    // TOVANE_SCHEMA holds a version this program does not know.
    explicit PgEngine(const QString& connection);

    IndexEngineKind kind() const override { return IndexEngineKind::PostgreSql; }
    std::unique_ptr<IndexRows> query(const std::string& sql, const IndexParams& params) override;
    // Read in slices over ROW_ID, each a statement of its own that has ended before its rows
    // are handed out: the first slice is found by the row id index at once, where a single
    // statement ordered by ROW_ID would be planned for its last row.
    std::unique_ptr<IndexRows> rowsInIdOrder(const std::string& condition,
                                             const IndexParams& params) override;
    int exec(const std::string& sql, const IndexParams& params) override;
    qint64 insert(const std::string& sql, const IndexParams& params) override;
    void begin(bool write) override;
    void commit() override;
    void rollback() noexcept override;
    void vacuum() override;

    const char* rowIdColumn() const override { return "ROW_ID"; }
    std::string containsCondition(const char* column, bool letters) const override;
    const char* updateExtra() const override { return ", ROW_VERSION = ROW_VERSION + 1"; }
    const char* lockRows() const override { return " FOR UPDATE"; }

    PgConnection& connection() { return connection_; }

    // Texts between the index's code page 932 bytes and the server's UTF-8.
    static QByteArray toServer(const QByteArray& cp932);
    static QByteArray fromServer(QByteArrayView utf8);
    static std::vector<PgParam> serverParams(const IndexParams& params);

private:
    PgConnection connection_;
};
