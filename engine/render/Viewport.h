#pragma once

#include "engine/math/Matrix4.h"
#include "engine/memory/AllocatedObject.h"

#include <cstdint>

namespace ZEPH
{
// A rectangle of the drawing area, from the top left, in pixels, with the view-projection
// matrix of the 2-D camera that the root copies in at start-up and at each resize.
class Viewport : public AllocatedObject<CategorisedAllocPolicy>
{
public:
    Viewport() = default;
    Viewport(std::int32_t left, std::int32_t top, std::uint32_t width, std::uint32_t height)
        : m_nLeft(left), m_nTop(top), m_nWidth(width), m_nHeight(height)
    {
    }

    void resize(std::int32_t left, std::int32_t top, std::uint32_t width, std::uint32_t height)
    {
        m_nLeft = left;
        m_nTop = top;
        m_nWidth = width;
        m_nHeight = height;
    }

    std::int32_t getLeft() const { return m_nLeft; }
    std::int32_t getTop() const { return m_nTop; }
    std::uint32_t getWidth() const { return m_nWidth; }
    std::uint32_t getHeight() const { return m_nHeight; }
    const Matrix4& getViewProjection() const { return m_viewProjection; }
    void setViewProjection(const Matrix4& matrix) { m_viewProjection = matrix; }

private:
    std::int32_t m_nLeft = 0;
    std::int32_t m_nTop = 0;
    std::uint32_t m_nWidth = 0;
    std::uint32_t m_nHeight = 0;
    Matrix4 m_viewProjection;
};
}
