// A script's speech-bubble message and head text, as their layouts read the mark-up; the first
// byte chooses the message's line length.
#include "client/objectrender/HeadTextRenderer.h"
#include "client/objectrender/MessageCharacters.h"
#include "tests/client/objectrender/WorldTextFixtureFont.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

// Gives one text to both the speech-bubble layout and the head-text layout, then walks the
// positions each produced. A NaN or infinite x or y ends the run with 1, otherwise it returns 0.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The check keeps data[0] readable and size - 1 from wrapping; a single byte still goes on, as
    // an empty text.
    if (size == 0)
        return 0;
    static WorldTextFixtureFont font;
    const ZEPH::String text(reinterpret_cast<const char*>(data) + 1, size - 1);
    QUADRON::MessageCharacterList message;
    // The length stays within 0 to 23: a byte of 50 gives 2.
    QUADRON::buildMessageCharacters(text, message, data[0] % 24, font);
    QUADRON::CharacterInfoList headText;
    ZEPH::String pendingText;
    ZEPH::String pendingFont;
    QUADRON::HeadTextRenderer::renderHeadText(text, pendingText, pendingFont, headText, ZEPH::String("HT24"), 0.0f,
                                              font, {});
    for (const QUADRON::MessageCharacterInfo& record : message)
        if (!std::isfinite(record.x) || !std::isfinite(record.y))
            return 1;
    for (const QUADRON::CharacterInfo& quad : headText)
        if (!std::isfinite(quad.x) || !std::isfinite(quad.y))
            return 1;
    return 0;
}
