#pragma once

#include "client/blockrender/LifecycleJournal.h"
#include "engine/math/Vector3.h"
#include "engine/memory/String.h"
#include "engine/util/Singleton.h"

#include <cstdint>
#include <vector>

namespace QUADRON
{
// The client's global render objects, made and freed by the client world object's source in a
// fixed order (the stud mesh renderer among them, in GlobalStudMeshRenderer.h). Their drawing
// arrives with the block renderers.

// Simple-primitive renderer of debug drawing.
class DrawRender : public ZEPH::Singleton<DrawRender>
{
public:
    explicit DrawRender(const char* name) : name(name) {}
    ZEPH::String name;

private:
    LifecycleNote m_note{"DrawRender"};
};

// Simple-primitive renderer of the editor grid.
class GridRender : public ZEPH::Singleton<GridRender>
{
public:
    explicit GridRender(const char* name) : name(name) {}
    ZEPH::String name;

private:
    LifecycleNote m_note{"GridRender"};
};

// The cells on the border of a 16x16x16 section and the two light defaults of tessellation.
class TessellationTables : public ZEPH::Singleton<TessellationTables>
{
private:
    LifecycleNote m_note{"TessellationTables"};
};

// The physics' six block-face direction tables.
class BlockFaceTables : public ZEPH::Singleton<BlockFaceTables>
{
private:
    LifecycleNote m_note{"BlockFaceTables"};
};
}
