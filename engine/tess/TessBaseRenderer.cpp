/*
 * Runs the tess passes of a frame from a single render call by taking the owning manager through
 * its stages in a fixed order. Query objects are drawn between the second and third end stages,
 * and skipped when their manager does not exist.
 */
#include "engine/tess/TessBaseRenderer.h"

#include "engine/debug/SwitchableProfiler.h"
#include "engine/helpergeometry/QueryObjectManager.h"
#include "engine/model/Mesh.h"
#include "engine/rendercore/Material.h"
#include "engine/tess/TessManager.h"

namespace ZEPH
{
namespace
{
constexpr std::int32_t kBeforeTranslucentMask = 1;
}

TessBaseRenderer::TessBaseRenderer(TessManager& owner)
    : AbstractRender(nullptr), m_owner(owner), m_pMesh(std::make_unique<Mesh>(ObjectName))
{
    m_pMesh->setMadeByCode(true);
    // The temporary Ref ends with this statement, so the material outlives it only through a
    // reference setMaterial takes.
    setMaterial(Material::create(ObjectName).get());
}

TessBaseRenderer::~TessBaseRenderer() = default;

void TessBaseRenderer::render(Renderer&)
{
    m_owner.endRender1(nullptr, true);
    m_owner.renderBetween(0, true);
    m_owner.endRender2(nullptr);
    if (QueryObjectManager* queries = QueryObjectManager::instance())
    {
        ZEPH_PROFILE_SCOPE(SwitchableProfiler::Scope, "(RT)QueryObject_beforeTranslucent");
        queries->render(kBeforeTranslucentMask);
    }
    m_owner.endRender3(nullptr);
}

Mesh* TessBaseRenderer::getMesh(std::int32_t) const { return m_pMesh.get(); }
}
