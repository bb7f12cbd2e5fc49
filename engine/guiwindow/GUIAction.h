#pragma once

#include "engine/math/Vector3.h"
#include "engine/memory/AllocatedObject.h"
#include "engine/memory/StlAllocator.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace ZEPH
{
// One pose of a window animation: where the owner's subtree stands, turned (radians) and
// scaled about its centre, and its alpha, at a time from the start of the action.
struct GUIActionKeyFrame
{
    Vector3 position{0.0f, 0.0f, 0.0f};
    Vector3 rotation{0.0f, 0.0f, 0.0f};
    Vector3 scale{1.0f, 1.0f, 1.0f};
    float alpha = 1.0f;
    std::uint32_t time = 0;
};

// A key-frame animation a window plays over its subtree. update interpolates the current frame
// between the key frames around the elapsed time; past the last frame it ends, holding the last
// pose, and drops its frames.
class GUIAction : public AllocatedObject<>
{
public:
    GUIAction() = default;
    GUIAction(const GUIAction&) = delete;
    GUIAction& operator=(const GUIAction&) = delete;

    // Appended in order; the rotation is given in degrees.
    void addKeyFrame(const Vector3& position, const Vector3& rotationDegrees, const Vector3& scale, float alpha,
                     std::uint32_t time);
    // True when the action has ended (at once without frames).
    bool update(std::uint32_t elapsed);
    void clear();
    const GUIActionKeyFrame& getCurrentFrameData() const { return m_current; }
    std::size_t getKeyFrameCount() const { return m_frames.size(); }

private:
    std::vector<std::unique_ptr<GUIActionKeyFrame>, SA<std::unique_ptr<GUIActionKeyFrame>>> m_frames;
    GUIActionKeyFrame m_current;
    std::uint32_t m_elapsed = 0;
};
}
