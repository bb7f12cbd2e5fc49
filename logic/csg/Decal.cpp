/*
 * Carries changes of a decal's settings to its parent CSG shape. Most setters skip equal values;
 * an accepted value is stored, reported under its property name and followed by requestUpdate,
 * which queues a single deferred signal. The handler connected in the constructor then passes the
 * decal to the parent and lets the next change queue again. Notification code 13 bypasses the
 * queue and tells the parent directly.
 */
#include "logic/csg/Decal.h"

#include "engine/debug/SwitchableProfiler.h"
#include "logic/csg/CSGShape.h"
#include "logic/world/BasePart.h"

namespace QUADRON
{
namespace
{
// A mixed offset passes unchanged: (-1, -1, -1) becomes (0, 0, 0), but (-1, 0.5, 2) stays as it
// is.
ZEPH::Vector3 limitOffset(const ZEPH::Vector3& offset)
{
    if (offset.x < 0.0f && offset.y < 0.0f && offset.z < 0.0f)
        return ZEPH::Vector3(0.0f, 0.0f, 0.0f);
    if (offset.x > 1.0f && offset.y > 1.0f && offset.z > 1.0f)
        return ZEPH::Vector3(1.0f, 1.0f, 1.0f);
    return offset;
}
}

Decal::Decal()
{
    connect(Signals::update_decal,
            [this](const ZEPH::String&, const Variant* const*, std::int32_t) { onUpdateDecal(); });
    setName(staticTypeName().str());
}

QUADRON_DEFINE_INSTANCE_TYPE(Decal, Instance, "Decal")

Decal* Decal::castToDecal(Instance* instance)
{
    if (instance == nullptr || !instance->isKindOf(staticTypeName()))
        return nullptr;
    return static_cast<Decal*>(instance);
}

void Decal::notification(std::int32_t code, bool reversed)
{
    if (reversed)
        handleNotification(code);
    Instance::notification(code, reversed);
    if (!reversed)
        handleNotification(code);
}

void Decal::handleNotification(std::int32_t code)
{
    ZEPH_PROFILE_NAMED("QUADRON::Decal::handleNotification");
    switch (code)
    {
    case 1:
        requestUpdate();
        break;
    case 11:
    {
        const BasePart* part = BasePart::fromInstance(getParent());
        if (part != nullptr && part->isInScene())
            requestUpdate();
        break;
    }
    case 13:
        // Runs at once rather than deferred, so getParent() must still answer the shape when this
        // code arrives.
        if (CSGShape* shape = CSGShape::castToCSGShape(getParent()))
            shape->onDecalRemoved();
        break;
    default:
        break;
    }
}

void Decal::requestUpdate()
{
    if (m_bUpdatePending)
        return;
    // The flag is set after the emit, which relies on the signal being deferred: a handler run
    // inside the emit would clear the flag first and leave it stuck at true.
    emitSignalDeferred(Signals::update_decal);
    m_bUpdatePending = true;
}

void Decal::onUpdateDecal()
{
    if (isInScene())
    {
        if (CSGShape* shape = CSGShape::castToCSGShape(getParent()))
            shape->onDecalChanged(this);
    }
    // Cleared even when the decal is out of the scene or its parent is no CSG shape, otherwise no
    // later change could queue. A setter called from within onDecalChanged still finds the flag
    // set and queues nothing.
    m_bUpdatePending = false;
}

void Decal::report(const char* name)
{
    const ZEPH::String property(name);
    markPropertyChanged(property);
    notifyPropertyChanged(property, ZEPH::String());
}

void Decal::setOffset(const ZEPH::Vector3& offset)
{
    if (offset == m_offset)
        return;
    m_offset = limitOffset(offset);
    report("decalOffset");
    requestUpdate();
}

void Decal::setColor(const ZEPH::Color& color)
{
    if (color == m_color)
        return;
    m_color = color;
    requestUpdate();
    report("decalColor");
}

void Decal::setAlpha(float alpha)
{
    if (alpha == m_fAlpha)
        return;
    m_fAlpha = alpha;
    requestUpdate();
    report("decalAlpha");
}

void Decal::setSurface(Surface surface)
{
    if (surface == m_surface)
        return;
    m_surface = surface;
    requestUpdate();
    report("decalSurface");
}

void Decal::setImageType(ImageType type)
{
    if (type == m_imageType)
        return;
    m_imageType = type;
    requestUpdate();
    report("decalImageType");
}

void Decal::setTiling(const ZEPH::Vector3& tiling)
{
    if (tiling == m_tiling)
        return;
    m_tiling = tiling;
    requestUpdate();
    report("decalTiling");
}

void Decal::setTexture(const ZEPH::String& texture)
{
    m_strTexture = texture;
    requestUpdate();
    report("decalTexture");
}

void Decal::setRenderIndex(std::int64_t index)
{
    // Compared in 64 bits: 4294967295 differs from a stored -1, yet its low 32 bits store -1
    // again. Nothing is reported or queued.
    if (static_cast<std::int64_t>(m_nRenderIndex) != index)
        m_nRenderIndex = static_cast<std::int32_t>(index);
}
}
