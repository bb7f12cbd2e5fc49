/*
 * Streams an answer's body to disk, either into a temporary beside the target or straight into the
 * target after its first bytes. open picks the way and sets m_descriptor; while that is set, write
 * appends, and finish, endEarly or drop closes it. A fault goes through failWith, which records it
 * and drops the body, so the caller sees false and can read fault and faultText afterwards.
 * Without an open descriptor drop does nothing, which lets the destructor run it after any ending.
 */
#include "platform/http/HttpBodyFileWriter.h"

#include "platform/fs/DurableFile.h"
#include "platform/fs/FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform
{
HttpBodyFileWriter::HttpBodyFileWriter(const HttpBodyFile& target, RoomOf roomOf)
    : m_strPath(FileSystem::toSystemPath(target.path)), m_strTemporary(m_strPath + ".part"),
      m_nContinueAt(target.continueAt > 0 ? static_cast<std::uint64_t>(target.continueAt) : 0),
      m_bKeepEndedEarly(target.bKeepEndedEarly), m_roomOf(roomOf != nullptr ? roomOf : &FileSystem::spaceToFill)
{
}

HttpBodyFileWriter::~HttpBodyFileWriter()
{
    drop();
}

bool HttpBodyFileWriter::open(bool continues)
{
    m_bContinues = continues;
    if (!continues)
    {
        // O_TRUNC clears what an earlier run may have left in the temporary; the target itself
        // stays untouched until finish.
        m_descriptor = ::open(m_strTemporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        return m_descriptor >= 0 || failWith(Fault::WriteFailed, errno);
    }
    const int descriptor = ::open(m_strPath.c_str(), O_WRONLY | O_CLOEXEC);
    if (descriptor < 0)
        return failWith(Fault::WriteFailed, errno);
    // A file that shrank since the request was made would get a gap of zeros before the rest.
    struct stat status
    {
    };
    const int error = ::fstat(descriptor, &status) != 0                               ? errno
                      : static_cast<std::uint64_t>(status.st_size) < m_nContinueAt ? ESPIPE
                                                                                    : 0;
    // m_descriptor is still -1 here, so the drop inside failWith leaves the file alone: with
    // continueAt 1000 and 800 bytes on disk, its ftruncate would add 200 zeros.
    if (error != 0)
    {
        ::close(descriptor);
        return failWith(Fault::WriteFailed, error);
    }
    m_descriptor = descriptor;
    if (::ftruncate(m_descriptor, static_cast<off_t>(m_nContinueAt)) != 0 ||
        ::lseek(m_descriptor, static_cast<off_t>(m_nContinueAt), SEEK_SET) < 0)
        return failWith(Fault::WriteFailed, errno);
    return true;
}

bool HttpBodyFileWriter::write(const char* data, std::size_t length)
{
    if (!isOpen())
        return false;
    // With ample room and a 16384 byte chunk the allowance becomes 8388608 + 16384 and stands at
    // 8388608 after this chunk; the disk is asked again once a chunk exceeds what is left.
    if (length > m_nRoomLeft)
    {
        const std::uint64_t room = m_roomOf(writtenPath());
        if (room < length)
            return failWith(Fault::NoRoom, ENOSPC);
        m_nRoomLeft = std::min(room, kRoomLookEveryBytes + length);
    }
    m_nRoomLeft -= length;
    for (std::size_t done = 0; done < length;)
    {
        const ssize_t count = ::write(m_descriptor, data + done, length - done);
        // A signal may interrupt the call before it wrote anything; a short count just moves done
        // on and the loop writes the rest.
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
        {
            const int error = count < 0 ? errno : EIO;
            return failWith(error == ENOSPC || error == EDQUOT ? Fault::NoRoom : Fault::WriteFailed, error);
        }
        done += static_cast<std::size_t>(count);
    }
    m_nWritten += length;
    return true;
}

bool HttpBodyFileWriter::finish()
{
    if (!isOpen())
        return m_fault == Fault::None;
    if (m_bContinues)
    {
        if (::fsync(m_descriptor) != 0)
            return failWith(Fault::WriteFailed, errno);
        return closeFile() || failWith(Fault::WriteFailed, errno);
    }
    if (!closeFile())
    {
        // unlink may change errno, so the cause of the failed close is taken first.
        const int error = errno;
        ::unlink(m_strTemporary.c_str());
        return failWith(Fault::WriteFailed, error);
    }
    // The commit removes the temporary when it fails.
    if (!DurableFile::commit(m_strTemporary, m_strPath))
        return failWith(Fault::WriteFailed, errno != 0 ? errno : EIO);
    return true;
}

void HttpBodyFileWriter::endEarly()
{
    if (!m_bKeepEndedEarly)
    {
        drop();
        return;
    }
    // Kept bytes that a crash could leave undone would be resumed as if they had arrived.
    finish();
}

void HttpBodyFileWriter::drop()
{
    if (!isOpen())
        return;
    if (m_bContinues)
    {
        [[maybe_unused]] const int cut = ::ftruncate(m_descriptor, static_cast<off_t>(m_nContinueAt));
        closeFile();
        return;
    }
    closeFile();
    ::unlink(m_strTemporary.c_str());
}

std::string HttpBodyFileWriter::faultText() const
{
    switch (m_fault)
    {
    case Fault::None:
        break;
    case Fault::NoRoom:
        return "the disk of " + writtenPath() + " has no room for the body after " + std::to_string(m_nWritten) +
               " bytes";
    case Fault::WriteFailed:
        return "cannot write " + writtenPath() + ": " + std::strerror(m_nError);
    }
    return std::string();
}

// The caller reads errno into the argument before the calls in drop can change it, and returns
// this false as its own.
bool HttpBodyFileWriter::failWith(Fault fault, int error)
{
    m_fault = fault;
    m_nError = error;
    drop();
    return false;
}

bool HttpBodyFileWriter::closeFile()
{
    // Cleared before the close, so isOpen turns false even when close fails and no descriptor is
    // closed twice.
    const int descriptor = m_descriptor;
    m_descriptor = -1;
    return ::close(descriptor) == 0;
}
}
