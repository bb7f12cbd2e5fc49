/*
 * Gives a window's properties a text interface: names and values come in as strings, are turned
 * into typed members or setter calls, and are formatted back on reading. SetProperty resolves a
 * name to an id through the window factory and hands it to SetPropertyById; GetProperty resolves
 * it the same way and has a matching switch. Names that the switches do not handle live in
 * m_userProperties. The listing methods work from one constant table, and changes to stored texts
 * are booked in m_heldTextBytes, which CountHeldTextBytes can work out afresh.
 */
#include "engine/guifont/GUIFont.h"
#include "engine/guifont/GUIFontManager.h"
#include "engine/guirender/GUIMaterialType.h"
#include "engine/guirender/GUIRenderManager.h"
#include "engine/guiwindow/GUIWindow.h"
#include "engine/guiwindow/GUIWindowFactory.h"
#include "engine/guiwindow/GUIWindowPropertyText.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <iterator>
#include <utility>

namespace ZEPH
{
namespace
{
using P = GUIWindowPropertyEnum;

// The base window's properties in the order of its property list; "X", "Y", "Width" and "Hight"
// are readable and writable but carried by "Area", so they are neither listed nor typed.
struct BaseProperty
{
    const char* name;
    // Handed out unchanged by GetPropertyType; nothing else in this code reads it.
    std::int32_t typeCode;
};
// A row's index links its name to its code: listedNames copies the names index by index, and
// GetPropertyType uses the index found there to pick the row. A property handled by the switches
// but absent here can still be set and read, but is not listed.
constexpr BaseProperty kListed[] = {
    {"WindowType", 3},          {"WindowName", 3},          {"Enabled", 0},
    {"Touchable", 0},           {"Visible", 0},             {"Level", 2},
    {"AlwaysOnTop", 0},         {"ClipChild", 0},           {"MultiClick", 0},
    {"MiddleLayoutChild", 0},   {"EnableLongTouch", 0},     {"EffectFileName", 3},
    {"EffectRotate", 1},        {"EffectScale", 10},        {"EffectOffset", 16},
    {"OutputLuaVariable", 0},   {"OutputLuaEvent", 15},     {"Material", 13},
    {"MaskTexture", 3},         {"DrawColor", 4},           {"BackgroundColor", 4},
    {"Alpha", 1},               {"EnableTextColorRect", 0}, {"TextColorLeftTop", 4},
    {"TextColorRightTop", 4},   {"TextColorLeftBottom", 4}, {"TextColorRightBottom", 4},
    {"Area", 5},                {"MaxWidth", 2},            {"MinWidth", 2},
    {"MaxHeight", 2},           {"MinHeight", 2},           {"VerticalAlignment", 6},
    {"HorizontalAlignment", 7}, {"AutoSize", 0},            {"Rotate", 1},
    {"RotateY", 1},             {"RotateX", 1},             {"StretchType", 11},
    {"StretchOffset", 12},      {"Text", 3},                {"Font", 9},
    {"MinFont", 9},             {"AutoShrinkFont", 0},      {"SoundName", 3},
    {"WndOpenSound", 3},        {"WndCloseSound", 3},       {"enableSilpOutOfBounds", 0},
};

// The table's names as GUIString, in the same order, so that searches need not convert each
// literal every time.
const std::array<GUIString, std::size(kListed)>& listedNames()
{
    // Built on the first call and kept until the program ends. The language guarantees that this
    // initialisation runs once, even with several threads calling.
    static const std::array<GUIString, std::size(kListed)> names = [] {
        std::array<GUIString, std::size(kListed)> made;
        for (std::size_t i = 0; i < made.size(); ++i)
            made[i] = kListed[i].name;
        return made;
    }();
    return names;
}

// A row used in both directions: findNamed goes from text to number when a property is set, nameOf
// from number to text when it is read.
struct NamedValue
{
    const char* name;
    std::int32_t value;
};
// The GUI materials by name, in the order a window's material is recognised when read back.
constexpr NamedValue kMaterials[] = {
    {"CullBack", GUIMaterial_CullBack},
    {"CullNone", GUIMaterial_CullNone},
    {"CullBackLinear", GUIMaterial_CullBackLineSample},
    {"Mask", GUIMaterial_Mask},
    {"MaskCullNone", GUIMaterial_MaskCullNone},
    {"CullBackGray", GUIMaterial_CullBackGray},
    {"CullNoneGray", GUIMaterial_CullNoneGray},
    {"CullBackLinearGray", GUIMaterial_CullBackGraySample},
    {"MaskGray", GUIMaterial_MaskGray},
    {"MaskCullNoneGray", GUIMaterial_MaskCullNoneGray},
};
// These numbers are what m_stretchType holds, so "NineGrid" is stored as 3 and 3 reads back as
// "NineGrid".
constexpr NamedValue kStretchTypes[] = {{"None", 0}, {"TopBottom", 1}, {"LeftRight", 2}, {"NineGrid", 3}};
// Kept in m_materialId when the text set as "Material" names no row of kMaterials.
constexpr std::int32_t NoMaterial = -1;

// The array reference lets the compiler deduce the table's length, so tables of different sizes
// share this search. The first row with the number wins; null means there is none.
template <std::size_t N>
const char* nameOf(const NamedValue (&table)[N], std::int32_t value)
{
    for (const NamedValue& each : table)
        if (each.value == value)
            return each.name;
    return nullptr;
}

// The match is on the whole name. The result points into a constant table, so it stays valid, and
// null tells the caller that the text is unknown; each caller decides what that means.
template <std::size_t N>
const NamedValue* findNamed(const NamedValue (&table)[N], const GUIString& name)
{
    for (const NamedValue& each : table)
        if (name == each.name)
            return &each;
    return nullptr;
}

// "Centre" 1, the far side's name 2, anything else 0.
std::int32_t alignmentOf(const GUIString& text, const char* farSide)
{
    // With farSide "Bottom", "Centre" gives 1, "Bottom" gives 2, and "Top" gives 0, as does a
    // misspelt word, without any error.
    if (text == "Centre")
        return 1;
    return text == farSide ? 2 : 0;
}

// The reverse of alignmentOf. A number other than 1 or 2 is written as the near side, which reads
// back as 0.
const char* alignmentName(std::int32_t alignment, const char* nearSide, const char* farSide)
{
    if (alignment == 1)
        return "Centre";
    return alignment == 2 ? farSide : nearSide;
}

// Null when there is no font manager, so callers must test the result before using it.
GUIFont* fontNamed(const GUIString& name)
{
    GUIFontManager* fonts = GUIFontManager::Instance();
    return fonts != nullptr ? fonts->GetFont(name) : nullptr;
}
}

// False does not mean that the value was lost: it means that no built-in property took it and it
// was stored as a user property. Setting an unknown "Foo" to "1" returns false, and GetProperty
// then finds "1" under "Foo".
bool GUIWindow::SetProperty(const GUIString& name, const GUIString& value)
{
    const auto id = GUIWindowFactory::Instance().findPropertyId(name);
    // A name without an id is passed as -1 and falls to the default branch. An id that the factory
    // knows but the switch does not handle ends there as well, and its value is stored below.
    if (SetPropertyById(id.has_value() ? *id : -1, value))
        return true;
    const auto [entry, added] = m_userProperties.try_emplace(name);
    // The entry's fixed cost and its name are counted once, when the entry is created; the value
    // is counted by ReplaceHeldText, on this call and on later ones.
    if (added)
        m_heldTextBytes += UserPropertyEntryBytes + TextBytes(name);
    ReplaceHeldText(entry->second, value);
    return false;
}

// True means that the id is handled here, not that the text was well formed: text that cannot be
// read is not reported. Values go through a setter where a change has further effects and straight
// into the member otherwise. An id added here needs its counterpart in GetProperty, or it can be
// set but not read back.
bool GUIWindow::SetPropertyById(std::int32_t id, const GUIString& value)
{
    using namespace PropertyText;
    switch (id)
    {
    case P::WindowType:
    case P::WindowName:
        if (value != m_name)
            SetName(value);
        return true;
    case P::Material:
    {
        // An unknown material name is not ignored: it removes the current material and leaves
        // NoMaterial as the id. "StretchType" differs, as an unknown name there keeps the old
        // value.
        const NamedValue* material = findNamed(kMaterials, value);
        m_materialId = material != nullptr ? material->value : NoMaterial;
        if (m_materialId != NoMaterial)
            setMaterial(m_materialId);
        else
            ReplaceMaterial(nullptr);
        return true;
    }
    case P::MaskTexture: setMaskTextureName(value); return true;
    case P::DrawColor: SetDrawColor(readColour(value)); return true;
    case P::Enabled: setEnabled(readBool(value)); return true;
    case P::Area: SetArea2(readArea(value)); return true;
    case P::X: SetXPosition(readUDim(value)); return true;
    case P::Y: SetYPosition(readUDim(value)); return true;
    case P::Width: SetWidth(readUDim(value)); return true;
    case P::Hight: SetHeight(readUDim(value)); return true;
    case P::VerticalAlignment: SetVerticalAlignment(alignmentOf(value, "Bottom")); return true;
    case P::HorizontalAlignment: SetHorizontalAlignment(alignmentOf(value, "Right")); return true;
    case P::Text: SetText(value); return true;
    case P::Font:
    {
        GUIFont* font = fontNamed(value);
        if (font != nullptr)
            SetFont(font);
        // A font that was found is recorded under its own name, one that was not under the text
        // asked for. In the second case the window keeps its current font, yet the requested name
        // still reads back.
        ReplaceHeldText(m_fontName, font != nullptr ? font->GetName() : value);
        return true;
    }
    case P::MinFont:
        // The minimum font changes, and the fit is run again, when a font is found; the name is
        // recorded either way, as given.
        if (GUIFont* font = fontNamed(value))
        {
            m_minFont = font;
            AutoFitFont(1.0f, true);
        }
        ReplaceHeldText(m_minFontName, value);
        return true;
    case P::AutoShrinkFont:
        m_bAutoShrinkFont = readBool(value);
        // The flag is stored first, so the fit that follows already works with the new setting.
        AutoFitFont(1.0f, true);
        return true;
    case P::Touchable: SetTouchable(readBool(value)); return true;
    case P::Visible: SetVisible(readBool(value)); return true;
    case P::AutoSize: m_bAutoSize = readBool(value); return true;
    case P::Level: SetLevel(readInt(value)); return true;
    case P::AlwaysOnTop: SetAlwaysOnTop(readBool(value)); return true;
    case P::BackgroundColor: SetBackgroundColor(readColour(value)); return true;
    case P::Alpha: SetAlpha(readFloat(value)); return true;
    case P::ClipChild: SetClipChild(readBool(value)); return true;
    case P::Rotate: SetRotate(readFloat(value)); return true;
    case P::RotateY: SetRotateY(readFloat(value)); return true;
    case P::RotateX: SetRotateX(readFloat(value)); return true;
    case P::MultiClick: m_bMultiClick = readBool(value); return true;
    case P::StretchType:
        if (const NamedValue* stretch = findNamed(kStretchTypes, value))
            m_stretchType = stretch->value;
        return true;
    case P::StretchOffset:
    {
        const Vector4 offsets = readFloats4(value);
        // Components go in as x, y, z, w at indexes 0 to 3; GetProperty builds its vector in the
        // same order.
        m_stretchOffset = {offsets.x, offsets.y, offsets.z, offsets.w};
        return true;
    }
    case P::WndOpenSound: SetWndOpenSound(readInt(value)); return true;
    case P::WndCloseSound: SetWndCloseSound(readInt(value)); return true;
    case P::EnableTextColorRect: m_bEnableTextColorRect = readBool(value); return true;
    case P::TextColorLeftTop:
    case P::TextColorRightTop:
    case P::TextColorLeftBottom:
    case P::TextColorRightBottom:
        // The offset from the first id is the index, so TextColorLeftTop uses element 0. This
        // needs the four ids to be consecutive and in the order of the array; GetProperty relies
        // on the same layout.
        m_textColorRect[static_cast<std::size_t>(id - P::TextColorLeftTop)] = readColour(value);
        return true;
    case P::EffectFileName: SetEffectName(value); return true;
    case P::EffectRotate: SetEffectRotate(readFloat(value)); return true;
    case P::EffectScale: SetEffectScale(readFloats2(value)); return true;
    case P::EffectOffset: SetEffectOffset(readFloats3(value)); return true;
    case P::OutputLuaVariable: m_bOutputLuaVariable = readBool(value); return true;
    case P::OutputLuaEvent: ReplaceHeldText(m_outputLuaEvent, value); return true;
    case P::MiddleLayoutChild:
        // Stored before the children are laid out, so the layout runs with the new flag.
        m_bMiddleLayoutChild = readBool(value);
        LayoutMiddleChildren();
        return true;
    case P::EnableLongTouch: m_bEnableLongTouch = readBool(value); return true;
    case P::MaxWidth: m_maxWidth = readInt(value); return true;
    case P::MinWidth: m_minWidth = readInt(value); return true;
    case P::MaxHeight: m_maxHeight = readInt(value); return true;
    case P::MinHeight: m_minHeight = readInt(value); return true;
    case P::SoundName: m_soundId = readInt(value); return true;
    case P::enableSilpOutOfBounds: m_bEnableSlipOutOfBounds = readBool(value); return true;
    default: return false;
    }
}

// Mirrors SetPropertyById, then falls back to the user properties. When it returns false, value is
// left as the caller passed it.
bool GUIWindow::GetProperty(const GUIString& name, GUIString& value) const
{
    using namespace PropertyText;
    const auto id = GUIWindowFactory::Instance().findPropertyId(name);
    switch (id.has_value() ? *id : -1)
    {
    case P::WindowType: value = GetTypeString(); return true;
    case P::WindowName: value = m_name; return true;
    case P::Material:
    {
        // Cleared first, so a window with no material, or with one that is not among the named GUI
        // materials, yields an empty text and still true.
        value = GUIString();
        GUIRenderManager* render = GUIRenderManager::Instance();
        if (render == nullptr || m_material.get() == nullptr)
            return true;
        // Recognised by comparing the material itself with the manager's, not by m_materialId, so
        // a material put in place by other means, such as bindProgram, is not reported under its
        // former name.
        for (const NamedValue& each : kMaterials)
            if (render->GetMaterial(each.value) == m_material)
            {
                value = each.name;
                break;
            }
        return true;
    }
    case P::MaskTexture: value = m_maskTextureName; return true;
    case P::DrawColor: value = writeColour(m_drawColor); return true;
    case P::Enabled: value = writeBool(m_bEnabled); return true;
    case P::Area: value = writeArea(m_area); return true;
    // The position and size properties are parts of the same area: these two come from its minimum
    // corner, the next two from its computed width and height.
    case P::X: value = writeUDim(m_area.min.x); return true;
    case P::Y: value = writeUDim(m_area.min.y); return true;
    case P::Width: value = writeUDim(m_area.getWidth()); return true;
    case P::Hight: value = writeUDim(m_area.getHeight()); return true;
    case P::VerticalAlignment: value = alignmentName(m_vertAlign, "Top", "Bottom"); return true;
    case P::HorizontalAlignment: value = alignmentName(m_horzAlign, "Left", "Right"); return true;
    case P::Text: value = m_text; return true;
    case P::Font: value = m_fontName; return true;
    case P::MinFont: value = m_minFontName; return true;
    case P::AutoShrinkFont: value = writeBool(m_bAutoShrinkFont); return true;
    case P::Touchable: value = writeBool(m_bTouchable); return true;
    case P::Visible: value = writeBool(m_bVisible); return true;
    case P::AutoSize: value = writeBool(m_bAutoSize); return true;
    case P::Level: value = writeInt(m_level); return true;
    case P::AlwaysOnTop: value = writeBool(m_bAlwaysOnTop); return true;
    case P::BackgroundColor: value = writeColour(m_backgroundColor); return true;
    case P::Alpha: value = writeFloat(m_alpha); return true;
    case P::ClipChild: value = writeBool(m_bClipChild); return true;
    case P::Rotate: value = writeFloat(m_rotate); return true;
    case P::RotateY: value = writeFloat(m_rotateY); return true;
    case P::RotateX: value = writeFloat(m_rotateX); return true;
    case P::MultiClick: value = writeBool(m_bMultiClick); return true;
    case P::StretchType:
        if (const char* stretch = nameOf(kStretchTypes, m_stretchType))
            value = stretch;
        return true;
    case P::StretchOffset:
        value = writeFloats4(Vector4(m_stretchOffset[0], m_stretchOffset[1], m_stretchOffset[2], m_stretchOffset[3]));
        return true;
    case P::WndOpenSound: value = writeInt(m_wndOpenSound); return true;
    case P::WndCloseSound: value = writeInt(m_wndCloseSound); return true;
    case P::EnableTextColorRect: value = writeBool(m_bEnableTextColorRect); return true;
    case P::TextColorLeftTop:
    case P::TextColorRightTop:
    case P::TextColorLeftBottom:
    case P::TextColorRightBottom:
        // id holds a value in this branch, since the number switched on was taken from it.
        value = writeColour(m_textColorRect[static_cast<std::size_t>(*id - P::TextColorLeftTop)]);
        return true;
    case P::EffectFileName: value = m_effectFileName; return true;
    case P::EffectRotate: value = writeFloat(m_effectRotate); return true;
    case P::EffectScale: value = writeFloats2(m_effectScale); return true;
    case P::EffectOffset: value = writeFloats3(m_effectOffset); return true;
    case P::OutputLuaVariable: value = writeBool(m_bOutputLuaVariable); return true;
    case P::OutputLuaEvent: value = m_outputLuaEvent; return true;
    case P::MiddleLayoutChild: value = writeBool(m_bMiddleLayoutChild); return true;
    case P::EnableLongTouch: value = writeBool(m_bEnableLongTouch); return true;
    case P::MaxWidth: value = writeInt(m_maxWidth); return true;
    case P::MinWidth: value = writeInt(m_minWidth); return true;
    case P::MaxHeight: value = writeInt(m_maxHeight); return true;
    case P::MinHeight: value = writeInt(m_minHeight); return true;
    case P::SoundName: value = writeInt(m_soundId); return true;
    case P::enableSilpOutOfBounds: value = writeBool(m_bEnableSlipOutOfBounds); return true;
    default: break;
    }
    // Reached by names without an id and by ids that the switch does not handle, the same two
    // cases that SetProperty stores.
    const auto stored = m_userProperties.find(name);
    if (stored == m_userProperties.end())
        return false;
    value = stored->second;
    return true;
}

// "nil" stands for a property that was not found. A property whose text is itself "nil" looks the
// same here; GetProperty tells the two apart by its result.
GUIString GUIWindow::GetPropertyString(const GUIString& name) const
{
    GUIString value;
    return GetProperty(name, value) ? value : GUIString("nil");
}

// Appends to what the caller passes in and skips names already there, so earlier entries keep
// their places and no listed name is added twice.
void GUIWindow::GetPropertyList(std::vector<GUIString>& names) const
{
    for (const GUIString& name : listedNames())
        if (std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
}

// False for a name outside the table, which includes "X", "Y", "Width", "Hight" and user
// properties; code is then left untouched.
bool GUIWindow::GetPropertyType(const GUIString& name, std::int32_t& code) const
{
    const auto& names = listedNames();
    const auto found = std::find(names.begin(), names.end(), name);
    if (found == names.end())
        return false;
    // Correct because listedNames has the same order as kListed.
    code = kListed[static_cast<std::size_t>(found - names.begin())].typeCode;
    return true;
}

// Takes its names from GetPropertyList, which does not walk m_userProperties, so user properties
// do not appear through it.
std::map<String, String> GUIWindow::GetAllProperties() const
{
    std::vector<GUIString> names;
    GetPropertyList(names);
    std::map<String, String> all;
    // The text pointers belong to strings that live until this statement ends; the map builds its
    // own String objects from them before that.
    for (const GUIString& name : names)
        all.emplace(name.c_str(), GetPropertyString(name).c_str());
    return all;
}

// Swaps one counted text for another: replacing a text of 10 bytes by one of 4 lowers the total by
// 6. The held text must already be part of the total, so a counted member assigned directly would
// leave the figure off.
void GUIWindow::ReplaceHeldText(GUIString& held, const GUIString& value)
{
    m_heldTextBytes = m_heldTextBytes - TextBytes(held) + TextBytes(value);
    held = value;
}

// Adds everything up from the members, with the same fixed cost per entry as the insertions use. A
// new text member that is counted through ReplaceHeldText must be added to this list too, or the
// two figures drift apart.
std::size_t GUIWindow::CountHeldTextBytes() const
{
    std::size_t bytes = 0;
    for (const GUIString* text : {&m_name, &m_text, &m_fontName, &m_minFontName, &m_stringUserData, &m_outputLuaEvent,
                                  &m_maskTextureName, &m_effectFileName, &m_jumpText})
        bytes += TextBytes(*text);
    for (const auto& [name, value] : m_userProperties)
        bytes += UserPropertyEntryBytes + TextBytes(name) + TextBytes(value);
    for (const auto& [name, value] : m_shaderParams1f)
        bytes += ShaderParam1fEntryBytes + name.size();
    for (const auto& [name, value] : m_shaderParams4f)
        bytes += ShaderParam4fEntryBytes + name.size();
    return bytes;
}
}
