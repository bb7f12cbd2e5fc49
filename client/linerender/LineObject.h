#pragma once

#include "client/linerender/LineObjectVertexFormat.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"
#include "engine/memory/StlAllocator.h"
#include "engine/memory/String.h"
#include "engine/rendercore/RenderQueueName.h"
#include "engine/rendercore/Renderable.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace ZEPH
{
class GPUBuffer;
class Material;
class RenderInput;
class RenderQueue;
class SceneManager;
}

namespace QUADRON
{
// The drawable of one line renderer: a strip of quads, one per segment, each segment owning
// its four vertices, drawn with 16-bit indices from dynamic buffers rebuilt on every finish.
// Main thread only.
class LineObject
{
public:
    // 16-bit indices reach 65535 entries: 10922 segments.
    static constexpr std::size_t MaxPoints = 10923;
    static constexpr std::uint32_t VertexStride = sizeof(LineObjectVertexFormat);

    // What a line of that many points (past MaxPoints, of MaxPoints) holds at most: each segment's
    // four vertices and six 16-bit indices, in the arrays and in the buffers made from them.
    static constexpr std::size_t heldBytes(std::size_t points)
    {
        const std::size_t drawn = points < MaxPoints ? points : MaxPoints;
        return drawn < 2 ? 0 : (drawn - 1) * 2 * (4 * VertexStride + 6 * sizeof(std::uint16_t));
    }

    LineObject();
    ~LineObject();
    LineObject(const LineObject&) = delete;
    LineObject& operator=(const LineObject&) = delete;

    // The renderable's material from now on; binds the shared screen size and near-plane info
    // to it by address.
    void setMaterial(ZEPH::Material* material);
    ZEPH::Material* getAssignedMaterial() const { return m_pAssignedMaterial; }

    // Room for the vertices of a line of that many points, before its addPoint calls.
    void reservePoints(std::size_t count);
    void addPoint(const ZEPH::Vector3& point, const ZEPH::Color& color, float width);
    // Closes the line with its last end pair and uploads vertices and indices.
    void finish();
    // A frame's drawing of the line as it stands: the renderable is queued in the queue the
    // material names ("auto": "Scene"); nothing without geometry or such a queue. The shared
    // values are the frame's, refreshed once for all lines. Inline (LineObjectFrame.h).
    void queueForFrame();
    // Writes the shared screen size and near-plane info from the renderer and the active camera,
    // once a frame before the lines are queued. Inline (LineObjectFrame.h).
    static void refreshSharedValues();

    void setRepeatLength(float length) { m_fRepeatLength = length; }
    float getSegmentLength() const { return m_fSegmentLength; }
    void setSegmentLength(float length) { m_fSegmentLength = length; }
    bool hasGeometry() const { return m_bHasGeometry; }
    ZEPH::Renderable& getRenderable() { return m_renderable; }
    ZEPH::RenderInput* getRenderInput() const { return m_pRenderInput.get(); }

    // The values the line material reads by address, written by refreshSharedValues.
    static ZEPH::Vector2& screenSize() { return s_screenSize; }
    static ZEPH::Vector4& nearPlaneInfo() { return s_nearPlaneInfo; }

private:
    enum class PairKind
    {
        Start,
        End,
    };
    void pushVertexPair(const ZEPH::Vector3& far, const ZEPH::Vector3& at, const ZEPH::Vector3& other, PairKind kind);
    void prepareRenderInput();
    void setCurrentColor(const ZEPH::Color& color);
    // The first queue of the material's name ("auto": "Scene") in the scene's list, or null
    // without geometry or material, kept with the stamps of the list and of the name it was
    // found for.
    ZEPH::RenderQueue* findQueue(ZEPH::SceneManager& scene);
    // Empties the array logically; its storage stays for the next rebuild.
    void clearVertices();

    std::vector<LineObjectVertexFormat, ZEPH::SA<LineObjectVertexFormat>> m_vertices;
    // The vertices written so far; the array may be longer.
    std::size_t m_nVertexCount = 0;
    ZEPH::Material* m_pDrawMaterial = nullptr;
    std::unique_ptr<ZEPH::GPUBuffer> m_pVertexBuffer;
    std::unique_ptr<ZEPH::RenderInput> m_pRenderInput;
    ZEPH::Renderable m_renderable{nullptr};
    bool m_bRenderInputMade = false;
    bool m_bHasGeometry = false;
    bool m_bKeepVertices = false;
    ZEPH::Material* m_pAssignedMaterial = nullptr;
    std::unique_ptr<ZEPH::GPUBuffer> m_pIndexBuffer;
    // The last two points added, oldest first.
    std::array<ZEPH::Vector3, 2> m_queuedPoints;
    std::size_t m_nQueuedPoints = 0;
    ZEPH::Color m_currentColor{0.0f, 0.0f, 0.0f, 0.0f};
    std::uint8_t m_packedColor[4] = {0, 0, 0, 0};
    float m_fCurrentWidth = 1.0f;
    float m_fRepeatLength = 0.0f;
    float m_fDistanceSoFar = 0.0f;
    float m_fSegmentLength = 0.0f;
    // Quad indices of the longest line so far, a prefix of which serves any shorter one.
    std::vector<std::uint16_t> m_indices;
    // The queue of the last look-up (null for none), and the stamps of the scene's queue list and
    // of the material's queue name it was made for: both are unique and new after any change, so
    // equal stamps mean the same list and the same name, and the same answer. Without a material
    // the name is one no material has. A list stamp of 0 (never given) asks for a look-up.
    ZEPH::RenderQueue* m_pQueue = nullptr;
    const ZEPH::RenderQueueName* m_pQueueName;
    std::uint64_t m_nQueueListStamp = 0;
    std::uint64_t m_nQueueNameStamp = 0;

    static inline ZEPH::Vector2 s_screenSize;
    static inline ZEPH::Vector4 s_nearPlaneInfo;
};
}
