#include "engine/resource/ZipArchiveFactory.h"

#include "engine/resource/ZipArchive.h"

namespace ZEPH
{
const String& ZipArchiveFactory::getType() const
{
    static const String type("Pak");
    return type;
}

Archive* ZipArchiveFactory::createInstance(const String& name, const String& baseFolder, std::int32_t creationValue)
{
    (void)baseFolder, (void)creationValue;
    return new ZipArchive(name, getType());
}
}
