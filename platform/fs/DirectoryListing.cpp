/*
 * Walks a directory with an iterator that stands on the next unread entry, and turns errors into
 * an early end.
 */
#include "platform/fs/DirectoryListing.h"

#include "platform/fs/FileSystem.h"

namespace Platform
{
DirectoryListing::DirectoryListing(std::string_view directory)
{
    std::error_code error;
    m_iterator = std::filesystem::directory_iterator(FileSystem::resolvePath(directory), error);
    m_bOpen = !error;
}

bool DirectoryListing::next(std::string& name)
{
    if (!m_bOpen || m_iterator == std::filesystem::directory_iterator())
        return false;
    // The name is copied before the step, so a failed step loses only later entries.
    name = m_iterator->path().filename().string();
    std::error_code error;
    m_iterator.increment(error);
    if (error)
        m_iterator = std::filesystem::directory_iterator();
    return true;
}
}
