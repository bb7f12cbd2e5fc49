/*
 * Holds a plane's placement, colour and material, and reports real changes to the manager that
 * holds it. Each setter compares first, stores the whole value, then calls notifyChanged, which
 * lists the plane for the manager's next render. Ids come from one counter and one set of used ids
 * shared by all planes: construction takes an id and destruction gives it back. Neither the
 * counter nor the set is locked, so planes must be made and destroyed on one thread.
 */
#include "engine/planeobject/PlaneObject.h"

#include "engine/exception/Exception.h"
#include "engine/planeobject/PlaneObjectManager.h"

#include <set>

namespace ZEPH
{
namespace
{
struct PlaneObjectIds
{
    std::int32_t next = 0;
    std::int32_t modulus = PlaneObject::IdModulus;
    std::set<std::int32_t> inUse;
};

PlaneObjectIds& planeObjectIds()
{
    static PlaneObjectIds ids;
    return ids;
}

// An ordered comparison: a NaN never counts as a change.
bool planeValueDiffers(float stored, float given)
{
    return stored < given || stored > given;
}

// Hands out ids.next, then walks on to the next unused id, wrapping at the modulus, so that the
// following call finds its id ready. With modulus 3 and ids 0 and 1 taken, the third call starts
// at 2, passes 0 and 1 and comes back to 2: it gives 2 up again and throws.
std::int32_t takePlaneObjectId()
{
    PlaneObjectIds& ids = planeObjectIds();
    const std::int32_t id = ids.next;
    ids.inUse.insert(id);
    do
    {
        ids.next = static_cast<std::int32_t>((static_cast<std::int64_t>(ids.next) + 1) % ids.modulus);
        if (ids.next == id)
        {
            ids.inUse.erase(id);
            __ZephThrowException("PlaneObject id exhausted", __FILE__, __LINE__);
        }
    } while (ids.inUse.count(ids.next) != 0);
    return id;
}
}

PlaneObject::PlaneObject() : m_nId(takePlaneObjectId()) {}

PlaneObject::~PlaneObject()
{
    planeObjectIds().inUse.erase(m_nId);
    if (m_pMaterial != nullptr)
        m_pMaterial->release();
}

// A modulus of zero or less falls back to IdModulus, and next is reduced to fit: 12 with modulus
// 10 starts at 2.
void PlaneObject::resetIdCounter(std::int32_t next, std::int32_t modulus)
{
    PlaneObjectIds& ids = planeObjectIds();
    ids.modulus = modulus > 0 ? modulus : IdModulus;
    ids.next = next % ids.modulus;
}

void PlaneObject::setPosition(const Vector3& position)
{
    // A NaN alone is ignored, but if another component differs the whole vector is stored, NaN
    // included.
    if (!planeValueDiffers(m_position.x, position.x) && !planeValueDiffers(m_position.y, position.y) &&
        !planeValueDiffers(m_position.z, position.z))
        return;
    m_position = position;
    notifyChanged();
}

void PlaneObject::setRotation(const Quaternion& rotation)
{
    if (!planeValueDiffers(m_rotation.w, rotation.w) && !planeValueDiffers(m_rotation.x, rotation.x) &&
        !planeValueDiffers(m_rotation.y, rotation.y) && !planeValueDiffers(m_rotation.z, rotation.z))
        return;
    m_rotation = rotation;
    notifyChanged();
}

void PlaneObject::setScale(const Vector2& size)
{
    if (!planeValueDiffers(m_size.x, size.x) && !planeValueDiffers(m_size.y, size.y))
        return;
    m_size = size;
    notifyChanged();
}

void PlaneObject::setColor(float r, float g, float b, float a)
{
    const std::array<float, 4> given{r, g, b, a};
    bool differs = false;
    for (std::size_t i = 0; i < given.size(); ++i)
        differs = differs || planeValueDiffers(m_color[i], given[i]);
    if (!differs)
        return;
    m_color = given;
    notifyChanged();
}

void PlaneObject::setMaterial(Material* material)
{
    if (material == m_pMaterial)
        return;
    // The new reference is taken before the old one is dropped, so a release that destroys the old
    // material cannot take the new one with it. Null is accepted and leaves the plane without a
    // material.
    if (material != nullptr)
        material->addRef();
    if (m_pMaterial != nullptr)
        m_pMaterial->release();
    m_pMaterial = material;
    notifyChanged();
}

void PlaneObject::notifyChanged()
{
    if (m_pManager != nullptr && m_pManager->holds(*this))
        m_pManager->markPending(this);
}

// Half extents are rotated first and then added to the centre. Unrotated at the origin with size
// (2, 4), a is (1, 0, 0) and b is (0, 2, 0), giving (-1, 2), (1, -2), (-1, -2) and (1, 2) in x and
// y.
std::array<Vector3, 4> PlaneObject::getCorners() const
{
    const Vector3 a = m_rotation * Vector3(m_size.x * 0.5f, 0.0f, 0.0f);
    const Vector3 b = m_rotation * Vector3(0.0f, m_size.y * 0.5f, 0.0f);
    return {m_position - a + b, m_position + a - b, m_position - a - b, m_position + a + b};
}
}
