/*
 * Names the window types as compile-time values that are told apart by the text of their names,
 * not by address or number. A GUIWindowType holds just a pointer, so copying one is cheap and
 * nothing is freed with it. The constants below wrap string literals, which last as long as the
 * program.
 */
#pragma once

#include <cstring>

namespace ZEPH
{
// A window type: its name, kept as the C string of a constant that outlives every window.
struct GUIWindowType
{
    // A string from the start, not null, because the comparison hands it to strcmp unchecked.
    const char* name = "";

    constexpr GUIWindowType() = default;
    // Stores the pointer without copying the characters; explicit, so a bare string does not
    // silently convert to a type.
    constexpr explicit GUIWindowType(const char* typeName) : name(typeName) {}

    // Types of equal names are one type, whichever string holds the name.
    bool operator==(const GUIWindowType& other) const { return std::strcmp(name, other.name) == 0; }
};

// The built-in types, in the factory's registration order.
namespace GUIWindowTypes
{
inline constexpr GUIWindowType DefaultWindow{"DefaultWindow"};
inline constexpr GUIWindowType StaticImage{"StaticImage"};
inline constexpr GUIWindowType StaticText{"StaticText"};
inline constexpr GUIWindowType Button{"Button"};
inline constexpr GUIWindowType Edit{"Edit"};
inline constexpr GUIWindowType CheckBox{"CheckBox"};
inline constexpr GUIWindowType RadioButton{"RadioButton"};
inline constexpr GUIWindowType ProgressBar{"ProgressBar"};
inline constexpr GUIWindowType Slider{"Slider"};
inline constexpr GUIWindowType List{"List"};
inline constexpr GUIWindowType Layout{"Layout"};
inline constexpr GUIWindowType MultilineEdit{"MultilineEdit"};
inline constexpr GUIWindowType BubbleContain{"BubbleContain"};
inline constexpr GUIWindowType BubbleContainEx{"BubbleContainEx"};
inline constexpr GUIWindowType InputBox{"InputBox"};
inline constexpr GUIWindowType SceneMap{"SceneMap"};
inline constexpr GUIWindowType TableView{"TableView"};
inline constexpr GUIWindowType GridView{"GridView"};
inline constexpr GUIWindowType PageView{"PageView"};
inline constexpr GUIWindowType ScrolledContainer{"ScrolledContainer"};
inline constexpr GUIWindowType ScrollablePane{"ScrollablePane"};
inline constexpr GUIWindowType ScrollCard{"ScrollCard"};
inline constexpr GUIWindowType Animate{"Animate"};
inline constexpr GUIWindowType Cell{"Cell"};
inline constexpr GUIWindowType MutualNonoverlappingGroup{"MutualNonoverlappingGroup"};
inline constexpr GUIWindowType ActorWindow{"ActorWindow"};
// Not equal to List although it begins with the same letters: strcmp compares whole names and
// differs at the H.
inline constexpr GUIWindowType ListHorizontal{"ListHorizontal"};
inline constexpr GUIWindowType Irregular{"Irregular"};
}
}
