#pragma once

#include "engine/scenelevel/AbstractRender.h"

#include <memory>

namespace ZEPH
{
class Mesh;
class PrimitiveRenderable;
class Renderer;

// The face of a primitive towards the cameras' render groups: drawn as its owner, with an
// empty mesh of its own for the groups that ask for one.
class PartPrimitiveRenderer : public AbstractRender
{
public:
    explicit PartPrimitiveRenderer(PrimitiveRenderable* owner);
    ~PartPrimitiveRenderer() override;

    void render(Renderer& renderer) override;
    Mesh* getMesh(std::int32_t lod) const override;
    PrimitiveRenderable* getOwner() const { return m_pOwner; }

private:
    std::unique_ptr<Mesh> m_pMesh;
    PrimitiveRenderable* m_pOwner;
};
}
