// The sanitizer settings of every test and fuzz target of a sanitizer build, built into the
// programs so that a run by hand behaves as under CTest; ASAN_OPTIONS and UBSAN_OPTIONS given
// in the environment still override them. The first report ends the program with an abort,
// which the test runner and libFuzzer both take as a failure; leaks are reported too.
//
// The runtime's watch on dynamic thread-local storage is off: this runtime mistakes a block that
// malloc happened to place 16 bytes into a page for one of a glibc older than 2.25, reads a bogus
// range from before it, and the leak check then dies scanning it, on some machines at every run
// (tests/sanitizer/dynamictls_check.cpp). Only loaded libraries' thread-local values go unscanned;
// ours live in the programs' static thread-local storage, which the check still scans.

extern "C" const char* __asan_default_options()
{
    return "halt_on_error=1:abort_on_error=1:detect_leaks=1:intercept_tls_get_addr=0";
}

extern "C" const char* __ubsan_default_options()
{
    return "halt_on_error=1:abort_on_error=1:print_stacktrace=1";
}

// Memory the system's font configuration library keeps for the life of the process once a text
// first needs a font, and what the PDF library loses when a file it loads proves unreadable;
// neither is a leak of ours. The system mail command started for a message may outlive the
// program: its process object is left to it, as freeing it would end the command and close
// the message being written.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\nleak:libQt6Pdf.so\nleak:composeWithSystemMail\n";
}
