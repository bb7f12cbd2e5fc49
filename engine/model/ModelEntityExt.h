#pragma once

#include "engine/model/ModelEntity.h"

namespace ZEPH
{
// A draw slot of a merged model entity: one renderable per sub-mesh of the main mesh, whose
// buffers the owner binds every frame to the placements it gathered for the slot. Main thread
// only; the merged entity owns it.
class ModelEntityExt : public ModelEntity
{
public:
    using ModelEntity::ModelEntity;

    // Draws nothing: takes the active camera's matrices for the queueing that follows. The
    // merged vertices are in world space, so the node stays at the origin.
    void render() override;
    // The main mesh's renderables over the given vertex layout, with no buffers bound.
    virtual void buildMergedRenderables(bool isUiActor, bool fullLighting);

    // The main render input of the sub-mesh; null when the build made none for it.
    RenderInput* getMergedInput(std::size_t subMesh) const;
    // Unbinds every main render input and forgets this frame's geometry.
    void clearGeometry();
    void setHasGeometry(bool on) { m_bHasGeometry = on; }
    bool hasGeometry() const { return m_bHasGeometry; }

private:
    bool m_bHasGeometry = false;
};
}
