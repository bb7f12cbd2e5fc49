#pragma once

namespace ZEPH
{
class Frustum;

// What the scene culls against a camera frustum: boxes and model entities.
class Cullable
{
public:
    virtual ~Cullable() = default;

    // False only when the object lies wholly outside one of the frustum's planes.
    virtual bool isVisible(const Frustum& frustum) const = 0;
    // True only when the object lies inside all six planes.
    virtual bool isFullyInside(const Frustum& frustum) const = 0;

protected:
    Cullable() = default;
    Cullable(const Cullable&) = default;
    Cullable& operator=(const Cullable&) = default;
};
}
