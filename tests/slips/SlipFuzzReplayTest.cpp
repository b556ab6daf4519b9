#include "support/TempDir.h"

#include <QDir>

#include <gtest/gtest.h>

#include <cstdint>

int fuzzSlipTemplate(const uint8_t* data, size_t size);
int fuzzEntryData(const uint8_t* data, size_t size);

namespace {

// Every file the fuzzer kept (seeds and reproducers of mended faults) goes through its
// contract once more; a breach aborts the program.
void replay(const char* folder, int (*target)(const uint8_t*, size_t)) {
    const QDir corpus(QStringLiteral(TOVANE_FUZZ_CORPUS "/") + QString::fromLatin1(folder));
    const QStringList names = corpus.entryList(QDir::Files, QDir::Name);
    ASSERT_FALSE(names.isEmpty());
    for (const QString& name : names) {
        const QByteArray bytes = readFile(corpus.filePath(name));
        SCOPED_TRACE(name.toStdString());
        target(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
    }
}

TEST(SlipFuzzCorpus, EveryTemplateKeepsTheContract) {
    replay("slip-template", fuzzSlipTemplate);
}

TEST(SlipFuzzCorpus, EveryEntryDataFileKeepsTheContract) {
    replay("slip-entry", fuzzEntryData);
}

} // namespace
