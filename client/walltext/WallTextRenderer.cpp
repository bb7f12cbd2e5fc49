#include "client/walltext/WallTextRenderer.h"

#include "client/objectrender/BillboardQuads.h"
#include "client/objectrender/ObjectRenderManager.h"
#include "client/textureatlas/TextureAtlasRegister.h"
#include "engine/gui/GUIString.h"
#include "engine/guifont/GUIFontManager.h"
#include "engine/log/Log.h"
#include "engine/scene/Camera.h"

#include <algorithm>
#include <cmath>

namespace QUADRON
{
namespace
{
// The game settings' person view that looks at the player from the front.
constexpr std::int32_t FrontPersonView = 2;
// Below this distance the camera stands on the anchor and only the height difference counts.
constexpr float SameSpot = 1e-8f;

ZEPH::GUIFont* managerFont(const ZEPH::String& name)
{
    ZEPH::GUIFontManager* fonts = ZEPH::GUIFontManager::Instance();
    return fonts != nullptr ? fonts->GetFont(ZEPH::GUIString(name.c_str())) : nullptr;
}

}

WallTextRenderer::WallTextRenderer()
    : m_findFont(&managerFont)
    , m_findPicture(&WallTextRenderer::findPicture)
{
}

ZEPH::Texture* WallTextRenderer::findPicture(const ZEPH::String& name)
{
    TextureAtlasRegister* atlases = TextureAtlasRegister::Instance();
    if (atlases == nullptr)
        return nullptr;
    if (ZEPH::Texture* texture = atlases->findOrAddSingleFileTexture(name))
        return texture;
    return HeadTextRenderer::findAtlasPicture(name);
}

void WallTextRenderer::addWallText(const ZEPH::String& text, const ZEPH::Vector3& position, float pitch, float yaw,
                                   bool scaleWithDistance, std::int32_t duration, float scale,
                                   const ZEPH::String& fontName, float yOffset, LUA_REGISTER::NativeCharge charge)
{
    ZEPH::GUIFont* font = m_findFont ? m_findFont(fontName) : nullptr;
    if (font == nullptr)
    {
        ZEPH_LOG_ERROR("addWallText: no font %s to lay the text out in", fontName.c_str());
        return;
    }
    WallText& added = m_texts.emplace_back();
    // A picture still loading is left out while drawing, so the layout's answer is not needed.
    HeadTextRenderer::layoutMarkup(text, *font, PixelSize, m_findPicture, added.characters, yOffset);
    added.position = position;
    added.pitch = pitch;
    added.yaw = yaw;
    added.scaleWithDistance = scaleWithDistance;
    added.scale = scale;
    added.duration = duration;
    added.charge = charge.split(heldBytes(added));
}

std::size_t WallTextRenderer::heldBytes(const WallText& text)
{
    return sizeof(WallText) + text.characters.size() * sizeof(CharacterInfo);
}

std::size_t WallTextRenderer::mostHeldBytes(const ZEPH::String& text)
{
    constexpr std::size_t QuadsPerByte = 9;
    return sizeof(WallText) + text.size() * QuadsPerByte * sizeof(CharacterInfo);
}

void WallTextRenderer::drawText(const ZEPH::String& text, const ZEPH::String& font, const ZEPH::Vector3& position)
{
    // One millisecond reaches 0 in the next frame, which draws it a last time.
    addWallText(text, position, 0.0f, 0.0f, false, 1, 1.0f, font, 0.0f);
}

void WallTextRenderer::render(std::int32_t frameMs)
{
    render(frameMs, ZEPH::Camera::getActiveCamera(), HeadTextRenderer::personView());
}

void WallTextRenderer::render(std::int32_t frameMs, const ZEPH::Camera* camera, std::int32_t personView)
{
    std::erase_if(m_texts, [](const WallText& text) { return text.duration == 0; });
    for (WallText& text : m_texts)
    {
        if (text.duration > 0)
            text.duration = std::int32_t(std::max<std::int64_t>(0, std::int64_t(text.duration) - frameMs));
        if (camera != nullptr)
            renderText(text, *camera, personView);
    }
}

void WallTextRenderer::renderText(const WallText& text, const ZEPH::Camera& camera, std::int32_t personView)
{
    ObjectRenderManager* manager = ObjectRenderManager::Instance();
    if (text.characters.empty() || manager == nullptr)
        return;
    const ZEPH::Vector3 d = text.position - camera.getPosition();
    const float distance = d.length();
    const float steepness = distance > SameSpot ? std::fabs(d.y) / distance : d.y;
    if (steepness > BillboardQuads::SteepLimit)
        return;
    ZEPH::Matrix4 matrix =
        BillboardQuads::turnedMatrix(text.position, text.yaw, text.pitch, personView == FrontPersonView);
    if (text.scaleWithDistance)
        HeadTextRenderer::growWithDistance(matrix, distance, text.scale);
    HeadTextRenderer::drawCharacters(text.characters, matrix, *manager);
}
}
