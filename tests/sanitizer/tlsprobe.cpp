// A library with one thread-local value of eight bytes, loaded at run time, so that each thread
// that reads it gets a block of dynamic thread-local storage from malloc, as the platform's
// graphics dispatch library gets one in every test program.

thread_local long probeValue;

extern "C" long* probeValueAddress()
{
    return &probeValue;
}
