#pragma once

#include "client/blockrender/LifecycleJournal.h"
#include "engine/helpergeometry/SimpleGeometryRenderer.h"
#include "engine/math/Vector3.h"
#include "engine/render/RenderInput.h"
#include "engine/memory/String.h"
#include "engine/util/Singleton.h"

#include <cstdint>
#include <vector>

namespace QUADRON
{
// The client's global render objects, made and freed by the client world object's source in a
// fixed order (the stud mesh renderer among them, in GlobalStudMeshRenderer.h). Their drawing
// arrives with the block renderers.

// A line renderer that scripts fill each frame, which can also outline the bounds of the
// objects marked to show them.
class ScriptLineRenderer : public ZEPH::SimpleGeometryRenderer
{
public:
    explicit ScriptLineRenderer(const char* queueName)
        : ZEPH::SimpleGeometryRenderer(queueName, 0, ZEPH::RenderInput::LineList)
    {
    }
    void setDrawSelectedColliderAABBEnabled(bool on) { m_bDrawSelectedColliderAABB = on; }
    bool isDrawSelectedColliderAABBEnabled() const { return m_bDrawSelectedColliderAABB; }

private:
    bool m_bDrawSelectedColliderAABB = false;
};

// The scripts' debug lines, drawn with the debug overlay's queue.
class DrawRender : public ScriptLineRenderer, public ZEPH::Singleton<DrawRender>
{
public:
    explicit DrawRender(const char* queueName) : ScriptLineRenderer(queueName) {}

private:
    LifecycleNote m_note{"DrawRender"};
};

// The scripts' editor grid lines, drawn with the blocks.
class GridRender : public ScriptLineRenderer, public ZEPH::Singleton<GridRender>
{
public:
    explicit GridRender(const char* queueName) : ScriptLineRenderer(queueName) {}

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
