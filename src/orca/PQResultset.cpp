/*
 * Wraps one libpq result: the set holds the PGresult, the library's function table and a current
 * row, and each TPQField keeps only a pointer back to the set and its column, reading every value
 * through the set when asked. After detach, result_ and owner_ are null, so readers give empty
 * text, zero rows or nullptr.
 */
#include "orca/PQResultset.h"

#include "orca/PQCompo.h"
#include "orca/PQErrors.h"

TPQResultset::TPQResultset(TPQCompo* owner, PGresult* result)
    : owner_(owner), library_(&owner->library()), result_(result) {
    // Each field stores this set's address, which is why copying the set is deleted.
    const int count = library_->PQnfields()(result_);
    fields_.reserve(size_t(count));
    for (int column = 0; column < count; ++column)
        fields_.emplace_back(this, column);
}

TPQResultset::~TPQResultset() {
    if (owner_)
        owner_->forget(this);
    if (result_)
        library_->PQclear()(result_);
}

void TPQResultset::detach() {
    if (result_)
        library_->PQclear()(result_);
    result_ = nullptr;
    owner_ = nullptr;
    fields_.clear();
    row_ = 0;
}

int TPQResultset::RecordCount() const {
    return result_ ? library_->PQntuples()(result_) : 0;
}

const TPQField* TPQResultset::FieldByName(const QString& name) const {
    if (!result_)
        return nullptr;
    // The result_ check above also guards owner_, as detach nulls both; PQfnumber gives -1 for an
    // unknown name, which the bounds test turns into nullptr.
    const int column = library_->PQfnumber()(result_, owner_->encode(name).constData());
    return column >= 0 && column < FieldCount() ? &fields_[size_t(column)] : nullptr;
}

QString TPQField::AsString() const {
    const TPQResultset& set = *resultset_;
    // A row outside 0..RecordCount()-1, including any row of an empty set, reads as empty text
    // instead of reaching PQgetvalue.
    if (!set.result_ || set.row_ < 0 || set.row_ >= set.RecordCount())
        return QString();
    // libpq gives a SQL null as the empty text.
    return set.owner_->decode(set.library_->PQgetvalue()(set.result_, set.row_, column_));
}

int TPQField::AsInteger() const {
    // CHAR columns come padded with blanks; within them only an optional "-" and ASCII digits
    // that fit 32 bits count as a number ("+7", "１", "0x10" and "" do not).
    const QString text = AsString();
    qsizetype at = 0, end = text.size();
    while (at < end && text[at] == QLatin1Char(' '))
        ++at;
    while (end > at && text[end - 1] == QLatin1Char(' '))
        --end;
    const bool negative = at < end && text[at] == QLatin1Char('-');
    if (negative)
        ++at;
    qint64 value = 0;
    bool ok = at < end;
    for (; ok && at < end; ++at) {
        const char16_t c = text[at].unicode();
        // Reading stops once the magnitude passes 2147483648, so the 64-bit value cannot overflow.
        // That one extra value lets "-2147483648" negate to the int minimum, while "2147483648"
        // fails below; a lone "-" fails because ok starts false.
        ok = c >= u'0' && c <= u'9' && (value = value * 10 + (c - u'0')) <= 2147483648LL;
    }
    if (negative)
        value = -value;
    if (!ok || value > 2147483647LL)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return int(value);
}

QString TPQField::FieldName() const {
    const TPQResultset& set = *resultset_;
    if (!set.result_)
        return QString();
    return set.owner_->decode(set.library_->PQfname()(set.result_, column_));
}
