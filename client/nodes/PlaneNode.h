#pragma once

#include "client/nodes/PlaneNodeRenderer.h"
#include "client/nodes/ListedNode.h"
#include "engine/math/Color.h"
#include "logic/instance/InstanceType.h"

#include <cstdint>
#include <memory>

struct lua_State;

namespace ZEPH
{
class Material;
}

namespace QUADRON
{
// A textured, coloured rectangle in the XY plane, built once from the node's local transform at
// its first frame in a scene and queued in "Scene" every frame after. Its vertices are the local
// coordinates as they are: no transform of the node or its parents is applied. A plane node made
// by class name has no renderer and draws nothing. Main thread only.
class PlaneNode : public ListedNode<PlaneNode>
{
public:
    PlaneNode();
    ~PlaneNode() override;

    // Declares "PlaneNode" (after MovableNode), its script class with "Create" and its creator once.
    static void registerClass();
    QUADRON_INSTANCE_TYPE;

    // A node with a renderer holding the material (which may be null), not yet in a scene.
    static PlaneNode* create(ZEPH::Material* material);
    // Script: PlaneNode.Create(material or nil).
    static int luaCreate(lua_State* L);

    // Every listed node's frame update, in list order; the time is not used.
    static void RenderTick(float frameTime);
    void updateRender();

    const ZEPH::Color& getColor() const { return m_color; }
    void setColor(const ZEPH::Color& color) { m_color = color; }
    PlaneNodeRenderer* getRenderer() const { return m_pRenderer.get(); }
    std::int32_t getListIndex() const { return liveIndex; }

private:
    void buildQuad();

    ZEPH::Color m_color{1.0f, 1.0f, 1.0f, 1.0f};
    std::unique_ptr<PlaneNodeRenderer> m_pRenderer;
    bool m_bRebuild = true;
};
}
