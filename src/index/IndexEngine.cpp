/*
 * Gives IndexRows a lookup of a column by name, comparing upper case, and gives IndexEngine a
 * default rowsInIdOrder that builds one ordered PDF_PATH query.
 */
#include "index/IndexEngine.h"

int IndexRows::columnIndex(const char* name) const {
    const QByteArray wanted = QByteArray(name).toUpper();
    for (int i = 0; i < columnCount(); ++i)
        if (columnName(i) == wanted)
            return i;
    return -1;
}

std::unique_ptr<IndexRows> IndexEngine::rowsInIdOrder(const std::string& condition,
                                                      const IndexParams& params) {
    return query("SELECT * FROM PDF_PATH WHERE " + condition + " ORDER BY " + rowIdColumn(),
                 params);
}
