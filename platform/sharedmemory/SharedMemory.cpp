#include "platform/sharedmemory/SharedMemory.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace Platform
{
SharedMemory::View::~View()
{
    if (m_pData != nullptr)
        ::munmap(m_pData, m_nLength);
}

SharedMemory::View::View(View&& other) noexcept
    : m_pData(std::exchange(other.m_pData, nullptr)), m_nLength(std::exchange(other.m_nLength, 0))
{
}

SharedMemory::View& SharedMemory::View::operator=(View&& other) noexcept
{
    if (this != &other)
    {
        if (m_pData != nullptr)
            ::munmap(m_pData, m_nLength);
        m_pData = std::exchange(other.m_pData, nullptr);
        m_nLength = std::exchange(other.m_nLength, 0);
    }
    return *this;
}

SharedMemory::~SharedMemory()
{
    close();
}

bool SharedMemory::isValidName(std::string_view name)
{
    return !name.empty() && name.size() <= MaxNameLength && name != "." && name != ".." &&
           name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

std::string SharedMemory::systemName(std::string_view name)
{
    std::string result = "/";
    result.append(name);
    return result;
}

bool SharedMemory::create(std::string_view name, std::uint64_t size)
{
    close();
    if (!isValidName(name) || size > static_cast<std::uint64_t>(INT64_MAX))
        return false;
    const std::string path = systemName(name);
    bool creator = true;
    int descriptor = ::shm_open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (descriptor < 0 && errno == EEXIST)
    {
        creator = false;
        descriptor = ::shm_open(path.c_str(), O_RDWR | O_CLOEXEC, 0600);
    }
    if (descriptor < 0)
        return false;

    struct stat status{};
    if (::fstat(descriptor, &status) != 0 ||
        (static_cast<std::uint64_t>(status.st_size) < size && ::ftruncate(descriptor, static_cast<off_t>(size)) != 0))
    {
        ::close(descriptor);
        if (creator)
            ::shm_unlink(path.c_str());
        return false;
    }
    m_nDescriptor = descriptor;
    m_bWritable = true;
    m_bCreator = creator;
    m_strSystemName = path;
    return true;
}

bool SharedMemory::open(std::string_view name)
{
    close();
    if (!isValidName(name))
        return false;
    const std::string path = systemName(name);
    const int descriptor = ::shm_open(path.c_str(), O_RDONLY | O_CLOEXEC, 0);
    if (descriptor < 0)
        return false;
    m_nDescriptor = descriptor;
    m_bWritable = false;
    m_bCreator = false;
    m_strSystemName = path;
    return true;
}

void SharedMemory::close()
{
    if (m_nDescriptor >= 0)
        ::close(m_nDescriptor);
    if (m_bCreator)
        ::shm_unlink(m_strSystemName.c_str());
    m_nDescriptor = -1;
    m_bWritable = false;
    m_bCreator = false;
    m_strSystemName.clear();
}

std::uint64_t SharedMemory::size() const
{
    struct stat status{};
    if (m_nDescriptor < 0 || ::fstat(m_nDescriptor, &status) != 0 || status.st_size < 0)
        return 0;
    return static_cast<std::uint64_t>(status.st_size);
}

SharedMemory::View SharedMemory::map(std::uint64_t length, bool writable) const
{
    if (m_nDescriptor < 0 || length == 0 || (writable && !m_bWritable) || length > size())
        return View();
    void* data = ::mmap(nullptr, static_cast<std::size_t>(length), writable ? PROT_READ | PROT_WRITE : PROT_READ,
                        MAP_SHARED, m_nDescriptor, 0);
    if (data == MAP_FAILED)
        return View();
    return View(data, static_cast<std::size_t>(length));
}
}
