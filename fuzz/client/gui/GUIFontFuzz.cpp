// A font file of a game through the client's FreeType font: the face opened from the bytes, a
// few glyphs rasterised in their plain, stroked and emboldened variants, drawn and measured.
// Input: byte 0 the point size (1 to 64), byte 1 the switches (bit 0 antialiasing, bit 1 a
// border of 1.5 pixels, bits 2 and 3 the bold weight), the rest the font file. Any bytes give
// glyphs or the library's exception.
#include "client/gui/GUIFullFreeTypeFont.h"
#include "fuzz/support/CeguiInputSystem.h"

#include <CEGUI/Exceptions.h>
#include <CEGUI/GeometryBuffer.h>
#include <CEGUI/System.h>
#include <CEGUI/XMLAttributes.h>
#include <CEGUI/XMLParserModules/Expat/XMLParser.h>

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    CeguiInputSystem::InputProvider& provider = CeguiInputSystem::start<CEGUI::ExpatParser>();
    provider.m_input.assign(reinterpret_cast<const char*>(data + 2), size - 2);
    CEGUI::XMLAttributes attributes;
    attributes.add("name", "Fuzzed");
    attributes.add("filename", "fuzzed.ttf");
    attributes.add("nativeHorzRes", "800");
    attributes.add("nativeVertRes", "600");
    attributes.add("size", std::to_string(1 + data[0] % 64).c_str());
    attributes.add("antiAlias", (data[1] & 1) != 0 ? "true" : "false");
    try
    {
        CEGUI::FullFreeTypeFont font(attributes);
        CEGUI::GeometryBuffer& buffer = CEGUI::System::getSingleton().getRenderer()->createGeometryBuffer();
        const CEGUI::ColourRect colours(CEGUI::Colour(1.0f, 1.0f, 1.0f, 1.0f));
        const CEGUI::String text("Ag\t\xe9 1");
        font.drawText(buffer, text, CEGUI::Vector2f(0.0f, 0.0f), nullptr, colours, 0.0f, 1.0f, 1.0f,
                      (data[1] & 2) != 0, colours, 1.5f, (data[1] >> 2) & 3);
        font.getTextExtent(text, nullptr, 1.0f, (data[1] >> 2) & 3);
        CEGUI::System::getSingleton().getRenderer()->destroyGeometryBuffer(buffer);
    }
    catch (const CEGUI::Exception&)
    {
    }
    return 0;
}
