#pragma once

#include "engine/math/Box.h"

namespace ZEPH
{
class Frustum;
}

namespace QUADRON
{
class Instance;
class SceneClient;

// What a constraint or force draws of itself (its arrow, spring or rope). It registers with the
// client scene of its map and unregisters itself; the scene asks it to draw once a frame, and
// forgets it when the scene goes first. Main thread only.
class RenderBase
{
public:
    RenderBase() = default;
    RenderBase(const RenderBase&) = delete;
    RenderBase& operator=(const RenderBase&) = delete;
    // A twin leaves its scene in its own destructor, while its box still answers.
    virtual ~RenderBase() = default;

    // The empty box keeps it undrawn.
    virtual ZEPH::Box getWorldBox() = 0;
    virtual void render(float partialTick) = 0;
    // The instance it shows; hidden with it in the editor. Null for none.
    virtual Instance* getOwnerInstance() const { return nullptr; }

    // Leaves the previous scene first; null leaves only.
    void setScene(SceneClient* scene);
    // A scene that goes first has already let go of it: nothing is asked of it then.
    void removeFromScene();
    SceneClient* getRenderScene() const { return m_pRenderScene; }
    // render when the box is valid and meets the frustum.
    void renderIfVisible(const ZEPH::Frustum& frustum, float partialTick);

protected:
    // The scene is going while this is still registered: what was put into its world leaves now,
    // while that world stands.
    virtual void onSceneGone() {}

private:
    friend class SceneClient; // tells it when the scene goes first
    void forgetScene()
    {
        m_pRenderScene = nullptr;
        onSceneGone();
    }
    SceneClient* m_pRenderScene = nullptr;
};
}
