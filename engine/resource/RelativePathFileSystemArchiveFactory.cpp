/*
 * Makes folder archives that list files by their path relative to the folder, passing true for
 * indexByPath and its own type string to each.
 */
#include "engine/resource/RelativePathFileSystemArchiveFactory.h"

#include "engine/resource/FileSystemArchive.h"

namespace ZEPH
{
const String& RelativePathFileSystemArchiveFactory::getType() const
{
    static const String type("FileSystemIndexByPath");
    return type;
}

Archive* RelativePathFileSystemArchiveFactory::createInstance(const String& name, const String& baseFolder, std::int32_t creationValue)
{
    return new FileSystemArchive(name, getType(), baseFolder, true, creationValue);
}
}
