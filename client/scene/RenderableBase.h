#pragma once

#include "client/scene/CullBase.h"

namespace ZEPH
{
class Camera;
}

namespace QUADRON
{
class CSGShape;
class MovableNode;

// The base of every client drawable: the client scene files it by box, culls it and asks it to
// draw itself. The base draws nothing.
class RenderableBase : public CullBase
{
public:
    const ZEPH::StringName& getClassName() const override;

    // partialTick is the client scene manager's, passed on unchanged.
    virtual void render(ZEPH::Camera* camera, float partialTick);
    virtual void renderShadow();
    virtual void renderBake();
    // The render quality changed; the CSG shape drawables follow it, the base does nothing.
    virtual void onQualityChanged() {}

    // The box last given to the client scene, and the same box after the scene widened a flat
    // one; the client scene keeps both.
    ZEPH::Box m_lastBox;
    ZEPH::Box m_lastCullBox;
    // The drawable as a CSG shape, or null: the client scene looks it up once when the drawable
    // registers, since its transparent split asks for it every frame.
    CSGShape* m_pCSGShape = nullptr;
    // The drawable as a movable node, or null, looked up when it registers for the picks.
    MovableNode* m_pMovableNode = nullptr;
};
}
