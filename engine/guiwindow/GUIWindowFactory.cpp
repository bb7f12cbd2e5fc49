/*
 * Holds three tables: window type names to creator functions, type numbers to types, and property
 * names to property numbers. The first call of Instance fills them with the built-ins, and other
 * modules add their creators afterwards through the same register methods. A number is turned into
 * a type by findTypeById, and create then looks that type up by name to make the window. A type
 * can have a number without having a creator: after construction only DefaultWindow and
 * MutualNonoverlappingGroup have one, and create throws for the others until theirs is registered.
 */
#include "engine/guiwindow/GUIWindowFactory.h"

#include "engine/guiwindow/GUIMutualNonoverlappingGroup.h"
#include "engine/guiwindow/GUIWindow.h"
#include "engine/log/Log.h"

#include <array>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace ZEPH
{
namespace
{
// The table holds addresses of the type constants, and registerTypeId stores those addresses as
// they are.
struct BuiltInType
{
    std::uint32_t id;
    const GUIWindowType* type;
};

// Registration order; 10 and 11 are unused numbers.
constexpr std::array<BuiltInType, 28> BuiltInTypes{{
    {1, &GUIWindowTypes::DefaultWindow},    {2, &GUIWindowTypes::StaticImage},
    {3, &GUIWindowTypes::StaticText},       {4, &GUIWindowTypes::Button},
    {5, &GUIWindowTypes::Edit},             {6, &GUIWindowTypes::CheckBox},
    {7, &GUIWindowTypes::RadioButton},      {8, &GUIWindowTypes::ProgressBar},
    {9, &GUIWindowTypes::Slider},           {12, &GUIWindowTypes::List},
    {13, &GUIWindowTypes::Layout},          {14, &GUIWindowTypes::MultilineEdit},
    {15, &GUIWindowTypes::BubbleContain},   {16, &GUIWindowTypes::BubbleContainEx},
    {17, &GUIWindowTypes::InputBox},        {18, &GUIWindowTypes::SceneMap},
    {19, &GUIWindowTypes::TableView},       {20, &GUIWindowTypes::GridView},
    {21, &GUIWindowTypes::PageView},        {22, &GUIWindowTypes::ScrolledContainer},
    {23, &GUIWindowTypes::ScrollablePane},  {24, &GUIWindowTypes::ScrollCard},
    {25, &GUIWindowTypes::Animate},         {26, &GUIWindowTypes::Cell},
    {30, &GUIWindowTypes::MutualNonoverlappingGroup}, {27, &GUIWindowTypes::ActorWindow},
    {28, &GUIWindowTypes::ListHorizontal},  {29, &GUIWindowTypes::Irregular},
}};

GUIWindow* createPlainWindow(const GUIWindowType& type, const GUIString& name) { return new GUIWindow(type, name); }
GUIWindow* createGroup(const GUIWindowType& type, const GUIString& name)
{
    return new GUIMutualNonoverlappingGroup(type, name);
}
}

GUIWindowFactory& GUIWindowFactory::Instance()
{
    // A static of the function: built once whichever thread asks first, never torn down while
    // windows might still be made.
    static GUIWindowFactory* const factory = [] {
        auto* made = new GUIWindowFactory();
        made->registerBuiltIns();
        return made;
    }();
    return *factory;
}

// Runs inside the initialiser of Instance's static, so nothing called from here may call Instance:
// entering that initialiser again is undefined behaviour.
void GUIWindowFactory::registerBuiltIns()
{
    // The widgets' modules register the creators of the other types; until then those types
    // make a plain window through the window manager's fallback.
    registerWindowType(GUIWindowTypes::DefaultWindow, createPlainWindow);
    registerWindowType(GUIWindowTypes::MutualNonoverlappingGroup, createGroup);
    // The group keeps the base's hit test. Undeclared, it would get a Custom shape in hit lists,
    // and each search would have to call its IsHit.
    GUIWindow::DeclareRectangleHit<GUIMutualNonoverlappingGroup>();
    // A number listed twice in the table throws here, on the first use of the factory.
    for (const BuiltInType& row : BuiltInTypes)
        registerTypeId(row.id, *row.type);
    for (const GUIWindowPropertyEnum::Named& property : GUIWindowPropertyEnum::All)
        registerProperty(property.name, property.id);
}

// The creator is stored under the factory's own copy of the name, so the caller's string may go
// after the call. Both refusals come before the first insertion, which is why a throw leaves the
// tables as they were.
void GUIWindowFactory::registerWindowType(const GUIWindowType& type, Creator creator)
{
    if (m_creators.count(type) != 0)
        throw duplicate_gui_window_creator(std::string("duplicate creators are registered for ") + type.name);
    const std::string_view name(type.name);
    auto kept = m_typeNames.find(name);
    // A name seen before skips the limits, so a type that is unregistered and registered again,
    // however often, takes up one place.
    if (kept == m_typeNames.end())
    {
        // A name of 256 bytes passes and one of 257 is refused; with 1023 names held one more
        // fits, with 1024 none does.
        if (name.size() > MaxTypeNameBytes || m_typeNames.size() >= MaxTypeNames)
        {
            ZEPH_LOG_ERROR("GUIWindowFactory: window type names are at most %zu, of at most %zu bytes: %.64s refused",
                           MaxTypeNames, MaxTypeNameBytes, type.name);
            throw std::length_error(std::string("window type name refused: ") + std::string(name.substr(0, 64)));
        }
        kept = m_typeNames.emplace(name).first;
    }
    // Elements of a std::set stay where they are when others are inserted, so the key's pointer
    // into the kept string remains valid.
    m_creators.emplace(GUIWindowType(kept->c_str()), std::move(creator));
}

void GUIWindowFactory::unregisterWindowType(const GUIWindowType& type)
{
    m_creators.erase(type);
}

void GUIWindowFactory::registerTypeId(std::uint32_t id, const GUIWindowType& type)
{
    // emplace leaves an existing entry alone and reports false, so the first registration stays in
    // force.
    if (!m_typeIds.emplace(id, &type).second)
        throw duplicate_gui_window_creator("duplicate creators are registered for " + std::to_string(id));
}

void GUIWindowFactory::registerProperty(const GUIString& name, GUIWindowPropertyEnum::WindowPropertyEnum id)
{
    if (!m_propertyIds.emplace(name, id).second)
        throw duplicate_gui_window_creator(std::string("duplicate property are registered for ") + name.c_str());
}

GUIWindow* GUIWindowFactory::create(const GUIWindowType& type, const GUIString& name) const
{
    const auto found = m_creators.find(type);
    if (found == m_creators.end())
        throw std::out_of_range("invalid map<K, T> key");
    // The creator is handed the caller's type, not the stored key, so the name pointer it sees
    // lives only as long as the caller's.
    return found->second(type, name);
}

const GUIWindowType* GUIWindowFactory::findTypeById(std::uint32_t id) const
{
    const auto found = m_typeIds.find(id);
    return found != m_typeIds.end() ? found->second : nullptr;
}

std::optional<GUIWindowPropertyEnum::WindowPropertyEnum> GUIWindowFactory::findPropertyId(const GUIString& name) const
{
    const auto found = m_propertyIds.find(name);
    if (found == m_propertyIds.end())
        return std::nullopt;
    return found->second;
}
}
