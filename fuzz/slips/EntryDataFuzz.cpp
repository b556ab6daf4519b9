// Contract: any bytes given to the entry data reader are read or refused with one of its
// "Data Read Error" texts, never crash it or hang it; the values it reads, written back and
// read again, stay the same.

#include "slips/EntryData.h"

#include <cstdint>
#include <cstdlib>

namespace {

// Every item in use, named as a new template names them ("項目1" ...).
const TSlipTemplate& fuzzTemplate() {
    static const TSlipTemplate slip = [] {
        TSlipTemplate t = newSlipTemplate();
        for (TSlipItem& item : t.Items)
            item.Use = true;
        return t;
    }();
    return slip;
}

TSlipFieldLines linesOf(const TEntryDataRead& read) {
    TSlipFieldLines lines;
    for (size_t i = 0; i < lines.size(); ++i)
        if (read.fields[i])
            lines[i] = *read.fields[i];
    return lines;
}

bool knownError(const QString& error) {
    static const QStringList texts{QStringLiteral("Data Read Error -> Delimiter : "),
                                   QStringLiteral("Data Read Error -> 項番"),
                                   QStringLiteral("Data Read Error ->  項番"),
                                   QStringLiteral("Data Read Error ->  項目"),
                                   QStringLiteral("Data Read Error -> 項番と項目アンマッチ"),
                                   QStringLiteral("Data Read Error -> 行番号")};
    return texts.contains(error);
}

} // namespace

// Kept apart from the libFuzzer entry point, so one test program can replay several targets.
int fuzzEntryData(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const TEntryDataRead first = parseEntryData(bytes, fuzzTemplate());
    if (!first.ok && !knownError(first.error))
        abort();
    // Texts that code page 932 cannot hold are written as "?", so the values compared are the
    // ones read from the first write.
    const TEntryDataRead second =
        parseEntryData(entryDataBytes(fuzzTemplate(), linesOf(first)), fuzzTemplate());
    const QByteArray written = entryDataBytes(fuzzTemplate(), linesOf(second));
    const TEntryDataRead third = parseEntryData(written, fuzzTemplate());
    if (!second.ok || !third.ok || linesOf(second) != linesOf(third) ||
        entryDataBytes(fuzzTemplate(), linesOf(third)) != written)
        abort();
    return 0;
}

#ifndef TOVANE_FUZZ_REPLAY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzzEntryData(data, size);
}
#endif
