#pragma once

#include "engine/script/ScriptEnumRange.h"

#include <CEGUI/Element.h>
#include <CEGUI/Image.h>
#include <CEGUI/Size.h>
#include <CEGUI/Window.h>
#include <CEGUI/falagard/Enums.h>
#include <CEGUI/widgets/GridLayoutContainer.h>

// The GUI library's enumerations that scripts pass. Most have no fixed type, so a number outside
// their named values would be undefined once converted: they take only those.
namespace LUA_REGISTER
{
template <>
struct ScriptEnumRange<CEGUI::AspectMode> : ScriptEnumSpan<CEGUI::AM_IGNORE, CEGUI::AM_EXPAND>
{
};
template <>
struct ScriptEnumRange<CEGUI::AutoScaledMode> : ScriptEnumSpan<CEGUI::ASM_Disabled, CEGUI::ASM_Both>
{
};
template <>
struct ScriptEnumRange<CEGUI::HorizontalAlignment> : ScriptEnumSpan<CEGUI::HA_LEFT, CEGUI::HA_RIGHT>
{
};
template <>
struct ScriptEnumRange<CEGUI::VerticalAlignment> : ScriptEnumSpan<CEGUI::VA_TOP, CEGUI::VA_BOTTOM>
{
};
// The text formattings have a fixed type, and their setters check the number themselves (logging
// it and falling back to a formatting of their own).
template <>
struct ScriptEnumRange<CEGUI::HorizontalTextFormatting> : ScriptEnumInt32<CEGUI::HorizontalTextFormatting>
{
};
template <>
struct ScriptEnumRange<CEGUI::VerticalTextFormatting> : ScriptEnumInt32<CEGUI::VerticalTextFormatting>
{
};
template <>
struct ScriptEnumRange<CEGUI::GridLayoutContainer::AutoPositioning>
    : ScriptEnumSpan<CEGUI::GridLayoutContainer::AP_Disabled, CEGUI::GridLayoutContainer::AP_TopToBottom>
{
};
template <>
struct ScriptEnumRange<CEGUI::Window::SoundTriggerRange>
    : ScriptEnumSpan<CEGUI::Window::STR_NONE, CEGUI::Window::STR_CLICK>
{
};
template <>
struct ScriptEnumRange<CEGUI::WindowUpdateMode> : ScriptEnumSpan<CEGUI::WUM_ALWAYS, CEGUI::WUM_VISIBLE>
{
};
}
