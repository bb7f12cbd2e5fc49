/*
 * Lets ArchiveManager make and destroy archives by type text, without knowing the concrete class.
 */
#pragma once

#include "engine/memory/AllocatedObject.h"
#include "engine/memory/String.h"

#include <cstdint>

namespace ZEPH
{
class Archive;

// Makes and destroys the archives of one type.
class ArchiveFactory : public AllocatedObject<CategorisedAllocPolicy>
{
public:
    virtual ~ArchiveFactory() = default;
    virtual const String& getType() const = 0;
    virtual Archive* createInstance(const String& name, const String& baseFolder, std::int32_t creationValue) = 0;
    // Override this when createInstance does not use plain new.
    virtual void destroyInstance(Archive* archive);
};
}
