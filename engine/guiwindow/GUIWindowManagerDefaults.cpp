/*
 * Builds the window manager's lookup of default property values and answers queries on it. A
 * constant table pairs each property name with its default as text; the constructor loads the
 * table into m_defaults, and FindDefault searches that map, not the table. Lookups therefore
 * depend on the constructor having run, and a new default needs just one more row.
 */
#include "engine/guiwindow/GUIWindowManager.h"

namespace ZEPH
{
namespace
{
// One row of the table. Both pointers refer to string literals, which last as long as the program,
// so a row owns nothing and frees nothing.
struct DefaultValue
{
    const char* name;
    // The default in text form, not a parsed value. Compared as text, "1" and "1.0" differ, so the
    // spelling here matters as much as the number.
    const char* value;
};
// What a layout leaves out: a property whose value is its default here is not written.
constexpr DefaultValue kDefaults[] = {
    {"Type", "Layout"},
    {"Material", "CullBack"},
    {"MaskTexture", ""},
    {"DrawColor", "1 1 1 1"},
    {"Enabled", "true"},
    {"Area", "{{0,0},{0,0},{0,0},{0,0}}"},
    {"VerticalAlignment", "Top"},
    {"HorizontalAlignment", "Left"},
    {"Text", ""},
    {"MaxWidth", "0"},
    {"MinWidth", "0"},
    {"MaxHeight", "0"},
    {"MinHeight", "0"},
    {"Font", "HT16"},
    {"MinFont", "HT16"},
    {"AutoShrinkFont", "false"},
    {"Touchable", "true"},
    {"Visible", "true"},
    {"AutoSize", "false"},
    {"Level", "50"},
    {"AlwaysOnTop", "false"},
    {"MiddleLayoutChild", "false"},
    {"Alpha", "1"},
    {"ClipChild", "false"},
    {"Rotate", "0"},
    {"RotateY", "0"},
    {"RotateX", "0"},
    {"MultiClick", "false"},
    {"StretchType", "None"},
    {"StretchOffset", "0 0 0 0"},
    {"WndOpenSound", "0"},
    {"WndCloseSound", "0"},
    {"EnableTextColorRect", "false"},
    {"TextColorLeftTop", "1 1 1 1"},
    {"TextColorRightTop", "1 1 1 1"},
    {"TextColorLeftBottom", "1 1 1 1"},
    {"TextColorRightBottom", "1 1 1 1"},
    {"EffectFileName", ""},
    {"EffectRotate", "0"},
    {"EffectScale", "1 1"},
    {"EffectOffset", "0 0 0"},
    {"OutputLuaVariable", "false"},
    {"OutputLuaEvent", ""},
    {"EnableLongTouch", "false"},
    {"BackgroundColor", "0 0 0 0"},
    {"ImageName", ""},
    {"MirroredWrappingType", "None"},
    {"HexgonTopImage", ""},
    {"HexgonTopColor", "1 1 1 1"},
    {"HexgonSideImage", ""},
    {"HexgonSideColor", "1 1 1 1"},
    {"HexgonOverlayerImage", ""},
    {"HexgonOverlayerColor", "1 1 1 1"},
    {"TextColor", "1 1 1 1"},
    {"TextHorzAlignment", "Left"},
    {"TextVertAlignment", "Top"},
    {"TextWordWrap", "false"},
    {"TextBreakWord", "false"},
    {"TextSelfAdaptHigh", "false"},
    {"TextLineExtraSpace", "0"},
    {"TextShadow", "false"},
    {"TextShadowColor", "0 0 0 1"},
    {"TextBorder", "false"},
    {"TextBorderColor", "0 0 0 1"},
    {"AllShowOneLine", "false"},
    {"TextScale", "1"},
    {"BtnTextColor", "1 1 1 1"},
    {"NormalImage", ""},
    {"PushedImage", ""},
    {"SoundName", "0"},
    {"TextRenderOffset", "0 0"},
    {"PushBrightnessEnable", "false"},
    {"EditBackImage", ""},
    {"Password", "false"},
    {"TextOffset", "0"},
    {"MaxTextLength", "10"},
    {"RadioGroup", "0"},
    {"Progress", "1"},
    {"ProgressBackImage", ""},
    {"ProgressImage", ""},
    {"ProgressHeaderImage", ""},
    {"ProgressVetical", "false"},
    {"ListItemNormalImage", ""},
    {"ListItemSelectImage", ""},
    {"ListItemHeight", "30"},
    {"ListBlinkSelect", "false"},
    {"AllowScroll", "true"},
    {"BetweenDistance", "0"},
    {"LayoutBackImage", ""},
    {"BubbleItemBackImage", ""},
    {"InputBoxBackImage", ""},
    {"PageTurning", "true"},
    {"PageInnerSlid", "false"},
    {"LoopTurning", "true"},
    {"HoriScrollEnable", "true"},
    {"VertScrollEnable", "true"},
    {"AnimateID", "-1"},
    {"Play", "true"},
    {"ActorName", ""},
    {"SkillName", ""},
    {"ActorRotationX", "0"},
    {"ActorRotationY", "0"},
    {"ActorRotationZ", "0"},
    {"ActorScale", "1"},
};
}

// Should a name be listed twice, its first row wins, because emplace leaves an existing key alone.
// The order of the rows has no other effect.
GUIWindowManager::GUIWindowManager()
{
    for (const DefaultValue& each : kDefaults)
        m_defaults.emplace(each.name, each.value);
}

// Gives a pointer to the text inside the map, so the caller does not own it and must not keep it
// longer than the manager. "Level" leads to "50"; null means that the table has no row for the
// name, which is not the same as a default that is empty.
const GUIString* GUIWindowManager::FindDefault(const GUIString& name) const
{
    const auto found = m_defaults.find(name);
    return found != m_defaults.end() ? &found->second : nullptr;
}
}
