// The sanitizer settings of every test and fuzz target of a sanitizer build, built into the
// programs so that a run by hand behaves as under CTest; ASAN_OPTIONS and UBSAN_OPTIONS given
// in the environment still override them. The first report ends the program with an abort,
// which the test runner and libFuzzer both take as a failure; leaks are reported too.

extern "C" const char* __asan_default_options()
{
    return "halt_on_error=1:abort_on_error=1:detect_leaks=1";
}

extern "C" const char* __ubsan_default_options()
{
    return "halt_on_error=1:abort_on_error=1:print_stacktrace=1";
}

// Memory the system's font configuration library keeps for the life of the process once a text
// first needs a font; it is no leak of ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
