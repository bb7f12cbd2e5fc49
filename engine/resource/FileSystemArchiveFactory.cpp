/*
 * Makes folder archives that index files by bare name, passing false for indexByPath and its own
 * type string to each new archive.
 */
#include "engine/resource/FileSystemArchiveFactory.h"

#include "engine/resource/FileSystemArchive.h"

namespace ZEPH
{
const String& FileSystemArchiveFactory::getType() const
{
    static const String type("FileSystem");
    return type;
}

Archive* FileSystemArchiveFactory::createInstance(const String& name, const String& baseFolder, std::int32_t creationValue)
{
    return new FileSystemArchive(name, getType(), baseFolder, false, creationValue);
}
}
