#pragma once

#include "logic/scriptlib/profiler/StackRecord.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace QUADRON
{
// Writes a profile file:
//   1. stack records (StackRecord, 264 bytes each) in the order they were saved;
//   2. for each function name in ascending id order: its first min(length, 127) bytes, then
//      int32 that byte count, then int32 the id;
//   3. int32 the number of names.
// All integers in native byte order (little-endian on every target). Records wait in a pending
// area allocated when the file opens and are written when it is full or at the end.
class ProfileWriter
{
public:
    static constexpr std::size_t PendingCapacity = 262144;
    static constexpr std::size_t MaxNameBytes = 127;

    ProfileWriter() = default;
    ~ProfileWriter();
    ProfileWriter(const ProfileWriter&) = delete;
    ProfileWriter& operator=(const ProfileWriter&) = delete;

    bool open(const std::string& path);
    bool isOpen() const { return m_file != nullptr; }

    void save(const StackRecord& record);
    void flushPending();
    void writeNames(const std::vector<std::string>& namesById);
    // Closes the file; unless keep, the file is removed (a profile without samples leaves none).
    void close(bool keep);

private:
    void writeAll(const void* data, std::size_t size);

    std::FILE* m_file = nullptr;
    std::string m_strPath;
    // Reserved whole when the file opens; its pages are touched only as records arrive.
    std::vector<StackRecord> m_pending;
    // A write that made no progress ends the writing of this file.
    bool m_bFailed = false;
};
}
