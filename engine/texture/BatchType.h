#pragma once

#include "engine/memory/String.h"

#include <cstdint>

namespace ZEPH
{
// How a mesh takes part in batching.
enum class BatchType : std::int32_t
{
    None = 8,
    Static = 9,
    Dynamic = 10,
};

// "Static" for 9, "Dynamic" for 10, "None" for every other value, stored ones included.
inline const char* batchTypeText(BatchType type)
{
    switch (type)
    {
    case BatchType::Static:
        return "Static";
    case BatchType::Dynamic:
        return "Dynamic";
    default:
        return "None";
    }
}

// Exact texts only: "dynamic" is None.
inline BatchType batchTypeFromText(const String& text)
{
    if (text == "Static")
        return BatchType::Static;
    if (text == "Dynamic")
        return BatchType::Dynamic;
    return BatchType::None;
}
}
