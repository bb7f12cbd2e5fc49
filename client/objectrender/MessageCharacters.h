#pragma once

#include "engine/math/Vector3.h"
#include "engine/memory/StlAllocator.h"
#include "engine/memory/String.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ZEPH
{
class Camera;
class GUIFont;
class Texture;
}

namespace QUADRON
{
// One glyph quad of a speech-bubble message, in message units (one line is 0.2 high, y up).
struct MessageCharacterInfo
{
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    // Red in bits 0-7, green 8-15, blue 16-23, alpha 24-31.
    std::uint32_t colour = 0;
    float textureLeft = 0.0f;
    float textureTop = 0.0f;
    float textureRight = 0.0f;
    float textureBottom = 0.0f;
    // Not owned: the font keeps its glyph textures while it lives.
    ZEPH::Texture* texture = nullptr;
};

using MessageCharacterList = std::vector<MessageCharacterInfo, ZEPH::SA<MessageCharacterInfo>>;

// The message's mark-up: "[C=AARRGGBB]" colours the glyphs after it, "[B=1]" and "[B=0]" turn
// the dark outline on and off; brackets are never drawn, other bracketed text is. The text is cut
// into lines of lineLength characters, mark-up counted (0: one line); every line starts black,
// without outline. An unknown font name draws in the default font; nothing is laid out without
// any font.
void buildMessageCharacters(const ZEPH::String& text, MessageCharacterList& out, std::uint32_t lineLength,
                            const ZEPH::String& fontName);
// The same in a given font.
void buildMessageCharacters(const ZEPH::String& text, MessageCharacterList& out, std::uint32_t lineLength,
                            ZEPH::GUIFont& font);

// Draws the list this frame as a white bubble facing the current camera at the anchor; it keeps
// its size out to 8 units and grows beyond. Locked, it only tilts with the camera's pitch.
void renderMessageCharacters(const MessageCharacterList& characters, const ZEPH::Vector3& anchor, float scale,
                             bool lockDirection);
// The same seen by a given camera.
void renderMessageCharacters(const MessageCharacterList& characters, const ZEPH::Vector3& anchor, float scale,
                             bool lockDirection, const ZEPH::Camera& camera);

// UTF-8 to 16-bit units, one a character: each malformed sequence, and each character past
// U+FFFF, becomes U+FFFD.
std::u16string decodeMessageText(const ZEPH::String& text);
}
