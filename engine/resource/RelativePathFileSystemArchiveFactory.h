#pragma once

#include "engine/resource/ArchiveFactory.h"

namespace ZEPH
{
// Factory of the folder archives of type "FileSystemIndexByPath".
class RelativePathFileSystemArchiveFactory : public ArchiveFactory
{
public:
    const String& getType() const override;
    Archive* createInstance(const String& name, const String& baseFolder, std::int32_t creationValue) override;
};
}
