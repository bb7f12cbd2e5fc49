// A game's "FontSetting.json" as the GUI system loads it after the map package arrived: the
// configuration is read through the file resource manager and its fonts are asked of the font
// manager. Without a stream thread every FreeType font waits for its file, so no font bytes are
// read: any answer is fine, a crash is not, and a second load of the same bytes adds no font.
#include "engine/guifont/GUIFontManager.h"
#include "engine/guifont/GUIGlyphAtlas.h"
#include "engine/guiimage/GUIImagesetManager.h"
#include "engine/guisystem/GUISystemOperations.h"
#include "fuzz/support/FuzzResourceFolder.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static ZEPH::GUISystem* const system = [] {
        FuzzResourceFolder::get();
        ZEPH::Singleton<ZEPH::GUIImagesetManager>::create();
        ZEPH::Singleton<ZEPH::GUIGlyphAtlas>::create();
        ZEPH::Singleton<ZEPH::GUIFontManager>::create();
        ZEPH::GUISystem* made = ZEPH::Singleton<ZEPH::GUISystem>::create();
        made->setCurrentLanguage("zh_CN");
        return made;
    }();
    ZEPH::GUIFontManager* fonts = ZEPH::GUIFontManager::Instance();
    fonts->DestroyAllFont();
    FuzzInputFolder::get().write("FontSetting.json", data, size);
    system->LoadGUIResource("FontSetting.json");
    const std::size_t made = fonts->GetFonts().size();
    system->LoadGUIResource("FontSetting.json");
    if (fonts->GetFonts().size() != made)
        __builtin_trap();
    return 0;
}
