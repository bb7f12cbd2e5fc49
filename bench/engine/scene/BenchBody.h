#pragma once

// The element the scene benchmarks file in an octree: the index of its box.

#include "engine/scene/Octree.h"

namespace SceneBench
{
struct BenchBody
{
    int index = 0;
};
}

template <>
struct ZEPH::OctreeTypeName<SceneBench::BenchBody>
{
    static constexpr const char* value = "struct SceneBench::BenchBody";
};
