/*
 * Loads layouts, schemes and fonts into the library and answers questions about fonts, window
 * properties and resource folders. Methods that need the library first ask hasLibrarySystem and
 * otherwise return null, false or an empty text, because the library's singletons exist only with
 * it. Loading a layout also records its path in m_loadingLayoutPath, which holds just for the
 * length of that load. Font questions go through lookUpFont, which may load the font in order to
 * answer.
 */
#include "client/gui/GUIManager.h"

#include "client/gui/GUIFullFreeTypeFont.h"

#include "client/gui/CeguiExt.h"

#include "engine/log/Log.h"
#include "logic/scriptlib/misc/ScriptFilePath.h"

#include <CEGUI/DataContainer.h>
#include <CEGUI/DefaultResourceProvider.h>
#include <CEGUI/Exceptions.h>
#include <CEGUI/Font.h>
#include <CEGUI/FontGlyph.h>
#include <CEGUI/FontManager.h>
#include <CEGUI/GUIContext.h>
#include <CEGUI/Image.h>
#include <CEGUI/SchemeManager.h>
#include <CEGUI/System.h>
#include <CEGUI/Window.h>
#include <CEGUI/WindowManager.h>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace GUI
{
namespace
{
// Font defaults of both font-making calls.
constexpr CEGUI::AutoScaledMode kFontScaling = CEGUI::ASM_Disabled;
// With scaling disabled, glyph sizes do not follow the display, so this resolution does not change
// them.
const CEGUI::Sizef kFontNativeResolution(640.0f, 480.0f);

ResourceProviderExt* providerExt()
{
    // Null when the system uses another kind of provider, so callers test it. The system must
    // exist before this is called.
    return dynamic_cast<ResourceProviderExt*>(CEGUI::System::getSingleton().getResourceProvider());
}

// The font of that name: the defined one, else "<name>.font" from the fonts' default group.
CEGUI::Font& lookUpFont(const ZEPH::String& name)
{
    // Asking for an undefined "Title" loads "Title.font" and leaves it defined, so the next call
    // finds it. A font that can't be loaded raises the library's exception, since a reference
    // can't be null.
    CEGUI::FontManager& fonts = CEGUI::FontManager::getSingleton();
    const CEGUI::String libraryName = toCegui(name);
    if (fonts.isDefined(libraryName))
        return fonts.get(libraryName);
    return fonts.createFromFile(libraryName + ".font");
}

// The client's font knows its family; another font's is read from its file by FreeType ("" for
// a file FreeType does not open).
ZEPH::String familyNameOf(const CEGUI::Font& font)
{
    if (const auto* full = dynamic_cast<const CEGUI::FullFreeTypeFont*>(&font))
        return fromCegui(full->getFamilyName());
    CEGUI::ResourceProvider* provider = CEGUI::System::getSingleton().getResourceProvider();
    CEGUI::RawDataContainer bytes;
    // FreeType reads from this buffer without copying it, so the bytes must stay loaded until the
    // face is done with.
    provider->loadRawDataContainer(font.getFileName(), bytes, CEGUI::Font::getDefaultResourceGroup());
    ZEPH::String family;
    FT_Library library = nullptr;
    // FreeType answers 0 for success; after any failure the family stays empty and the bytes are
    // still unloaded below.
    if (FT_Init_FreeType(&library) == 0)
    {
        FT_Face face = nullptr;
        if (FT_New_Memory_Face(library, bytes.getDataPtr(), FT_Long(bytes.getSize()), 0, &face) == 0)
        {
            // A face may have no family name, and a null must not be assigned to the string.
            if (face->family_name != nullptr)
                family = face->family_name;
            // The face belongs to the library and so goes before it.
            FT_Done_Face(face);
        }
        FT_Done_FreeType(library);
    }
    provider->unloadRawDataContainer(bytes);
    return family;
}
}

// Answers null for any failure, as exceptions end here. Without the extended provider the recorded
// path is group and file simply joined: "ui/" and "main.layout" give "ui/main.layout".
CEGUI::Window* GUIManager::loadLayoutFile(const ZEPH::String& file, const ZEPH::String& group)
{
    if (!hasLibrarySystem())
        return nullptr;
    CEGUI::Window* window = nullptr;
    CEGUI_TRY
    {
        const CEGUI::String libraryFile = toCegui(file), libraryGroup = toCegui(group);
        if (ResourceProviderExt* provider = providerExt())
            m_loadingLayoutPath = fromCegui(provider->getFinalFilename(libraryFile, libraryGroup));
        else
            m_loadingLayoutPath = group + file;
        window = CEGUI::WindowManager::getSingleton().loadLayoutFromFile(libraryFile, libraryGroup);
    }
    CEGUI_CATCH(...)
    {
        window = nullptr;
    }
    // Reached after success and failure alike, so no path is left over from a load that has ended.
    m_loadingLayoutPath.clear();
    return window;
}

// False can also mean that the provider is not the extended one, which alone can be asked.
bool GUIManager::findLayoutFile(const ZEPH::String& file, const ZEPH::String& group) const
{
    if (!hasLibrarySystem() || file.empty())
        return false;
    // Stays false unless the provider sets it.
    bool found = false;
    if (ResourceProviderExt* provider = providerExt())
        provider->doesFileExist(toCegui(file), found, toCegui(group));
    return found;
}

bool GUIManager::loadSchemeFile(const ZEPH::String& file, const ZEPH::String& group)
{
    if (!hasLibrarySystem())
        return false;
    // A scheme already defined under the same name is kept and returned instead of raising an
    // exception.
    CEGUI::SchemeManager::getSingleton().createFromFile(toCegui(file), toCegui(group), CEGUI::XREA_RETURN);
    return true;
}

// True means that a font of that name exists, not that it has these settings: if "Body" is defined
// at size 12, asking for size 20 answers true and leaves it at 12.
bool GUIManager::createFreeTypeFont(const ZEPH::String& name, float size, bool antiAliased, const ZEPH::String& file)
{
    if (!hasLibrarySystem())
        return false;
    CEGUI_TRY
    {
        CEGUI::FontManager::getSingleton().createFreeTypeFont(toCegui(name), size, antiAliased, toCegui(file), "",
                                                              kFontScaling, kFontNativeResolution, CEGUI::XREA_RETURN);
        return true;
    }
    CEGUI_CATCH(...)
    {
        // Whatever stopped the font, such as a file that is not there, ends as a plain false for
        // the caller.
        return false;
    }
}

// Follows the same rule as createFreeTypeFont: a font already defined under the name stays and
// counts as success.
bool GUIManager::createPixelmapFont(const ZEPH::String& name, const ZEPH::String& file)
{
    if (!hasLibrarySystem())
        return false;
    CEGUI_TRY
    {
        CEGUI::FontManager::getSingleton().createPixmapFont(toCegui(name), toCegui(file), "", kFontScaling,
                                                            kFontNativeResolution, CEGUI::XREA_RETURN);
        return true;
    }
    CEGUI_CATCH(...)
    {
        return false;
    }
}

ZEPH::String GUIManager::getFontFamilyName(const ZEPH::String& name) const
{
    // A game without the library has no font manager to ask.
    if (!hasLibrarySystem())
        return ZEPH::String();
    return familyNameOf(lookUpFont(name));
}

// Takes a font's name, as lookUpFont does, and judges the font by its glyph for '0'. An image of 0
// by 0 is not valid; one of 8 by 0 is, as a single side is enough.
bool GUIManager::isValidFontFamilyName(const ZEPH::String& name) const
{
    if (!hasLibrarySystem())
        return false;
    // Either the glyph or its image can be missing, and both end as not valid.
    const CEGUI::FontGlyph* zero = lookUpFont(name).getGlyphData('0');
    const CEGUI::Image* image = zero != nullptr ? zero->getImage() : nullptr;
    if (image == nullptr)
        return false;
    const CEGUI::Sizef& size = image->getRenderedSize();
    return size.d_width != 0.0f || size.d_height != 0.0f;
}

// Gives each property's value as text, sorted by name. Needs no library check, because a null
// window is the only case turned away.
std::map<ZEPH::String, ZEPH::String> GUIManager::getWindowProperties(const CEGUI::Window* window) const
{
    std::map<ZEPH::String, ZEPH::String> properties;
    if (window == nullptr)
        return properties;
    for (CEGUI::PropertySet::PropertyIterator it = window->getPropertyIterator(); !it.isAtEnd(); ++it)
        properties[fromCegui(it.getCurrentKey())] = fromCegui(window->getProperty(it.getCurrentKey()));
    return properties;
}

void GUIManager::setResGroupDir(const ZEPH::String& group, const ZEPH::String& directory)
{
    if (!hasLibrarySystem())
        return;
    // A game's script must not make every later load of the library read anywhere the user can:
    // the folders scripts may reach, as the misc library's file functions allow them.
    std::string systemPath;
    if (!QUADRON::ScriptFilePath::confine(directory, "GUIManager::setResGroupDir", systemPath))
        return;
    // Only the library's default kind of provider has group folders; with another kind nothing
    // changes.
    if (CEGUI::DefaultResourceProvider* provider = defaultResourceProvider())
        provider->setResourceGroupDirectory(toCegui(group), toCegui(directory));
}

// An empty answer does not tell a missing library from a provider without group folders.
ZEPH::String GUIManager::getResGroupDir(const ZEPH::String& group) const
{
    if (!hasLibrarySystem())
        return ZEPH::String();
    CEGUI::DefaultResourceProvider* provider = defaultResourceProvider();
    return provider != nullptr ? fromCegui(provider->getResourceGroupDirectory(toCegui(group))) : ZEPH::String();
}

// Can be null while the library runs, when no root has been set. createSceneWindow uses it to
// refuse the screen's own root.
CEGUI::Window* GUIManager::getRootWindow() const
{
    if (!hasLibrarySystem())
        return nullptr;
    return CEGUI::System::getSingleton().getDefaultGUIContext().getRootWindow();
}
}
