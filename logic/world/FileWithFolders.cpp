/*
 * Checks or makes the folder, then replaces the file. A path without a folder goes straight to the
 * write, and a failed CreateDir skips it.
 */
#include "logic/world/FileWithFolders.h"

#include "engine/util/PathUtil.h"
#include "platform/fs/DurableFile.h"

namespace QUADRON
{
bool writeFileWithFolders(const ZEPH::String& path, const std::string& bytes)
{
    const ZEPH::String folder = ZEPH::PathUtil::GetFileDirPath(path);
    return (folder.empty() || ZEPH::PathUtil::IsDirExist(folder) || ZEPH::PathUtil::CreateDir(folder)) &&
           Platform::DurableFile::replace(std::string_view(path.data(), path.size()), bytes.data(), bytes.size());
}
}
