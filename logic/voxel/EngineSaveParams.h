#pragma once

#include "engine/memory/String.h"

#include <cstdint>

namespace QUADRON
{
// One item of instance data that the engine hands to the scripts' save callback; scripts get
// copies of their own.
struct EngineSaveParams
{
    std::int64_t instanceID = 0;
    ZEPH::String key;
    ZEPH::String value;
};
}
