#pragma once

#include "engine/memory/AllocatedObject.h"

namespace ZEPH
{
class DataStream;

// The navigation mesh of an engine scene. Holds no mesh until navigation is built: its import
// reads nothing.
class Navigation : public AllocatedObject<CategorisedAllocPolicy>
{
public:
    bool importData(DataStream& stream)
    {
        (void)stream;
        return true;
    }
};
}
