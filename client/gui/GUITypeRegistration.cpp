#include "client/gui/GUITypeRegistration.h"

#include "client/gui/ActorWindow.h"
#include "client/gui/EffectWindow.h"
#include "client/gui/GUIFullFreeTypeFont.h"
#include "client/gui/NineGridImage.h"
#include "client/gui/ScrollableView.h"

#include <CEGUI/FontManager.h>
#include <CEGUI/ImageManager.h>
#include <CEGUI/TplWindowFactory.h>
#include <CEGUI/WindowFactoryManager.h>
#include <CEGUI/widgets/CustomSlider.h>

namespace GUI
{
namespace
{
// Made at program start, before the GUI manager turns the library's UTF-8 switch on: one code
// point a byte, which these ASCII names are either way.
const CEGUI::String kNineGridImageType(NineGridImage::TypeName);
const CEGUI::String kFreeTypeFontType("FreeType");

// The library's own registration: logs "Created WindowFactory for '...' windows.", and on a
// refused add "Deleted WindowFactory ..." before the exception goes on.
template <typename W>
void addWindowType()
{
    CEGUI::WindowFactoryManager::addFactory<CEGUI::TplWindowFactory<W>>();
}
}

void registerClientTypes()
{
    CEGUI::ImageManager::getSingleton().addImageType<NineGridImage>(kNineGridImageType);
    CEGUI::FontManager::getSingleton().addFontType<CEGUI::FullFreeTypeFont>(kFreeTypeFontType);
    addWindowType<CEGUI::ActorWindow>();
    addWindowType<CEGUI::ScrollableView>();
    addWindowType<CEGUI::EffectWindow>();
    addWindowType<CEGUI::CustomSlider>();
}
}
