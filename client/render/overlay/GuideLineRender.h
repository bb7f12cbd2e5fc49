#pragma once

#include "engine/math/Vector3.h"

#include <cstdint>
#include <map>

namespace ZEPH
{
class Texture;
}

namespace QUADRON
{
// Rows of arrow sprites from an entity toward its guide target, optionally scrolling, as
// textured quads in the object render manager's standard batches. The spacing, count and length
// come from scripts: a spacing that is not a positive number draws nothing. Main thread.
class GuideLineRender
{
public:
    // Lines shorter than this are not drawn (arrow lines: unless forced).
    static constexpr float MinimumLength = 2.5f;
    // The gap between arrows of an arrow line, added to the spacing.
    static constexpr float ArrowGap = 0.1f;

    struct ArrowLine
    {
        ZEPH::Vector3 start;
        ZEPH::Vector3 end;
        float partialTick = 0.0f;
        // Null: "guide_arrow.png" of the single-file atlas "GuideLine".
        ZEPH::Texture* texture = nullptr;
        float speed = 0.0f;
        bool force = false;
        bool animate = false;
        bool faceCamera = false;
        // 0 or less: as many as the length holds.
        std::int32_t maxCount = 0;
        float spacing = 1.0f;
        float maxLength = 20.0f;
    };

    // The camera position the arrows turn toward, set once a frame.
    void setEye(const ZEPH::Vector3& eye) { m_eye = eye; }

    // The number of arrows drawn.
    std::int32_t renderArrowLine(const ArrowLine& line);
    // The entity's own scrolling line; the line's force and animate flags are not read (the
    // phase always moves). Nothing without a texture.
    std::int32_t renderPathLine(std::int32_t entityId, const ArrowLine& line);

    // The entity's phase, 0 for a new one.
    float& pathPhase(std::int32_t entityId) { return m_pathPhases.try_emplace(entityId, 0.0f).first->second; }
    float getArrowPhase() const { return m_fArrowPhase; }

private:
    struct Row
    {
        ZEPH::Vector3 from;
        ZEPH::Vector3 to;
        ZEPH::Vector3 direction;
        float length;
        float phase;
        float step;
    };
    std::int32_t drawRow(const Row& row, const ArrowLine& line, ZEPH::Texture* texture) const;

    ZEPH::Vector3 m_eye = ZEPH::Vector3::ZERO;
    float m_fArrowPhase = 0.0f;
    std::map<std::int32_t, float> m_pathPhases;
};
}
