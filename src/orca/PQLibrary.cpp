/*
 * Opens the client library with dlopen on first need and caches each function's address by its
 * Function slot; the header's accessors all go through address().
 */
#include "orca/PQLibrary.h"

#include "orca/PQErrors.h"

#include <dlfcn.h>

PQLibrary::PQLibrary(const char* fileName) : fileName_(fileName) {}

PQLibrary::~PQLibrary() {
    // The library stays open while a detached call may still be running its code.
    if (handle_ && detachedCalls_ == 0)
        dlclose(handle_);
}

PQLibrary& PQLibrary::standard() {
    static PQLibrary library;
    return library;
}

void* PQLibrary::address(Function function, const char* name) {
    // Every call comes from the window thread, so the lazy look-ups need no lock.
    if (void* known = addresses_[function])
        return known;
    if (!handle_) {
        handle_ = dlopen(fileName_.constData(), RTLD_NOW | RTLD_LOCAL);
        // handle_ stays null on failure, so the next call tries dlopen again.
        if (!handle_)
            throw PQDllLoadErr(QString::fromLocal8Bit(fileName_) + QStringLiteral(" load failed."));
    }
    void* found = dlsym(handle_, name);
    if (!found)
        throw DLLAddressErr(QString::fromLocal8Bit(fileName_) + QStringLiteral(": function ") +
                            QString::fromLatin1(name) + QStringLiteral(" not found."));
    // Only found addresses are cached, so a missing function is looked up and throws on every
    // call.
    addresses_[function] = found;
    return found;
}
