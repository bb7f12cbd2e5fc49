#pragma once

#include "engine/scenelevel/AbstractRender.h"

#include <memory>

namespace ZEPH
{
class Mesh;
class TessManager;

// Runs the tess passes of a frame as one render-pass object of a camera's render group. Its
// mesh and material, both named "TessBaseRenderer", are never drawn.
class TessBaseRenderer : public AbstractRender
{
public:
    static constexpr const char* ObjectName = "TessBaseRenderer";

    explicit TessBaseRenderer(TessManager& owner);
    ~TessBaseRenderer() override;

    // The four passes, the sky boxes whatever the render-group mode, and the query objects
    // before the translucent scene.
    void render(Renderer& renderer) override;
    Mesh* getMesh(std::int32_t lod) const override;

private:
    TessManager& m_owner;
    std::unique_ptr<Mesh> m_pMesh;
};
}
