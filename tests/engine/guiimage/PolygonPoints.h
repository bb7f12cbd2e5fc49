#pragma once

#include "engine/guiimage/IrregularTriangleStore.h"

namespace ZEPH
{
// A polygon of that many points along the x axis; only the count matters to the store.
inline IrregularTriangleStore::Points polygon(std::size_t count)
{
    IrregularTriangleStore::Points points;
    for (std::size_t i = 0; i < count; ++i)
        points.emplace_back(float(i), 0.0f, 0.0f);
    return points;
}
}
