#include "platform/memory/PageMemory.h"

#include <sys/mman.h>
#include <unistd.h>

namespace Platform
{
std::uint32_t PageMemory::pageSize()
{
    static const std::uint32_t size = static_cast<std::uint32_t>(sysconf(_SC_PAGESIZE));
    return size;
}

void* PageMemory::allocate(std::uint64_t size)
{
    if (size == 0 || size > static_cast<std::uint64_t>(PTRDIFF_MAX))
        return nullptr;
    void* pages = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return pages == MAP_FAILED ? nullptr : pages;
}

void* PageMemory::allocateAligned(std::uint64_t size, std::uint64_t alignment)
{
    const std::uint64_t page = pageSize();
    // A size allocate refuses is refused before the rounding, which would wrap one near the top
    // to none and hand back a block of no pages.
    if (alignment <= page || size == 0 || size > static_cast<std::uint64_t>(PTRDIFF_MAX))
        return allocate(size);
    size = (size + page - 1) & ~(page - 1);
    const std::uint64_t reserved = size + alignment - page;
    if (reserved < size)
        return nullptr;
    auto* start = static_cast<char*>(allocate(reserved));
    if (start == nullptr)
        return nullptr;
    const auto address = reinterpret_cast<std::uintptr_t>(start);
    auto* aligned = reinterpret_cast<char*>((address + alignment - 1) & ~(alignment - 1));
    const std::uint64_t head = static_cast<std::uint64_t>(aligned - start);
    const std::uint64_t tail = reserved - head - size;
    if (head != 0)
        munmap(start, head);
    if (tail != 0)
        munmap(aligned + size, tail);
    return aligned;
}

void PageMemory::release(void* pages, std::uint64_t size)
{
    if (pages != nullptr && size != 0)
        munmap(pages, size);
}

void PageMemory::markReclaimable(void* pages, std::uint64_t size)
{
    if (pages == nullptr || size == 0)
        return;
    // Kernels before 4.5 lack the lazy form; dropping the pages at once keeps the meaning.
    if (madvise(pages, size, MADV_FREE) != 0)
        madvise(pages, size, MADV_DONTNEED);
}

void PageMemory::preferLargePages(void* pages, std::uint64_t size)
{
    if (pages != nullptr && size != 0)
        madvise(pages, size, MADV_HUGEPAGE);
}
}
