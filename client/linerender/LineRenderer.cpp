#include "client/linerender/LineRenderer.h"

#include "client/linerender/LineObjectFrame.h"

#include "engine/log/Log.h"
#include "engine/math/FloatsEqual.h"
#include "engine/rendercore/Material.h"
#include "logic/world/World.h"

namespace QUADRON
{
namespace
{
bool inClientWorld()
{
    const World* world = World::get();
    return world != nullptr && world->isClient();
}
}

LineRenderer::LineRenderer() : m_pLineObject(std::make_unique<LineObject>()) {}

LineRenderer::~LineRenderer()
{
    List::remove(this);
    if (m_pMaterial != nullptr)
        m_pMaterial->release();
    m_pCurve.reset();
    m_pLineObject.reset();
}

QUADRON_DEFINE_INSTANCE_TYPE(LineRenderer, MovableNode, "LineRenderer")

void LineRenderer::notification(std::int32_t code, bool reversed)
{
    if (reversed)
        handleNotification(code);
    MovableNode::notification(code, reversed);
    if (!reversed)
        handleNotification(code);
}

void LineRenderer::handleNotification(std::int32_t code)
{
    if ((code != 1 && code != 2) || !inClientWorld())
        return;
    if (code == 1)
    {
        m_pLineObject = std::make_unique<LineObject>();
        m_pLineObject->setMaterial(m_pMaterial);
        m_bDirty = true;
        List::add(this);
        return;
    }
    List::remove(this);
    m_pLineObject.reset();
}

void LineRenderer::setCurve(std::shared_ptr<ICurveGenerator> curve)
{
    if ((m_nCurveCallSpans & ~CurvesKept) != 0 && m_pCurve != nullptr)
    {
        m_replacedCurves.push_back(std::move(m_pCurve));
        m_nCurveCallSpans |= CurvesKept;
    }
    m_pCurve = std::move(curve);
}

void LineRenderer::dropKeptCurves()
{
    // The count is back to no span before a dropped curve's end can reach the node.
    m_nCurveCallSpans = 0;
    std::vector<std::shared_ptr<ICurveGenerator>> dropped = std::move(m_replacedCurves);
}

void LineRenderer::setMaterial(ZEPH::Material* material)
{
    if (material != nullptr)
        material->addRef();
    if (m_pMaterial != nullptr)
        m_pMaterial->release();
    m_pMaterial = material;
    if (m_pLineObject)
        m_pLineObject->setMaterial(material);
}

void LineRenderer::setColor(const ZEPH::Color& color)
{
    m_color = color;
    m_bDirty = true;
}

void LineRenderer::setWidth(float width)
{
    m_fWidth = width;
    m_bDirty = true;
}

void LineRenderer::setSegmentLength(float length)
{
    if (m_pLineObject)
        m_pLineObject->setSegmentLength(length);
}

void LineRenderer::RenderTick(float)
{
    // No line, no shared values to refresh (nor a default camera to make for them).
    if (List::getNodes().empty())
        return;
    LineObject::refreshSharedValues();
    List::forEach([](LineRenderer* node) { node->frameUpdate(); });
}

void LineRenderer::updateRender()
{
    frameUpdate();
}

// Inlined into the frame tick's loop: a frame of still lines is mostly this.
[[gnu::always_inline]] inline void LineRenderer::frameUpdate()
{
    // The still line's frame is the common one: its tests are joined so that it takes one branch.
    const bool noCurve = m_pCurve == nullptr;
    const bool noObject = m_pLineObject == nullptr;
    if (noCurve | (m_pMaterial == nullptr) | noObject)
        return;
    // A script's curve answers while the frame waits, and may give the node another curve (kept
    // alive until the span ends) or take it out of the scene, which drops its line object: the
    // frame goes on only with the same curve and a line object.
    const CurveCallSpan span(*this);
    ICurveGenerator& curve = *m_pCurve;
    const std::int64_t version = curve.getVersion();
    if (m_pCurve.get() != &curve || m_pLineObject == nullptr) [[unlikely]]
        return;
    const bool stale = m_bDirty | (version != m_nLastVersion);
    const bool basisStale = isWorldBasisStale();
    const bool maybeMoved = basisStale | (getWorldTransformWrites() != m_nCheckedWorldWrites);
    if (stale | maybeMoved) [[unlikely]]
        catchUp(curve, version, stale);
    if (m_pLineObject != nullptr) [[likely]]
        m_pLineObject->queueForFrame();
}

// Out of the frame's loop, which then keeps its values in registers.
void LineRenderer::catchUp(ICurveGenerator& curve, std::int64_t version, bool stale)
{
    // A stale basis is rebuilt here, which counts as a write.
    const ZEPH::Transform& world = getWorldTransform();
    const std::uint64_t worldWrites = getWorldTransformWrites();
    if (stale || !ZEPH::floatsEqual(world, m_lastWorld))
    {
        rebuild(curve, world);
        m_bDirty = version == -1;
        m_nLastVersion = version;
        m_lastWorld = world;
    }
    m_nCheckedWorldWrites = worldWrites;
}

void LineRenderer::rebuild(ICurveGenerator& curve, const ZEPH::Transform& world)
{
    std::vector<ZEPH::Vector3> points = curve.getPoints(10);
    // The points' call may have taken the node out of the scene, as the version's may.
    if (points.size() < 2 || m_pLineObject == nullptr)
        return;
    if (points.size() > LineObject::MaxPoints)
    {
        if (!m_bCapLogged)
            ZEPH_LOG_ERROR("LineRenderer: a curve of %zu points is drawn with its first %zu", points.size(),
                           LineObject::MaxPoints);
        m_bCapLogged = true;
        points.resize(LineObject::MaxPoints);
    }
    float repeatLength = m_pLineObject->getSegmentLength();
    if (repeatLength == 0.0f)
        for (std::size_t i = 1; i < points.size(); ++i)
            repeatLength += (points[i] - points[i - 1]).length();
    m_pLineObject->setRepeatLength(repeatLength);
    m_pLineObject->reservePoints(points.size());
    for (const ZEPH::Vector3& point : points)
        m_pLineObject->addPoint(world.xformPoint(point), m_color, m_fWidth);
    m_pLineObject->finish();
}
}
