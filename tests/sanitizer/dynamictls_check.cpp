// Ends with status 0 when the leak check at exit survives a dynamic thread-local block that
// starts 16 bytes into a page.
//
// The sanitizer runtime of clang 14 (and gcc 12) takes such a block for one with the header of
// a glibc older than 2.25 and reads its address and size from the 16 bytes before it, which on
// today's glibc belong to someone else; the leak checker's tracer then scans that bogus range
// and dies with signal 11, after a test that passed. Where malloc puts the block depends on
// everything allocated before, so in the tests it comes and goes with the libraries installed.
// Here it is put there on purpose: small blocks are taken until the next one starts at that
// offset, then a thread that stays alive until the end reads the loaded library's value.

#include <dlfcn.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

constexpr std::uintptr_t pageSize = 4096;
constexpr std::uintptr_t oldHeaderSize = 16;
// The distance between two 8-byte blocks in the sanitizer's allocator.
constexpr std::uintptr_t smallBlockStep = 32;

// Kept reachable until the leak check, which runs after the destructors of static objects.
void* takenBlocks[pageSize];

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <probe library>\n", argv[0]);
        return 2;
    }
    void* library = dlopen(argv[1], RTLD_NOW);
    if (!library) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 2;
    }
    auto* valueAddress = reinterpret_cast<long* (*)()>(dlsym(library, "probeValueAddress"));
    if (!valueAddress)
        return 2;

    std::atomic<bool> placed = false;
    std::atomic<std::uintptr_t> blockStart = 0;
    std::thread reader([&] {
        for (void*& block : takenBlocks) {
            block = std::malloc(8);
            if ((reinterpret_cast<std::uintptr_t>(block) + smallBlockStep) % pageSize == oldHeaderSize)
                break;
        }
        long* value = valueAddress();
        *value = 1;
        blockStart = reinterpret_cast<std::uintptr_t>(value);
        placed = true;
        for (;;)
            std::this_thread::sleep_for(std::chrono::hours(1));
    });
    reader.detach();
    while (!placed)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Without the block in place this program would prove nothing.
    if (blockStart % pageSize != oldHeaderSize) {
        std::fprintf(stderr, "The thread-local block starts at %#zx, not 16 bytes into a page.\n",
                     std::size_t(blockStart));
        return 3;
    }
    // Returning from main runs the leak check while the reader still lives.
    return 0;
}
