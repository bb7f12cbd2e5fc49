#pragma once

#include <string_view>

namespace Platform
{
// An exclusive advisory lock on a file, held by this object's open of it. The system releases
// it when the object goes or the process ends, however it ends, so a lock never outlives its
// holder; the file itself stays on disk and means nothing without the lock.
class FileLock
{
public:
    FileLock() = default;
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Opens the file, creating it when missing, and locks it without waiting. False when it
    // cannot be opened or another holder (in this process or another) has it locked.
    bool tryLock(std::string_view path);
    bool isLocked() const { return m_nDescriptor >= 0; }
    void unlock();

private:
    int m_nDescriptor = -1;
};
}
