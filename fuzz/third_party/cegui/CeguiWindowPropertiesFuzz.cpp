#include "fuzz/support/QuietGuiLogger.h"

#include <CEGUI/Exceptions.h>
#include <CEGUI/ImageCodec.h>
#include <CEGUI/RendererModules/Null/Renderer.h>
#include <CEGUI/System.h>
#include <CEGUI/Window.h>
#include <CEGUI/WindowManager.h>
#include <CEGUI/XMLParserModules/Expat/XMLParser.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{
class NoPictures : public CEGUI::ImageCodec
{
public:
    NoPictures() : CEGUI::ImageCodec("no pictures") {}
    CEGUI::Texture* load(const CEGUI::RawDataContainer&, CEGUI::Texture*) override { return nullptr; }
};

// One system for the whole run; no font is defined, and none can be loaded from the folder the
// run starts in under the names a fuzzer makes up ending in ".font".
CEGUI::Window& parentWindow()
{
    static QuietGuiLogger logger;
    static CEGUI::ExpatParser parser;
    static NoPictures codec;
    static CEGUI::Window* parent = [] {
        CEGUI::Exception::setStdErrEnabled(false);
        CEGUI::System::create(CEGUI::NullRenderer::create(), nullptr, &parser, &codec);
        CEGUI::Window* made = CEGUI::WindowManager::getSingleton().createWindow("DefaultWindow", "parent");
        for (int i = 0; i < 3; ++i)
            made->addChild(CEGUI::WindowManager::getSingleton().createWindow("DefaultWindow"));
        return made;
    }();
    return *parent;
}

const char* const kProperties[] = {
    "SoundTriggerRange", "Volume", "SoundFile", "level", "SiblingOrder", "BorderColor", "BorderWidth",
    "TextScale", "TextBoldWeight", "AutoTextScale", "MinAutoTextScale", "TextWordBreak",
    "enable_text_offset", "TextOffset", "TouchThrough", "Level", "FontSize", "FontStyle",
    "WindowTouchThroughMode", "WindowTouchThroughAlpha", "PivotX", "SizeConstraint", "Font",
    "MousePassThroughEnabled"};
}

// The first byte picks a property (or, past the table, the font selection by name), the rest is
// its text. Nothing throws, the clamped values stay in range, no font is taken, and the window
// stays among its siblings.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    CEGUI::Window& parent = parentWindow();
    CEGUI::Window* window = parent.getChildAtIdx(data[0] % parent.getChildCount());
    const CEGUI::String value(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    const std::size_t pick = data[0] % (sizeof(kProperties) / sizeof(kProperties[0]) + 1);
    try
    {
        if (pick < sizeof(kProperties) / sizeof(kProperties[0]))
            window->setProperty(kProperties[pick], value);
        else
            window->setFont(value);
    }
    catch (...)
    {
        std::abort();
    }
    const int order = window->getSiblingOrder();
    if (window->getVolume() < 0 || window->getVolume() > 1 || window->getWindowTouchThroughAlpha() < 0 ||
        window->getWindowTouchThroughAlpha() > 1 || window->getFontSize() != 8 ||
        window->getFontStyle() != "DroidSans" || order < 1 || order > static_cast<int>(parent.getChildCount()))
        std::abort();
    return 0;
}
