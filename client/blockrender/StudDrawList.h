#pragma once

#include "engine/memory/Ref.h"
#include "engine/memory/String.h"
#include "engine/render/RenderInput.h"
#include "engine/rendercore/Renderable.h"

#include <cstdint>
#include <functional>

namespace ZEPH
{
class GPUBuffer;
class Material;
}

namespace QUADRON
{
// The GPU side of one list of stud quads: its material, render input, vertex buffer and
// renderable. Quads are four consecutive vertices drawn through the tess manager's shared quad
// index buffer. Main thread only.
class StudDrawList
{
public:
    using MaterialSource = std::function<ZEPH::Ref<ZEPH::Material>()>;

    StudDrawList(ZEPH::RenderInput::VertexElements elements, std::uint32_t vertexStride, MaterialSource material);
    ~StudDrawList();
    StudDrawList(const StudDrawList&) = delete;
    StudDrawList& operator=(const StudDrawList&) = delete;

    // The first call takes the material and makes the render input. No vertices releases the
    // buffer; otherwise a new buffer of them replaces the old one.
    void flush(const void* vertices, std::uint32_t vertexCount);
    // Into the scene's queue of that name, only with geometry.
    void submit(const ZEPH::String& queueName);

    bool hasGeometry() const { return m_bHasGeometry; }
    bool isMaterialReady() const { return m_bMaterialReady; }
    ZEPH::Material* getMaterial() const { return m_pMaterial.get(); }
    const ZEPH::RenderInput* getRenderInput() const { return m_pRenderInput; }
    // For drawing the list outside a queue (block pictures); only with geometry.
    ZEPH::Renderable* getDrawable() { return m_bHasGeometry ? &m_renderable : nullptr; }

private:
    void prepare();
    void releaseBuffer();

    ZEPH::RenderInput::VertexElements m_elements;
    std::uint32_t m_nVertexStride;
    MaterialSource m_materialSource;
    ZEPH::Ref<ZEPH::Material> m_pMaterial;
    ZEPH::RenderInput* m_pRenderInput = nullptr;
    ZEPH::GPUBuffer* m_pVertexBuffer = nullptr;
    ZEPH::Renderable m_renderable{nullptr};
    bool m_bMaterialReady = false;
    bool m_bHasGeometry = false;
};
}
