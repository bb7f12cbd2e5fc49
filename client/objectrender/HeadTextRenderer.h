#pragma once

#include "engine/math/Color.h"
#include "engine/math/Matrix4.h"
#include "engine/math/Vector3.h"
#include "engine/memory/StlAllocator.h"
#include "engine/memory/String.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace ZEPH
{
class Camera;
class GUIFont;
class Texture;
}

namespace QUADRON
{
class ObjectRenderManager;

// One quad of laid-out head text, in the text's own flat frame (x right, y up, world units).
struct CharacterInfo
{
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    // [0] top-left, [1] top-right, [2] bottom-left, [3] bottom-right.
    ZEPH::Color colors[4];
    // The same packed red lowest, as drawing writes them each frame; set by the layout.
    std::uint32_t packedColors[4] = {};
    // u0, v0, u1, v1; v0 is the top edge's.
    float uv[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    // Not owned: the glyph atlas page, or the picture's texture.
    ZEPH::Texture* texture = nullptr;
    bool isImage = false;
};

using CharacterInfoList = std::vector<CharacterInfo, ZEPH::SA<CharacterInfo>>;

// Head texts above entities and dropped items: laid out once from their mark-up, drawn each
// frame as a billboard. Main thread.
//
// Mark-up, each tag inside one line: "[C=AARRGGBB]" colours what follows (exactly eight digits),
// "[B=n]" a dark outline, "[W=n]" a weight of n thousandths, "[P=name]" an inline picture of a
// texture atlas ("debug.png" for an unknown name); a '[' is a tag only when '=' is two
// characters on. The GUI's gradient notation colours each character of its span.
class HeadTextRenderer
{
public:
    // The named texture of the atlases; its texture need not be loaded.
    using PictureFinder = std::function<ZEPH::Texture*(const ZEPH::String& name)>;

    // Lays the text out into out (replacing it) in the named font (else the default one), lines
    // at line feeds. While a picture of it fails to load, the text and font are kept in the
    // pending pair, which the owner lays out again each tick; otherwise both are emptied. The
    // pending strings may be the text and font themselves.
    static void renderHeadText(const ZEPH::String& text, ZEPH::String& pendingText, ZEPH::String& pendingFont,
                               CharacterInfoList& out, const ZEPH::String& fontName, float yOffset);
    // The same in a given font with pictures from the finder.
    static void renderHeadText(const ZEPH::String& text, ZEPH::String& pendingText, ZEPH::String& pendingFont,
                               CharacterInfoList& out, const ZEPH::String& fontName, float yOffset,
                               ZEPH::GUIFont& font, const PictureFinder& findPicture);
    // The mark-up laid out into out (replacing it) with glyph pixels times scale, lines at line
    // feeds, the block standing on y = 0; false when a picture did not load. Wall texts share it.
    static bool layoutMarkup(const ZEPH::String& text, ZEPH::GUIFont& font, float scale,
                             const PictureFinder& findPicture, CharacterInfoList& out, float yOffset);
    // The atlas register's texture of the name, else that of "debug.png", registered as an atlas
    // of its own the first time; null without a register.
    static ZEPH::Texture* findAtlasPicture(const ZEPH::String& name);

    // Draws the list this frame at the position, facing the current camera, unless the global
    // property "DisableRenderHeadText" is set; scaled with distance, it grows past 8 units
    // from baseScale and rises with distance.
    static void drawHeadText(const CharacterInfoList& glyphs, const ZEPH::Vector3& position, bool scaleWithDistance,
                             float baseScale);
    // The same seen by a given camera in the given person view.
    static void drawHeadText(const CharacterInfoList& glyphs, const ZEPH::Vector3& position, bool scaleWithDistance,
                             float baseScale, const ZEPH::Camera& camera, std::int32_t personView);

    // A text scaled with distance: its axes by BillboardQuads::distanceScale, raised by 0.02 a unit.
    static void growWithDistance(ZEPH::Matrix4& matrix, float distance, float baseScale);
    // The quads of a laid-out list in the plane of the matrix (its X and Y axes, PlaneOffset
    // along Z); a picture still loading is left out, and a quad without room is dropped.
    static void drawCharacters(const CharacterInfoList& glyphs, const ZEPH::Matrix4& matrix,
                               ObjectRenderManager& manager);

    // The person view of the game settings, installed by the client world; 0 without it.
    static void setPersonViewSource(std::function<std::int32_t()> source);
    static std::int32_t personView();
};
}
