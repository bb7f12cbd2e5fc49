#pragma once

#include "client/gui/CeguiExt.h"

#include "engine/math/Matrix4.h"
#include "engine/memory/Ref.h"
#include "engine/memory/StlAllocator.h"

#include <CEGUI/ColourRect.h>
#include <CEGUI/GeometryBuffer.h>
#include <CEGUI/Quaternion.h>
#include <CEGUI/Rect.h>
#include <CEGUI/Size.h>
#include <CEGUI/Vector.h>
#include <CEGUI/Vertex.h>

#include <array>
#include <cstdint>
#include <vector>

namespace ZEPH
{
class Material;
}

namespace GUI
{
class GUITexture;

// The GUI library's geometry buffer on the engine. Each appended quad is converted once, on the
// processor, into pieces clipped by the buffer's convex clip polygon (screen pixels); a draw
// hands those pieces as triangle lists to the engine GUI render manager with the batch's
// texture, its mask and a GUI material chosen from the blend settings. Created and destroyed by
// the renderer; main thread only.
class GUIGeometryBuffer : public CEGUI::GeometryBuffer
{
public:
    using VertexArray = std::vector<CEGUI::Vertex, ZEPH::SA<CEGUI::Vertex>>;
    using Outline = std::vector<std::array<float, 3>, ZEPH::SA<std::array<float, 3>>>;

    // The engine's blend factors and operations, as the blend setters (the base's, which keeps
    // the values and their ranges) take them.
    static constexpr std::uint32_t BlendZero = 0;
    static constexpr std::uint32_t BlendOne = 1;
    static constexpr std::uint32_t BlendSrcAlpha = 2;
    static constexpr std::uint32_t BlendInvSrcAlpha = 4;
    static constexpr std::uint32_t BlendOpAdd = 0;

    // A run of quads that share one texture.
    struct Batch
    {
        GUITexture* texture = nullptr;
        std::uint32_t count = 0;
    };

    // One appended quad, in the buffer's local coordinates.
    struct QuadRecord
    {
        // Bottom-left, top-left, top-right, bottom-right (bottom is the larger y).
        std::array<CEGUI::Vector3f, 4> corners;
        // u at the left edge, v at the top, u at the right, v at the bottom.
        std::array<float, 4> texRect{};
        // Top-left, top-right, bottom-left, bottom-right.
        std::array<CEGUI::Colour, 4> colours;
        bool textMode = false;
        std::uint64_t customIndex = 0;
        std::uint64_t customCount = 0;
        bool isCustom = false;
        std::int32_t clippedIndex = -1;
        std::uint64_t clippedCount = 0;
    };

    GUIGeometryBuffer();
    ~GUIGeometryBuffer() override;
    GUIGeometryBuffer(const GUIGeometryBuffer&) = delete;
    GUIGeometryBuffer& operator=(const GUIGeometryBuffer&) = delete;

    // The library's operations.
    void draw() const override;
    void setTranslation(const CEGUI::Vector3f& v) override;
    void setRotation(const CEGUI::Quaternion& r) override;
    void setPivot(const CEGUI::Vector3f& p) override;
    void setClippingRegion(const CEGUI::Rectf& region) override;
    // Not supported: throws CEGUI::RendererException.
    void appendVertex(const CEGUI::Vertex& vertex) override;
    // One quad as exactly six vertices; another count throws CEGUI::RendererException.
    void appendGeometry(const CEGUI::Vertex* const vbuff, CEGUI::uint vertex_count) override;
    void setActiveTexture(CEGUI::Texture* texture) override;
    void reset() override;
    CEGUI::Texture* getActiveTexture() const override;
    CEGUI::uint getVertexCount() const override;
    CEGUI::uint getBatchCount() const override;
    void setRenderEffect(CEGUI::RenderEffect* effect) override;
    CEGUI::RenderEffect* getRenderEffect() override;
    void setClippingActive(const bool active) override;
    bool isClippingActive() const override;

    // The extended library's operations, in their order.
    // Renders what the engine GUI render manager has queued, at once.
    void flushBatches() override;
    // A free-form triangle list (a multiple of 3 vertices) over the destination area; the
    // vertices are copied.
    void appendGeometry(const CEGUI::Rectf& destArea, const CEGUI::Rectf& texArea, const CEGUI::ColourRect& colours,
                        const CEGUI::Vertex* vertices, CEGUI::uint count) override;
    void setUIMask(bool on) override;
    bool isUIMask() const override;
    void setMaskTexture(CEGUI::Texture* mask) override;
    CEGUI::Vector2f localToScreen(const CEGUI::Vector2f& point) const override;
    // True, with the point in [0, w] x [0, h] of the local size, when the screen point lies on
    // the buffer's projected local rectangle; the output is untouched otherwise.
    bool screenToLocal(CEGUI::Vector2f& local, const CEGUI::Vector2f& screen) override;
    void setLocalSize(float width, float height) override;
    void setClipPolygon(const std::vector<CEGUI::Vector2f>& points) override;
    void setEffectClipped(bool clipped) override;
    // Whether a drawn pixel of at least that alpha lies under the screen point; reads the
    // textures back from the driver.
    bool hitTestPixel(const CEGUI::Vector2f& screen, CEGUI::Colour& colour, float alphaThreshold) override;
    void getMaskColour(CEGUI::Colour& colour, const CEGUI::Vector2f& texturePoint) override;
    // 16 floats, row vectors: getModelMatrix's.
    const float* getMatrix() override;
    // The 16 floats, applied after the buffer's own transform.
    void setExtraMatrix(const float* matrix) override;

