#pragma once

#include "engine/memory/StlAllocator.h"
#include "engine/memory/String.h"

#include <cstdint>
#include <vector>

namespace QUADRON
{
// A named game action ("key.forward", "key.jump") with its key code and pressing state. Every
// binding enters two process-wide registries, by code and by name, where the first binding of
// a code or a name wins; the input code and the scripts find bindings only through them. A
// change made through the registries raises the script event "key_event" (name, pressing) in
// the live world. Only the game settings create and delete bindings, all together. Main thread.
class KeyBinding
{
public:
    using NameList = std::vector<ZEPH::String, ZEPH::SA<ZEPH::String>>;

    KeyBinding(const ZEPH::String& name, std::int32_t keyCode);
    // Empties both registries, not only this binding's entries: bindings go only all at once.
    ~KeyBinding();
    KeyBinding(const KeyBinding&) = delete;
    KeyBinding& operator=(const KeyBinding&) = delete;

    const ZEPH::String& getName() const { return m_strName; }
    std::int32_t getKeyCode() const { return m_nKeyCode; }
    bool isPressing() const { return m_bPressing; }

    // Codes and names without a binding are ignored.
    static void setKeyPressingByCode(std::int32_t keyCode, bool pressing);
    static void setKeyPressingByName(const ZEPH::String& name, bool pressing);
    static bool isKeyCodePressing(std::int32_t keyCode);
    static bool isKeyNamePressing(const ZEPH::String& name);
    // The names of the pressing bindings, in name order.
    static NameList getAllPressingKeyNames();

    static KeyBinding* findByCode(std::int32_t keyCode);
    static KeyBinding* findByName(const ZEPH::String& name);
    static bool isRegistryEmpty();

private:
    void setPressing(bool pressing);

    ZEPH::String m_strName;
    std::int32_t m_nKeyCode;
    bool m_bPressing = false;
};
}
