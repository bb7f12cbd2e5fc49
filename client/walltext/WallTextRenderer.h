#pragma once

#include "client/blockrender/LifecycleJournal.h"
#include "client/objectrender/HeadTextRenderer.h"
#include "engine/math/Vector3.h"
#include "engine/memory/StlAllocator.h"
#include "engine/memory/String.h"
#include "engine/script/NativeCharge.h"
#include "engine/util/Singleton.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace ZEPH
{
class Camera;
class GUIFont;
}

namespace QUADRON
{
// One text a script stood in the world: its quads in its own plane (x right, y up, world units,
// the block standing on y = 0 and centred on x = 0) and how it is placed.
struct WallText
{
    CharacterInfoList characters;
    // The bottom centre of the block.
    ZEPH::Vector3 position;
    // Degrees.
    float pitch = 0.0f;
    float yaw = 0.0f;
    bool scaleWithDistance = false;
    float scale = 1.0f;
    // Milliseconds left: 0 is removed by the next frame, a negative value stays.
    std::int32_t duration = 0;
    // A script's text is charged to its state while it stands; the program's carry none.
    LUA_REGISTER::NativeCharge charge;
};

// Texts with mark-up that scripts place in the world at a fixed orientation for a while: laid out
// once when added, drawn every frame into the object render manager's font and picture
// renderables. The mark-up is the head texts' (HeadTextRenderer), in glyph pixels of 0.008 units.
// Main thread.
class WallTextRenderer : public ZEPH::Singleton<WallTextRenderer>
{
public:
    using Texts = std::vector<WallText, ZEPH::SA<WallText>>;
    // The font of a name; null when there is none to lay out in.
    using FontFinder = std::function<ZEPH::GUIFont*(const ZEPH::String& name)>;

    static constexpr float PixelSize = 0.008f;

    // Fonts from the engine GUI's font manager, pictures from the texture atlas register.
    WallTextRenderer();

    // Lays the text out in the named font (else the default one) and files it; a text without a
    // font to lay out in is refused with an error. A script's text comes with a charge of at
    // least mostHeldBytes: the filed text keeps heldBytes of it.
    void addWallText(const ZEPH::String& text, const ZEPH::Vector3& position, float pitch, float yaw,
                     bool scaleWithDistance, std::int32_t duration, float scale, const ZEPH::String& fontName,
                     float yOffset, LUA_REGISTER::NativeCharge charge = {});
    // What a filed text holds: its record and its quads.
    static std::size_t heldBytes(const WallText& text);
    // The most a text of that mark-up can hold once laid out, known before the layout: every
    // byte a glyph with its outline's and its weight's four copies each.
    static std::size_t mostHeldBytes(const ZEPH::String& text);
    // A label shown for the next frame only, upright and facing +z.
    void drawText(const ZEPH::String& text, const ZEPH::String& font, const ZEPH::Vector3& position);

    // The frame: frees the texts whose time ran out, counts the others down by the frame's
    // milliseconds and draws them, seen by the active camera in the game's person view. Without
    // a camera the texts still age.
    void render(std::int32_t frameMs);
    void render(std::int32_t frameMs, const ZEPH::Camera* camera, std::int32_t personView);
    // One text's quads; nothing seen too steeply from above or below.
    static void renderText(const WallText& text, const ZEPH::Camera& camera, std::int32_t personView);

    const Texts& getTexts() const { return m_texts; }
    void setFontFinder(FontFinder finder) { m_findFont = std::move(finder); }
    void setPictureFinder(HeadTextRenderer::PictureFinder finder) { m_findPicture = std::move(finder); }

    // The register's texture of the name, registering the name as an atlas of its own file when
    // it has none; then that of "debug.png"; null without a register.
    static ZEPH::Texture* findPicture(const ZEPH::String& name);

private:
    LifecycleNote m_note{"WallTextRenderer"};
    Texts m_texts;
    FontFinder m_findFont;
    HeadTextRenderer::PictureFinder m_findPicture;
};
}