    // The buffer's whole transform, brought up to date.
    const ZEPH::Matrix4& getModelMatrix();

    // The engine GUI material of the blend settings, with a reference of the caller's.
    ZEPH::Ref<ZEPH::Material> getMaterial() const;

    void setTextMode(bool on) { d_textMode = on; }
    bool isTextMode() const { return d_textMode; }
    const std::vector<QuadRecord>& getQuads() const { return d_quads; }
    const std::vector<Outline>& getClippedOutlines() const { return d_clippedOutlines; }
    const std::vector<VertexArray>& getClippedVertices() const { return d_clippedVertices; }
    const CEGUI::Rectf& getClipBounds() const { return d_clipBounds; }
    const std::vector<CEGUI::Vector2f>& getClipPolygon() const { return d_clipPolygon; }

private:
    void updateBatches();
    void rebuildMatrix() const;
    void updateClipBounds();
    // Converts the record into its clipped piece, or marks it invisible.
    void processQuad(QuadRecord& record);
    // Empties the clipped pieces and converts every quad again.
    void reprocessQuads();
    void freeGeometry();
    void countQuadIntoBatch();

    GUITexture* d_activeTexture = nullptr;
    std::vector<Batch> d_batches;
    std::vector<QuadRecord> d_quads;
    std::vector<VertexArray> d_customVertices;
    std::vector<Outline> d_clippedOutlines;
    std::vector<VertexArray> d_clippedVertices;
    CEGUI::Rectf d_clipRect{0.0f, 0.0f, 0.0f, 0.0f};
    CEGUI::Rectf d_clipBounds{0.0f, 0.0f, 0.0f, 0.0f};
    bool d_clippingActive = true;
    CEGUI::Vector3f d_translation{0.0f, 0.0f, 0.0f};
    CEGUI::Quaternion d_rotation{0.0f, 0.0f, 0.0f, 0.0f};
    CEGUI::Vector3f d_pivot{0.0f, 0.0f, 0.0f};
    CEGUI::RenderEffect* d_effect = nullptr;
    bool d_textMode = false;
    mutable ZEPH::Matrix4 d_matrix;
    ZEPH::Matrix4 d_extraMatrix = ZEPH::Matrix4::IDENTITY;
    mutable bool d_matrixValid = false;
    bool d_uiMask = false;
    std::vector<CEGUI::Vector2f> d_clipPolygon;
    // Mutable: a draw converts again what a change of polygon or a reset left unconverted.
    mutable bool d_geometryProcessed = false;
    bool d_effectUnderClip = false;
    CEGUI::Sizef d_localSize{0.0f, 0.0f};

    // The GUI camera and viewport that screen pixels are measured in: the engine changes both
    // between a window's layout and its draw (a texture target has its own, the engine GUI
    // draws with a camera of its own).
    struct ScreenState
    {
        ZEPH::Matrix4 viewProjection;
        float width = 0.0f;
        float height = 0.0f;

        bool operator==(const ScreenState&) const = default;
    };
    // The clip polygon in the screen pixels of that state: the same points of the GUI plane.
    const std::vector<CEGUI::Vector2f>& clipPolygonOn(const ScreenState& screen) const;
    static ScreenState currentScreen();
    ScreenState d_polygonScreen;
    mutable bool d_mappedValid = false;
    mutable ScreenState d_mappedScreen;
    mutable std::vector<CEGUI::Vector2f> d_mappedPolygon;
    ScreenState d_boundsScreen;

    // The transforms the quads appended since the last reset were converted with, while all of
    // them were (and the clip polygon has not changed since): a draw then keeps their pieces.
    struct ConversionState
    {
        ZEPH::Matrix4 model;
        ZEPH::Matrix4 viewProjection;
        float width = 0.0f;
        float height = 0.0f;

        bool operator==(const ConversionState&) const = default;
    };
    // What a quad converted now would be converted with.
    ConversionState currentConversion() const;
    ConversionState d_appendedWith;
    bool d_appendsAgree = false;
};
}
