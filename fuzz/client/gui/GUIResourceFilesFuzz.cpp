// The GUI files a downloaded game brings (looks, layouts, schemes, imagesets, fonts, animations),
// loaded by name as the client loads them: through its XML parser, its imageset loader and the
// library's handlers of each kind, into a system under the Null renderer. Input: byte 0 picks
// the kind, the rest is the file (and every file it names). Any bytes load, or give the
// library's exception; what was loaded goes before the next input.
#include "client/gui/GUITypeRegistration.h"
#include "client/gui/ImageManagerClient.h"
#include "client/gui/RapidXMLParser.h"
#include "fuzz/support/CeguiInputSystem.h"

#include <CEGUI/AnimationManager.h>
#include <CEGUI/Exceptions.h>
#include <CEGUI/FontManager.h>
#include <CEGUI/ImageManager.h>
#include <CEGUI/SchemeManager.h>
#include <CEGUI/Window.h>
#include <CEGUI/WindowManager.h>
#include <CEGUI/WindowRendererSets/Core/Module.h>
#include <CEGUI/falagard/WidgetLookManager.h>

#include <cstddef>
#include <cstdint>

namespace
{
enum class Kind : std::uint8_t
{
    Looks,
    Layout,
    Scheme,
    Imageset,
    Font,
    Animations,
    Count
};

void load(Kind kind)
{
    switch (kind)
    {
    case Kind::Looks:
        CEGUI::WidgetLookManager::getSingleton().parseLookNFeelSpecificationFromFile("fuzzed.looknfeel");
        break;
    case Kind::Layout:
        if (CEGUI::Window* layout = CEGUI::WindowManager::getSingleton().loadLayoutFromFile("fuzzed.layout"))
            CEGUI::WindowManager::getSingleton().destroyWindow(layout);
        break;
    case Kind::Scheme:
        CEGUI::SchemeManager::getSingleton().createFromFile("fuzzed.scheme");
        break;
    case Kind::Imageset:
        CEGUI::ImageManager::getSingleton().loadImageset("fuzzed.imageset");
        break;
    case Kind::Font:
        CEGUI::FontManager::getSingleton().createFromFile("fuzzed.font");
        break;
    case Kind::Animations:
        CEGUI::AnimationManager::getSingleton().loadAnimationsFromXML("fuzzed.anims");
        break;
    case Kind::Count:
        break;
    }
}

// The client's image, font and window types, its imageset loader and the stock renderers, as
// the client starts the library.
GUI::ImageManagerClient& startClient()
{
    GUI::registerClientTypes();
    getWindowRendererFactoryModule().registerAllFactories();
    return *new GUI::ImageManagerClient(CEGUI::ImageManager::getSingleton());
}

// Schemes take away the renderers they added, the stock ones among them: those come back.
void forgetLoaded()
{
    CEGUI::WindowManager::getSingleton().destroyAllWindows();
    CEGUI::WindowManager::getSingleton().cleanDeadPool();
    CEGUI::AnimationManager::getSingleton().destroyAllAnimations();
    CEGUI::SchemeManager::getSingleton().destroyAll();
    CEGUI::WidgetLookManager::getSingleton().eraseAllWidgetLooks();
    CEGUI::FontManager::getSingleton().destroyAll();
    CEGUI::ImageManager::getSingleton().destroyAll();
    getWindowRendererFactoryModule().registerAllFactories();
}
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    CeguiInputSystem::InputProvider& provider = CeguiInputSystem::start<GUI::RapidXMLParser>();
    static GUI::ImageManagerClient& imagesets = startClient();
    (void)imagesets;
    provider.m_input.assign(reinterpret_cast<const char*>(data + 1), size - 1);
    try
    {
        load(static_cast<Kind>(data[0] % static_cast<std::uint8_t>(Kind::Count)));
    }
    catch (const CEGUI::Exception&)
    {
    }
    forgetLoaded();
    return 0;
}
