#pragma once

#include <curl/curl.h>

// The functions of libcurl that the SMTP session calls, taken from the library when a session
// first needs them: linked in, libcurl and the twenty-odd libraries it needs would be loaded at
// every start, before the first window. Any thread.
struct CurlLibrary
{
    decltype(&curl_easy_init) easyInit = nullptr;
    decltype(&curl_easy_setopt) easySetopt = nullptr;
    decltype(&curl_easy_perform) easyPerform = nullptr;
    decltype(&curl_easy_reset) easyReset = nullptr;
    decltype(&curl_easy_cleanup) easyCleanup = nullptr;
    decltype(&curl_easy_strerror) easyStrerror = nullptr;
    decltype(&curl_slist_append) slistAppend = nullptr;
    decltype(&curl_slist_free_all) slistFreeAll = nullptr;

    // The library, loaded and initialised at the first call that finds it; nullptr when it
    // cannot be loaded.
    static const CurlLibrary* loaded();
    // Test hook, while no session exists: the file loaded from the next call on instead of
    // libcurl's (nullptr: libcurl's again).
    static void setFileNameForTesting(const char* fileName);
};
