// A script's wall text, as its layout reads the mark-up with pictures: every tag, cut off or
// whole, gives finite quads and never reads past its line.
#include "client/walltext/WallTextRenderer.h"
#include "engine/texture/Texture.h"
#include "tests/client/objectrender/WorldTextFixtureFont.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace
{
class FuzzPicture : public ZEPH::Texture
{
public:
    FuzzPicture() : ZEPH::Texture("picture.png", LT_MANUAL) { setSize(24, 40, 1); }
    bool load() override { return false; }
};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static WorldTextFixtureFont font;
    static FuzzPicture picture;
    static QUADRON::WallTextRenderer* texts = [] {
        auto* renderer = new QUADRON::WallTextRenderer();
        renderer->setFontFinder([](const ZEPH::String&) -> ZEPH::GUIFont* { return &font; });
        renderer->setPictureFinder([](const ZEPH::String& name) -> ZEPH::Texture* {
            return name.empty() ? nullptr : &picture;
        });
        return renderer;
    }();
    texts->addWallText(ZEPH::String(reinterpret_cast<const char*>(data), size), ZEPH::Vector3(), 0.0f, 0.0f, false,
                       0, 1.0f, ZEPH::String("HT24"), 0.0f);
    int result = 0;
    for (const QUADRON::CharacterInfo& quad : texts->getTexts().back().characters)
        if (!std::isfinite(quad.x) || !std::isfinite(quad.y))
            result = 1;
    texts->render(0, nullptr, 0);
    return result;
}
