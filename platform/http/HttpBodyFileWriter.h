#pragma once

#include "platform/http/HttpRequest.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Platform
{
// The writing side of one transfer's HttpBodyFile: opens the file for the answer that takes it,
// writes the body as it arrives within the room of its disk, and at the end puts it in place,
// keeps what arrived or leaves the file as it was. Nothing here logs; the transfer does.
class HttpBodyFileWriter
{
public:
    // The bytes a write below the path may take (FileSystem::spaceToFill unless a test says).
    using RoomOf = std::uint64_t (*)(std::string_view path);
    enum class Fault
    {
        None,
        NoRoom,      // the disk cannot hold the body
        WriteFailed, // the system refused to make, write or put the file in place: see error()
    };
    // The room is looked at again after this many bytes: what other writers take meanwhile is
    // covered by the free space FileSystem keeps.
    static constexpr std::uint64_t kRoomLookEveryBytes = std::uint64_t(8) << 20;

    explicit HttpBodyFileWriter(const HttpBodyFile& target, RoomOf roomOf = nullptr);
    // A body neither finished nor kept is dropped.
    ~HttpBodyFileWriter();
    HttpBodyFileWriter(const HttpBodyFileWriter&) = delete;
    HttpBodyFileWriter& operator=(const HttpBodyFileWriter&) = delete;

    // continues: the body goes after the file's first continueAt bytes; otherwise it replaces the
    // file through its temporary. False on a fault.
    bool open(bool continues);
    bool isOpen() const { return m_descriptor >= 0; }
    // False on a fault; the body then is dropped already.
    bool write(const char* data, std::size_t length);
    // The body arrived whole: flushed to the disk in place. False on a fault, the body dropped.
    bool finish();
    // The transfer broke off: what arrived stays when the target says so, else it is dropped.
    void endEarly();
    // Back to what the file held before: the temporary removed, or the file cut to its old end.
    void drop();

    std::uint64_t written() const { return m_nWritten; }
    Fault fault() const { return m_fault; }
    int error() const { return m_nError; } // errno of a WriteFailed
    // What went wrong, for a log: empty without a fault.
    std::string faultText() const;
    // The file the body ends in, as the system takes its name.
    const std::string& path() const { return m_strPath; }
    // The file the body goes to: the temporary while it replaces the file.
    const std::string& writtenPath() const { return m_bContinues ? m_strPath : m_strTemporary; }

private:
    bool failWith(Fault fault, int error);
    bool closeFile();

    std::string m_strPath;
    std::string m_strTemporary;
    std::uint64_t m_nContinueAt;
    bool m_bKeepEndedEarly;
    RoomOf m_roomOf;
    int m_descriptor = -1;
    bool m_bContinues = false;
    std::uint64_t m_nWritten = 0;
    std::uint64_t m_nRoomLeft = 0; // bytes that may be written before the room is looked at again
    Fault m_fault = Fault::None;
    int m_nError = 0;
};
}
