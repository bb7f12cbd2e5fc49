#pragma once

#include "engine/script/TableVisitor.h"
#include "logic/csg/CSGBrush.h"

namespace QUADRON
{
// The script table of a brush: "vertices" ({x, y, z} with the global "Vector3" as metatable,
// three a face), "uvs", "uv2s", "lightmapUVs" and "uv3s" ({x, y} with "Vector2", one a vertex)
// and "colors" (one colour index a face). A vector holding the largest float or a NaN is nil.
void exportBrushToTable(const CSGBrush& brush, const LUA_REGISTER::TableVisitor& table);
// Rebuilds the brush from such a table; false, brush unchanged, without "vertices", with an
// element of a vector list that is no table (logged) or with numbers a script brush may not have; false, without faces, for a vertex count that is not a
// multiple of three.
bool importBrushFromTable(CSGBrush& brush, const LUA_REGISTER::TableVisitor& table);
}
