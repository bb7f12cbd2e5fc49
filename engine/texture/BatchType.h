#pragma once

#include "engine/memory/String.h"

#include <cstdint>

namespace ZEPH
{
// How a mesh takes part in batching: the mesh batch renderer's kinds 0 to 7, then how a
// mesh is marked for the batchers.
enum class BatchType : std::int32_t
{
    SceneStaticTP = 0,
    SceneStatic = 1,
    Actor = 2,
    MeshPartOpaque = 3,
    MeshPartAlphaTest = 4,
    MeshPartTransparent = 5,
    Shadow = 6,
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
