#pragma once

#include "engine/tess/TessObject.h"

namespace ZEPH
{
class Texture;

// A fan of coloured vertices around the first (the glow around the sun); the shared fan
// indices cover 128 triangles, so it takes at most 130 vertices.
class TessObject_Glow : public TessObject
{
public:
    static constexpr std::uint16_t VertexSize = 16;
    static constexpr std::int32_t MaxVertices = 130;

    TessObject_Glow(TessManager* owner, const String& name);

    void writeQuad(const Vector3&, const Vector3&, const Vector3&, const Vector3&) override {}
    // Draws the fan, then starts the count again.
    void endPolygon() override;
    void initMaterial() override;
    std::uint16_t getVertexSize() override { return m_nVertexSize = VertexSize; }

    // Four colour bytes in memory order (red first); false past the fan's last vertex or
    // before beginPolygon.
    bool addVertex(float x, float y, float z, std::uint32_t colour);
    std::int32_t getVertexCount() const { return m_nVertexCount; }

private:
    std::int32_t m_nVertexCount = 0;
};

// Textured quads blended additively: the sun and moon discs. The poison circle shares its
// texture handling.
class TessObject_Sun : public TessObject
{
public:
    static constexpr std::uint16_t VertexSize = 20;

    TessObject_Sun(TessManager* owner, const String& name);
    ~TessObject_Sun() override;

    void setQuadUVs(const Vector2& a, const Vector2& b, const Vector2& c, const Vector2& d) override;
    void endPolygon() override;
    void initMaterial() override;
    std::uint16_t getVertexSize() override { return m_nVertexSize = VertexSize; }

    // The texture manager's texture of that name on unit 0, point sampled.
    void setTexture(const String& name);
    Texture* getTexture() const { return m_pTexture; }

protected:
    // The material and its parameters for this kind's program.
    void initTexturedMaterial(const char* materialName);

    Texture* m_pTexture = nullptr;
};

// The texture of that name from the texture manager, loaded now; null when there is none. The
// caller owns the reference.
Texture* loadTessObjectTexture(const String& name);
}
