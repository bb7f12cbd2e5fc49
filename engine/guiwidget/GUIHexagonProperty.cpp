/*
 * Maps property numbers to the images and colours of a hexagon block, so the widgets that embed
 * one can share the handling. An image name goes straight to the hexagon, while a colour is parsed
 * from text and passed through setColours, which fills in the two colours not being changed.
 * Reading turns the colours back into text.
 */
#include "engine/guiwidget/GUIHexagonProperty.h"

#include "engine/guiimage/GUIRenderHexagon.h"
#include "engine/guiwindow/GUIWindowPropertyEnum.h"
#include "engine/guiwindow/GUIWindowPropertyText.h"

namespace ZEPH::HexagonProperty
{
namespace
{
using P = GUIWindowPropertyEnum;
}

bool set(GUIRenderHexagon& hexagon, std::int32_t id, const GUIString& value)
{
    using namespace PropertyText;
    switch (id)
    {
    case P::HexgonTopImage: hexagon.SetImageName(value); return true;
    case P::HexgonSideImage: hexagon.SetImageSideName(value); return true;
    case P::HexgonOverlayerImage: hexagon.SetImageOverlayerName(value); return true;
    case P::HexgonTopColor:
    case P::HexgonSideColor:
    case P::HexgonOverlayerColor:
    {
        const Color colour = readColour(value);
        // The colour whose number matches is passed; the other two are null and keep their present
        // values.
        setColours(hexagon, id == P::HexgonTopColor ? &colour : nullptr, id == P::HexgonSideColor ? &colour : nullptr,
                   id == P::HexgonOverlayerColor ? &colour : nullptr);
        return true;
    }
    default: return false;
    }
}

// An unknown number leaves value untouched, so the caller can go on to other properties.
bool get(const GUIRenderHexagon& hexagon, std::int32_t id, GUIString& value)
{
    using namespace PropertyText;
    switch (id)
    {
    case P::HexgonTopImage: value = hexagon.GetTopName(); return true;
    case P::HexgonTopColor: value = writeColour(hexagon.GetTopColour()); return true;
    case P::HexgonSideImage: value = hexagon.GetSideName(); return true;
    case P::HexgonSideColor: value = writeColour(hexagon.GetSideColour()); return true;
    case P::HexgonOverlayerImage: value = hexagon.GetOverlayerName(); return true;
    case P::HexgonOverlayerColor: value = writeColour(hexagon.GetOverlayColour()); return true;
    default: return false;
    }
}

void setColours(GUIRenderHexagon& hexagon, const Color* top, const Color* side, const Color* overlay)
{
    // SetColours takes all three at once, so a missing one is read back from the hexagon first.
    hexagon.SetColours(top != nullptr ? *top : hexagon.GetTopColour(), side != nullptr ? *side : hexagon.GetSideColour(),
                       overlay != nullptr ? *overlay : hexagon.GetOverlayColour());
}
}
