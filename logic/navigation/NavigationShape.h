#pragma once

#include "engine/math/Vector3.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace QUADRON
{
class Instance;

// What the navigation manager takes from a shape of its scene: its meshes and placement when it
// is navigation geometry, and its obstacle when it is a moving obstacle. CSG shapes give it.
class NavigationShape
{
public:
    // One mesh in the shape's own space; without indices every three vertices are a triangle.
    struct Mesh
    {
        const ZEPH::Vector3* vertices = nullptr;
        std::size_t vertexCount = 0;
        const std::int32_t* indices = nullptr;
        std::size_t indexCount = 0;
    };
    using MeshList = std::vector<Mesh>;

    // Scale, then rotation (Euler degrees) about Z, X and Y, then position.
    struct Placement
    {
        ZEPH::Vector3 scale{1.0f, 1.0f, 1.0f};
        ZEPH::Vector3 rotation;
        ZEPH::Vector3 position;
    };

    // The node as a navigation shape when it is one, else null.
    static NavigationShape* fromInstance(Instance* instance);

    virtual ~NavigationShape() = default;
    // Valid until the shape changes.
    virtual MeshList getNavigationMeshes() = 0;
    virtual Placement getNavigationPlacement() = 0;
    // Its obstacle went with the mesh the scene's manager rebuilt: forgets its reference and adds
    // its box anew.
    virtual void reRegisterNavigationObstacle() = 0;
};
}
