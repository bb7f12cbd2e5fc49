/*
 * Tracks which key bindings are pressed and reports each press or release to the scripts. Every
 * binding enters itself in two process-wide registries, by code and by name, and the static
 * functions go through these to reach it.
 */
#include "logic/world/KeyBinding.h"

#include "engine/script/LuaEngine.h"
#include "logic/world/World.h"

#include <map>

namespace QUADRON
{
namespace
{
using KeyBindingsByCode =
    std::map<std::int32_t, KeyBinding*, std::less<std::int32_t>, ZEPH::SA<std::pair<const std::int32_t, KeyBinding*>>>;
using KeyBindingsByName =
    std::map<ZEPH::String, KeyBinding*, std::less<ZEPH::String>, ZEPH::SA<std::pair<const ZEPH::String, KeyBinding*>>>;

// Never destroyed: bindings of a settings object that outlives static destruction still
// clear them.
KeyBindingsByCode& keyBindingsByCode()
{
    static auto* registry = new KeyBindingsByCode;
    return *registry;
}

KeyBindingsByName& keyBindingsByName()
{
    static auto* registry = new KeyBindingsByName;
    return *registry;
}
}

KeyBinding::KeyBinding(const ZEPH::String& name, std::int32_t keyCode) : m_strName(name), m_nKeyCode(keyCode)
{
    // emplace keeps an existing entry, so a later binding with the same code or name does not
    // replace the first.
    keyBindingsByCode().emplace(keyCode, this);
    keyBindingsByName().emplace(m_strName, this);
}

KeyBinding::~KeyBinding()
{
    // Empties the registries completely, not just this binding's entries, so bindings are meant to
    // be destroyed together.
    keyBindingsByCode().clear();
    keyBindingsByName().clear();
}

void KeyBinding::setPressing(bool pressing)
{
    // Stored before the script call, so a handler that asks for the key's state gets the new one.
    // Repeating the same state sends the event again.
    m_bPressing = pressing;
    if (World* world = World::get())
        world->getScriptEngine()->callFunction("key_event", m_strName, pressing);
}

void KeyBinding::setKeyPressingByCode(std::int32_t keyCode, bool pressing)
{
    if (KeyBinding* binding = findByCode(keyCode))
        binding->setPressing(pressing);
}

void KeyBinding::setKeyPressingByName(const ZEPH::String& name, bool pressing)
{
    if (KeyBinding* binding = findByName(name))
        binding->setPressing(pressing);
}

bool KeyBinding::isKeyCodePressing(std::int32_t keyCode)
{
    // For a shared code this answers for the first binding only; one pressed by name under that
    // code does not show here.
    const KeyBinding* binding = findByCode(keyCode);
    return binding != nullptr && binding->m_bPressing;
}

bool KeyBinding::isKeyNamePressing(const ZEPH::String& name)
{
    const KeyBinding* binding = findByName(name);
    return binding != nullptr && binding->m_bPressing;
}

KeyBinding::NameList KeyBinding::getAllPressingKeyNames()
{
    NameList names;
    // Walking by name includes bindings that share a code, and returns the names in sorted order.
    for (const auto& [name, binding] : keyBindingsByName())
    {
        if (binding->m_bPressing)
            names.push_back(name);
    }
    return names;
}

KeyBinding* KeyBinding::findByCode(std::int32_t keyCode)
{
    const auto found = keyBindingsByCode().find(keyCode);
    return found != keyBindingsByCode().end() ? found->second : nullptr;
}

KeyBinding* KeyBinding::findByName(const ZEPH::String& name)
{
    const auto found = keyBindingsByName().find(name);
    return found != keyBindingsByName().end() ? found->second : nullptr;
}

bool KeyBinding::isRegistryEmpty()
{
    return keyBindingsByCode().empty() && keyBindingsByName().empty();
}
}
