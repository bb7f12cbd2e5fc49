#pragma once

#include "client/blockrender/LifecycleJournal.h"
#include "client/blockrender/StudDrawList.h"
#include "client/blockrender/StudVertex.h"
#include "engine/memory/String.h"
#include "engine/util/Singleton.h"

#include <cstdint>
#include <vector>

namespace ZEPH
{
struct Matrix4;
}

namespace QUADRON
{
struct BlockRenderConfig;

// The studs of one pass of single blocks drawn outside the world mesh: real prisms already
// in clip space, gathered during a frame and emptied when drawn.
class StudMeshPass
{
public:
    static constexpr int RingPoints = 12;

    explicit StudMeshPass(ZEPH::String renderQueueName);

    // Four 12-sided prisms on the block's top, mapped by the row-vector matrix.
    void addStuds(const BlockRenderConfig& config, const ZEPH::Matrix4& matrix);
    void clear() { m_vertices.clear(); }
    // Main thread: the frame's studs to the GPU (the list starts empty again), then queued.
    void flush();
    void submit();

    const std::vector<StudMeshVertex>& getVertices() const { return m_vertices; }
    const ZEPH::String& getRenderQueueName() const { return m_strRenderQueue; }
    StudDrawList& getDrawList() { return m_drawList; }

private:
    std::vector<StudMeshVertex> m_vertices;
    ZEPH::String m_strRenderQueue;
    StudDrawList m_drawList;
};

// The two stud mesh passes: 0 the world ("Tessellator"), 1 the first-person view ("FPV"). One
// for the client, made and freed with the world's global objects.
class GlobalStudMeshRenderer : public ZEPH::Singleton<GlobalStudMeshRenderer>
{
public:
    GlobalStudMeshRenderer(ZEPH::String worldQueue, ZEPH::String firstPersonQueue);

    // Any pass but 0 and 1 is logged and its studs dropped.
    void addStudMesh(const BlockRenderConfig& config, const ZEPH::Matrix4& matrix, std::int32_t pass);
    // Once a frame: pass 0 flushed and submitted, then pass 1.
    void render();

    StudMeshPass& getPass(std::int32_t pass) { return m_passes[pass & 1]; }

private:
    LifecycleNote m_note{"GlobalStudMeshRenderer"};
    StudMeshPass m_passes[2];
};
}
