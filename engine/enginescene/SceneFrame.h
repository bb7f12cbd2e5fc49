#pragma once

#include "engine/math/Frustum.h"
#include "engine/math/Vector3.h"

#include <cstdint>
#include <vector>

namespace ZEPH
{
class GameObject;

// What one pass of the scene's render queue works with: the frustums and positions read once
// at its start, the objects collected so far, and the frame's objects to draw.
struct SceneFrame
{
    // The frame's order: camera distance, then position x, then z; equal keys count once.
    struct Entry
    {
        float distance;
        float x;
        float z;
        GameObject* object;

        bool operator<(const Entry& other) const
        {
            if (distance != other.distance)
                return distance < other.distance;
            if (x != other.x)
                return x < other.x;
            return z < other.z;
        }
        bool sameKeys(const Entry& other) const
        {
            return distance == other.distance && x == other.x && z == other.z;
        }
    };

    Frustum mainFrustum;
    bool hasDepthFrustum = false;
    Frustum depthFrustum;
    // The current engine camera's position: distance levels and camera distances.
    Vector3 cameraPosition;
    // The scene manager's eye position: screen ratios.
    Vector3 eyePosition;
    std::vector<GameObject*>* collected = nullptr;
    std::vector<Entry> entries;

    void add(GameObject* object);
    // Sorts the entries and drops repeats.
    void order();
};
}
