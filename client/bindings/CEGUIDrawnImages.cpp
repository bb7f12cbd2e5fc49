#include "client/bindings/CEGUIDrawnImages.h"

#include <CEGUI/FontManager.h>
#include <CEGUI/GUIContext.h>
#include <CEGUI/MouseCursor.h>
#include <CEGUI/PixmapFont.h>
#include <CEGUI/System.h>
#include <CEGUI/WindowManager.h>
#include <CEGUI/falagard/FrameComponent.h>
#include <CEGUI/falagard/ImageryComponent.h>
#include <CEGUI/falagard/ImagerySection.h>
#include <CEGUI/falagard/WidgetLookFeel.h>
#include <CEGUI/falagard/WidgetLookManager.h>
#include <CEGUI/widgets/DragContainer.h>
#include <CEGUI/widgets/FrameWindow.h>
#include <CEGUI/widgets/ListHeaderSegment.h>
#include <CEGUI/widgets/MultiLineEditbox.h>

namespace GameClient
{
namespace
{
using DrawnImages = std::unordered_set<const CEGUI::Image*>;

// Each look keeps the images it names.
void addLookImages(DrawnImages& drawn)
{
    for (const auto& [lookName, look] : CEGUI::WidgetLookManager::getSingleton().getWidgetLookPointerMap())
        for (const auto& [sectionName, section] : look->getImagerySectionMap())
        {
            for (const CEGUI::ImageryComponent* component : section->getImageryComponentPointers())
                drawn.insert(component->getImage());
            for (const CEGUI::FrameComponent* frame : section->getFrameComponentPointers())
                for (int part = 0; part < CEGUI::FIC_FRAME_IMAGE_COUNT; ++part)
                    drawn.insert(frame->getImage(static_cast<CEGUI::FrameImageComponent>(part)));
        }
}

// A cursor draws its current image each frame and goes back to its default one.
void addCursorImages(const CEGUI::GUIContext& context, DrawnImages& drawn)
{
    const CEGUI::MouseCursor& cursor = context.getMouseCursor();
    drawn.insert(cursor.getImage());
    drawn.insert(cursor.getDefaultImage());
}

// The cursors a window gives the context's cursor while the mouse is over it, sizes it or drags
// it, and the brush an editbox draws its selection with.
void addWindowImages(const CEGUI::Window& window, DrawnImages& drawn)
{
    drawn.insert(window.getMouseCursor(false));
    if (const auto* dragged = dynamic_cast<const CEGUI::DragContainer*>(&window))
        drawn.insert(dragged->getDragCursorImage());
    if (const auto* frame = dynamic_cast<const CEGUI::FrameWindow*>(&window))
        for (const CEGUI::Image* sizing : {frame->getNSSizingCursorImage(), frame->getEWSizingCursorImage(),
                                           frame->getNWSESizingCursorImage(), frame->getNESWSizingCursorImage()})
            drawn.insert(sizing);
    if (const auto* segment = dynamic_cast<const CEGUI::ListHeaderSegment*>(&window))
    {
        drawn.insert(segment->getSizingCursorImage());
        drawn.insert(segment->getMovingCursorImage());
    }
    if (const auto* editbox = dynamic_cast<const CEGUI::MultiLineEditbox*>(&window))
        drawn.insert(editbox->getSelectionBrushImage());
}

// A pixmap font's glyphs are images of the manager, drawn with every text in the font; a FreeType
// font's are its own.
void addGlyphImages(DrawnImages& drawn)
{
    for (CEGUI::FontManager::FontIterator i = CEGUI::FontManager::getSingleton().getIterator(); !i.isAtEnd(); ++i)
        if (const auto* pixmap = dynamic_cast<const CEGUI::PixmapFont*>(i.getCurrentValue()))
            pixmap->forEachGlyphImage([&drawn](const CEGUI::Image* image) { drawn.insert(image); });
}
}

std::unordered_set<const CEGUI::Image*> imagesDrawnWithoutUse()
{
    DrawnImages drawn;
    addLookImages(drawn);
    addGlyphImages(drawn);
    addCursorImages(CEGUI::System::getSingleton().getDefaultGUIContext(), drawn);
    for (CEGUI::WindowManager::WindowIterator i = CEGUI::WindowManager::getSingleton().getIterator(); !i.isAtEnd(); ++i)
    {
        const CEGUI::Window& window = *i.getCurrentValue();
        addWindowImages(window, drawn);
        addCursorImages(window.getGUIContext(), drawn);
    }
    drawn.erase(nullptr);
    return drawn;
}
}
