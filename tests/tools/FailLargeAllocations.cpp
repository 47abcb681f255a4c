// Preloaded into a command under test (LD_PRELOAD) to make it run out of
// memory on cue: every allocation of more than $FAIL_ALLOCATIONS_ABOVE bytes
// fails as it would on a machine without that much memory; smaller ones go
// to the C library as usual.  glibc only.

#include <cerrno>
#include <cstddef>
#include <cstdlib>

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
}

namespace {

std::size_t Limit()
{
    // getenv does not allocate, so it may run inside malloc.
    static const std::size_t limit = [] {
        const char* text = std::getenv("FAIL_ALLOCATIONS_ABOVE");
        const unsigned long long value = text ? std::strtoull(text, nullptr, 10) : 0;
        return value > 0 ? std::size_t(value) : ~std::size_t(0);
    }();
    return limit;
}

void* Refuse()
{
    errno = ENOMEM;
    return nullptr;
}

} // namespace

extern "C" {

void* malloc(std::size_t size)
{
    return size > Limit() ? Refuse() : __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size)
{
    return size != 0 && count > Limit() / size ? Refuse() : __libc_calloc(count, size);
}

void* realloc(void* block, std::size_t size)
{
    return size > Limit() ? Refuse() : __libc_realloc(block, size);
}

} // extern "C"
