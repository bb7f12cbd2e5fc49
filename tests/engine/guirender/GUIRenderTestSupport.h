#pragma once

#include "tests/media/shader/MediaShaderTest.h"

#include "engine/gui/GUISystem.h"
#include "engine/guirender/GUIRenderManager.h"
#include "engine/math/Rect.h"
#include "engine/rendercore/Material.h"
#include "engine/root/Root.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ZEPH
{
class RenderTarget;
class Texture;

// The engine media's GUI programs on a renderer, an engine root for the useNewUI switch, the
// camera and scene managers, a GUI system and the GUI render manager at Size x Size, drawing into
// an RGBA8 target of that size with depth (Size x Size unless the test says otherwise).
class GUIRenderTest : public MediaShaderTest
{
protected:
    static constexpr std::int32_t Size = 32;
    // Outside the GUI render targets' ids.
    static constexpr std::uint32_t TargetId = 600;

    // The side of the square screen and target; Size unless a test needs more room.
    virtual std::int32_t screenSize() const { return Size; }

    void SetUp() override;
    void TearDown() override;

    GUIRenderManager& gui() { return *m_pGui; }
    Ref<Material>& material(std::int32_t type) { return m_pGui->GetMaterial(type); }
    void setNewUI(bool on) { m_pRoot->setNewUI(on); }

    // A texture of RGBA rows from the top (or alpha bytes), with its mip chain when asked; the
    // fixture keeps one reference.
    Texture* texture(std::uint32_t width, std::uint32_t height, const std::vector<std::uint8_t>& bytes,
                     bool alphaOnly = false, bool mipmapped = false);
    // A one-colour 2 x 2 texture.
    Texture* plainTexture(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);

    // The screen-aligned quad over the rectangle, corners in the GUI order, uv over the whole
    // texture; reversed swaps the left and right corners, so the quad is wound the other way.
    void quad(const Rect& area, const ColourRect& colours, Texture* texture0, const Ref<Material>& material,
              Texture* texture1 = nullptr, const ColourRect& brightness = ColourRect(Color(0.0f, 0.0f, 0.0f, 0.0f)),
              bool reversed = false);

    // Begins the fixture's target cleared to the colour.
    RenderTarget* beginTarget(const Color& clear);
    // The target's pixels as RGB rows from the top.
    std::vector<std::uint8_t> readTarget();
    bool logged(const std::string& text);

    Root* m_pRoot = nullptr;
    GUISystem* m_pSystem = nullptr;
    GUIRenderManager* m_pGui = nullptr;
    std::vector<Texture*> m_textures;
};
}
