#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/rendercore/Material.h"

#include <array>
#include <cstdint>

namespace ZEPH
{
class PlaneObjectManager;

// A flat, coloured, textured rectangle that scripts place in a map. Scripts and the map's
// manager share it; every change makes it pending with its manager, which rewrites its quad in
// the next frame. Main thread only.
class PlaneObject
{
public:
    // Ids run modulo this value.
    static constexpr std::int32_t IdModulus = 0x7fffffff;

    // Takes the next free id; throws the engine exception when none is left.
    PlaneObject();
    ~PlaneObject();
    PlaneObject(const PlaneObject&) = delete;
    PlaneObject& operator=(const PlaneObject&) = delete;

    // The id counter's next value and the size of the id space; for tests of the id space.
    static void resetIdCounter(std::int32_t next, std::int32_t modulus = IdModulus);

    // Each stores the value and notifies only when some component differs.
    void setPosition(const Vector3& position);
    void setRotation(const Quaternion& rotation);
    // Width along the rotated x axis, height along the rotated y axis.
    void setScale(const Vector2& size);
    void setColor(float r, float g, float b, float a);
    void setMaterial(Material* material);

    // Pending with the manager when the manager holds this plane.
    void notifyChanged();
    // Top left, bottom right, bottom left, top right.
    std::array<Vector3, 4> getCorners() const;

    std::int32_t getId() const { return m_nId; }
    const Vector3& getPosition() const { return m_position; }
    const Quaternion& getRotation() const { return m_rotation; }
    const Vector2& getScale() const { return m_size; }
    const std::array<float, 4>& getColor() const { return m_color; }
    Material* getMaterial() const { return m_pMaterial; }
    PlaneObjectManager* getManager() const { return m_pManager; }
    void setManager(PlaneObjectManager* manager) { m_pManager = manager; }
    // Kept by the manager: whether the plane stands in its list of planes to render again.
    bool isListedPending() const { return m_bListedPending; }
    void setListedPending(bool listed) { m_bListedPending = listed; }

private:
    std::int32_t m_nId;
    Vector3 m_position{0.0f, 0.0f, 0.0f};
    Quaternion m_rotation;
    Vector2 m_size{1.0f, 1.0f};
    std::array<float, 4> m_color{1.0f, 1.0f, 1.0f, 1.0f};
    // One counted reference.
    Material* m_pMaterial = nullptr;
    PlaneObjectManager* m_pManager = nullptr;
    bool m_bListedPending = false;
};
}
