// tovane-index: creates, copies, compares and describes chart indexes. Each TARGET is an
// SQLite file path or a PostgreSQL connection string or URI (without a password: libpq's
// password file supplies it).

#include "index/IndexTransfer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

#include <iostream>
#include <unistd.h>

namespace {

// Exit code 2 is also verify's code for failure, so a wrong command line looks like a failed run.
int usage() {
    std::cerr << "usage:\n"
                 "  tovane-index init TARGET [--into-existing]\n"
                 "      creates the index tables on a server\n"
                 "  tovane-index copy FROM TO [--replace]\n"
                 "      copies every row; --replace replaces the rows of a target that has some\n"
                 "  tovane-index verify A B\n"
                 "      compares two indexes row by row: exit 0 identical, 1 different, 2 failed\n"
                 "  tovane-index info TARGET\n"
                 "      the engine, the row count and the schema version\n";
    return 2;
}

// A progress line on a terminal, for copies that take longer than a second.
std::function<void(qint64)> progressLine(QElapsedTimer& clock) {
    // Without a terminal no callback is made, so redirected stderr gets no carriage-return lines.
    if (!isatty(STDERR_FILENO))
        return {};
    // The lambda keeps the clock by reference, so the clock must outlive the copy. A shown value
    // of -1 means nothing has been printed yet. Nothing is printed in the first second, and after
    // that at most once every 200 ms. Example: 50000 rows at 2500 ms print 20000 rows/s; the max
    // with 1 avoids dividing by zero.
    return [&clock, shown = qint64(-1)](qint64 rows) mutable {
        if (clock.elapsed() < 1000 || (shown >= 0 && clock.elapsed() - shown < 200))
            return;
        shown = clock.elapsed();
        std::cerr << "\r" << rows << " rows, " << (rows * 1000 / std::max<qint64>(1, shown))
                  << " rows/s" << std::flush;
    };
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    TransferOptions options;
    // Flags are removed wherever they stand, before the command is read. verify and info receive
    // no options, so the flags have no effect there.
    options.replace = args.removeAll(QStringLiteral("--replace")) > 0;
    options.intoExisting = args.removeAll(QStringLiteral("--into-existing")) > 0;
    if (args.isEmpty())
        return usage();
    const QString command = args.takeFirst();
    if (command == QLatin1String("init") && args.size() == 1)
        return initIndex(args[0], options, std::cout, std::cerr);
    if (command == QLatin1String("copy") && args.size() == 2) {
        QElapsedTimer clock;
        clock.start();
        options.progress = progressLine(clock);
        const int code = copyIndex(args[0], args[1], options, std::cout, std::cerr);
        // The newline ends the progress line only when one may have been printed: the callback
        // exists and a second has passed.
        if (options.progress && clock.elapsed() >= 1000)
            std::cerr << '\n';
        return code;
    }
    if (command == QLatin1String("verify") && args.size() == 2)
        return verifyIndexes(args[0], args[1], std::cout, std::cerr);
    if (command == QLatin1String("info") && args.size() == 1)
        return indexInfo(args[0], std::cout, std::cerr);
    // Reached for an unknown command or a wrong number of arguments.
    return usage();
}
