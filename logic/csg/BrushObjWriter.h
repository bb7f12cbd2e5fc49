#pragma once

#include "engine/memory/String.h"
#include "logic/csg/CSGBrush.h"

namespace QUADRON
{
// Writes the brush as an OBJ text mesh at path (created or truncated); false when the file
// could not be opened or written.
bool writeBrushObj(const CSGBrush& brush, const ZEPH::String& path);
}
