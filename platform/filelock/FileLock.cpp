#include "platform/filelock/FileLock.h"

#include "platform/fs/FileSystem.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace Platform
{
FileLock::~FileLock()
{
    unlock();
}

bool FileLock::tryLock(std::string_view path)
{
    unlock();
    const std::string systemPath = FileSystem::toSystemPath(path);
    int descriptor;
    do
        descriptor = ::open(systemPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0)
        return false;
    // flock locks belong to the open file description: a second open in this process is
    // refused as another process would be.
    int result;
    do
        result = ::flock(descriptor, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    if (result != 0)
    {
        ::close(descriptor);
        return false;
    }
    m_nDescriptor = descriptor;
    return true;
}

void FileLock::unlock()
{
    if (m_nDescriptor < 0)
        return;
    ::close(m_nDescriptor); // closing the last descriptor of the open releases the lock
    m_nDescriptor = -1;
}
}
