/*
 * Opens libcurl at run time and fills a table with the functions it needs, so this code does not
 * have to be linked against it. loaded() does this on first use under a mutex and returns the same
 * table afterwards, or null when the library cannot be used.
 */
#include "app/mail/curllibrary.h"

#include <QByteArray>

#include <memory>
#include <mutex>

#include <dlfcn.h>

namespace {

constexpr char curlFileName[] = "libcurl.so.4";

// The mutex guards both the name and the table.
struct Loader
{
    std::mutex mutex;
    QByteArray fileName = curlFileName;
    std::unique_ptr<const CurlLibrary> library;
};

Loader& loader()
{
    static Loader shared;
    return shared;
}

template <class Function> bool resolve(void* handle, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(::dlsym(handle, name));
    return function != nullptr;
}

// The library stays loaded for the rest of the process once everything resolved.
std::unique_ptr<const CurlLibrary> load(const QByteArray& fileName)
{
    // RTLD_NOW makes an unresolvable function symbol fail here instead of at its first call, and
    // RTLD_LOCAL keeps curl's symbols from resolving those of libraries loaded later.
    void* handle = ::dlopen(fileName.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return nullptr;
    auto curl = std::make_unique<CurlLibrary>();
    decltype(&curl_global_init) globalInit = nullptr;
    const bool resolved = resolve(handle, "curl_global_init", globalInit) &&
                          resolve(handle, "curl_easy_init", curl->easyInit) &&
                          resolve(handle, "curl_easy_setopt", curl->easySetopt) &&
                          resolve(handle, "curl_easy_perform", curl->easyPerform) &&
                          resolve(handle, "curl_easy_reset", curl->easyReset) &&
                          resolve(handle, "curl_easy_cleanup", curl->easyCleanup) &&
                          resolve(handle, "curl_easy_strerror", curl->easyStrerror) &&
                          resolve(handle, "curl_slist_append", curl->slistAppend) &&
                          resolve(handle, "curl_slist_free_all", curl->slistFreeAll);
    // The global set-up has to succeed before a handle is made, and runs only once its own pointer
    // resolved.
    if (!resolved || globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        ::dlclose(handle);
        return nullptr;
    }
    return curl;
}

} // namespace

const CurlLibrary* CurlLibrary::loaded()
{
    Loader& shared = loader();
    const std::lock_guard lock(shared.mutex);
    // A failed load leaves this null, so the next call tries again.
    if (!shared.library)
        shared.library = load(shared.fileName);
    return shared.library.get();
}

void CurlLibrary::setFileNameForTesting(const char* fileName)
{
    Loader& shared = loader();
    const std::lock_guard lock(shared.mutex);
    shared.fileName = fileName ? fileName : curlFileName;
    // Ends the table that earlier loaded() calls returned, so no caller may still be using it.
    shared.library.reset();
}
