#pragma once
// The rows of one query, taken over from TPQCompo::GetResultset, and its columns. The caller
// owns the result set; when the component disconnects first, the rows are released and the
// set reads as empty.

#include <libpq-fe.h>

#include <QString>

#include <vector>

class PQLibrary;
class TPQCompo;
class TPQResultset;

class TPQField {
public:
    TPQField(const TPQResultset* resultset, int column) : resultset_(resultset), column_(column) {}
    // The value in the current row; a SQL null reads as the empty text.
    QString AsString() const;
    // AsString as a decimal integer; throws EConvertError when it is not one.
    int AsInteger() const;
    QString FieldName() const;

private:
    const TPQResultset* resultset_;
    int column_;
};

class TPQResultset {
public:
    TPQResultset(TPQCompo* owner, PGresult* result);
    ~TPQResultset();
    TPQResultset(const TPQResultset&) = delete;
    TPQResultset& operator=(const TPQResultset&) = delete;

    int FieldCount() const { return int(fields_.size()); }
    int RecordCount() const;
    void First() { row_ = 0; }
    int RecNo() const { return row_; }
    const TPQField& Fields(int index) const { return fields_.at(size_t(index)); }
    // The column of that name (as libpq matches it: unquoted names without regard to case),
    // or nullptr.
    const TPQField* FieldByName(const QString& name) const;

private:
    friend class TPQCompo;
    friend class TPQField;
    // The component is going away: release the rows now.
    void detach();

    TPQCompo* owner_;
    PQLibrary* library_;
    PGresult* result_;
    int row_ = 0;
    std::vector<TPQField> fields_;
};
