#pragma once

#include "engine/guiimage/IrregularTriangleStore.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4.h"
#include "engine/math/Vector3.h"
#include "engine/memory/Ref.h"
#include "engine/util/Singleton.h"

#include <memory>

namespace ZEPH
{
class GPUBuffer;
class Material;
class RenderInput;

// Filled polygons of the GUI as coloured triangle fans, in the material "MaterialGuiIrregular"
// (program "Irregular"). Each polygon queues one custom task in the GUI render manager; the
// first task a frame reaches draws every triangle collected so far with one call and empties
// the store, so later tasks of the frame find nothing. One instance, made by the GUI render
// manager's construction; main thread.
class GUIRenderIrregular : public Singleton<GUIRenderIrregular>
{
public:
    static constexpr std::uint32_t VertexBytes = IrregularTriangleStore::MaxTriangles * 3 * 16;

    GUIRenderIrregular();
    virtual ~GUIRenderIrregular();
    GUIRenderIrregular(const GUIRenderIrregular&) = delete;
    GUIRenderIrregular& operator=(const GUIRenderIrregular&) = delete;

    // Makes the render manager's construction create the renderer.
    static void installInRenderManager();

    void AddTriangleToBuffer(const Vector3& centre, const Color& colour, const IrregularTriangleStore::Points& points);

    const IrregularTriangleStore& GetStore() const { return m_store; }
    const Ref<Material>& GetMaterial() const { return m_material; }

private:
    // The custom task: one draw of the store, which it then empties.
    void drawTriangles();

    IrregularTriangleStore m_store;
    Matrix4 m_worldViewProjection = Matrix4::IDENTITY;
    Ref<Material> m_material;
    std::shared_ptr<RenderInput> m_pRenderInput;
    std::shared_ptr<GPUBuffer> m_pVertexBuffer;
};
}
