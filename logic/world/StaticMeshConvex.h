#pragma once

#include "engine/math/Box.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/memory/String.h"
#include "logic/physics/ColliderConfig.h"

#include <cstdint>

namespace QUADRON
{
class MapInstance;

// The collision of a static mesh in a map's grid scene: the convex pieces prepared beside the
// mesh (its name with the extension ".convex.editor"), loaded once and placed at most once as
// one static collider of the map.
class StaticMeshConvex
{
public:
    static constexpr const char* ConvexFileExtension = ".convex.editor";

    explicit StaticMeshConvex(const ZEPH::String& name);

    // The file that holds a mesh's convex pieces.
    static ZEPH::String convexFileName(const ZEPH::String& meshName);

    // Loads the convex pieces; a missing file leaves the mesh without collision (said once per
    // process for all meshes).
    void prepare();
    // Whether the process has said so; a test that needs it said gives the state back.
    static bool isMissingFileReported();
    static void setMissingFileReported(bool reported);
    // Hands the collider to the map, which owns it from then on; later calls do nothing.
    void addToMap(MapInstance* map, const ZEPH::Vector3& position, const ZEPH::Vector3& scale,
                  const ZEPH::Quaternion& rotation);

    const ZEPH::String& getName() const { return m_strName; }
    const ColliderConfig& getCollider() const { return m_collider; }
    std::int32_t getColliderId() const { return m_nColliderId; }

private:
    ZEPH::String m_strName;
    ZEPH::Box m_box;
    ColliderConfig m_collider;
    std::int32_t m_nColliderId = -1;
};
}
