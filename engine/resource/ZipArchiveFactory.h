#pragma once

#include "engine/resource/ArchiveFactory.h"

namespace ZEPH
{
// Factory of the pack-file archives of type "Pak"; base folder and creation value are not used.
class ZipArchiveFactory : public ArchiveFactory
{
public:
    const String& getType() const override;
    Archive* createInstance(const String& name, const String& baseFolder, std::int32_t creationValue) override;
};
}
