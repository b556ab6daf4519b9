#pragma once
// The PostgreSQL client library, opened with dlopen the first time one of its functions is
// needed, so that the program starts and works on a machine without it. Each function's
// address is looked up on its first call and kept. Only its header is used at build time.
//
//   PQLibrary& pq = PQLibrary::standard();
//   PGconn* conn = pq.PQconnectStart()(conninfo);
//
// An accessor throws PQDllLoadErr ("<file> load failed.") when the library cannot be opened
// and DLLAddressErr ("<file>: function <name> not found.") when the function is missing.

#include <libpq-fe.h>

#include <QByteArray>

#include <atomic>

// The functions of libpq the client uses.
#define TOVANE_PQ_FUNCTIONS(X)                                                                     \
    X(PQconnectStart)                                                                              \
    X(PQconnectPoll)                                                                               \
    X(PQsocket)                                                                                    \
    X(PQfinish)                                                                                    \
    X(PQstatus)                                                                                    \
    X(PQerrorMessage)                                                                              \
    X(PQparameterStatus)                                                                           \
    X(PQexec)                                                                                      \
    X(PQsendQuery)                                                                                 \
    X(PQisBusy)                                                                                    \
    X(PQgetResult)                                                                                 \
    X(PQgetCancel)                                                                                 \
    X(PQcancel)                                                                                    \
    X(PQfreeCancel)                                                                                \
    X(PQresultErrorField)                                                                          \
    X(PQnotifies)                                                                                  \
    X(PQconsumeInput)                                                                              \
    X(PQfreemem)                                                                                   \
    X(PQresultStatus)                                                                              \
    X(PQresultErrorMessage)                                                                        \
    X(PQntuples)                                                                                   \
    X(PQnfields)                                                                                   \
    X(PQfnumber)                                                                                   \
    X(PQfname)                                                                                     \
    X(PQcmdStatus)                                                                                 \
    X(PQgetvalue)                                                                                  \
    X(PQclear)                                                                                     \
    X(PQputline)                                                                                   \
    X(PQendcopy)                                                                                   \
    X(PQsetNoticeProcessor)

class PQLibrary {
public:
    static constexpr const char* defaultFileName = "libpq.so.5";

    // Opens nothing yet; `fileName` is opened on the first call of an accessor.
    explicit PQLibrary(const char* fileName = defaultFileName);
    ~PQLibrary();
    PQLibrary(const PQLibrary&) = delete;
    PQLibrary& operator=(const PQLibrary&) = delete;

    // The program's library, released when the program ends.
    static PQLibrary& standard();

    const QByteArray& fileName() const { return fileName_; }

    // Work of the library running on a thread of its own (a cancel request to a server that
    // may not answer); the library stays loaded at the end while such work runs.
    void beginDetachedCall() { ++detachedCalls_; }
    void endDetachedCall() { --detachedCalls_; }

#define TOVANE_PQ_ACCESSOR(name)                                                                   \
    decltype(&::name) name() {                                                                     \
        return reinterpret_cast<decltype(&::name)>(address(Fn_##name, #name));                     \
    }
    TOVANE_PQ_FUNCTIONS(TOVANE_PQ_ACCESSOR)
#undef TOVANE_PQ_ACCESSOR

private:
#define TOVANE_PQ_SLOT(name) Fn_##name,
    enum Function { TOVANE_PQ_FUNCTIONS(TOVANE_PQ_SLOT) FunctionCount };
#undef TOVANE_PQ_SLOT

    void* address(Function function, const char* name);

    QByteArray fileName_;
    void* handle_ = nullptr;
    std::atomic<int> detachedCalls_ = 0;
    void* addresses_[FunctionCount] = {};
};
