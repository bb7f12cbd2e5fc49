#pragma once

#include "engine/memory/StlAllocator.h"
#include "engine/memory/String.h"
#include "engine/util/StringName.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace QUADRON
{
class InstanceProperty;
}

// The process-wide registry of the game-logic instance classes: parent, direct subclasses,
// script name and the typed property descriptors of every class, by name and by 8-bit index.
// Classes register once at start-up, parent first, before any instance exists; registration
// and lookups run unlocked on the main thread. The recursive lock guards only the script names
// and the property count that value stores read.
class ClassDB
{
public:
    // The index is 8 bits wide.
    static constexpr std::size_t MaxProperties = 256;

    using PropertyMap = std::map<ZEPH::String, QUADRON::InstanceProperty*, std::less<ZEPH::String>,
                                 ZEPH::SA<std::pair<const ZEPH::String, QUADRON::InstanceProperty*>>>;
    using NameList = std::vector<ZEPH::String, ZEPH::SA<ZEPH::String>>;

    struct ClassInfo
    {
        ZEPH::String name;
        ZEPH::String scriptName;
        ClassInfo* parent = nullptr;
        std::vector<ClassInfo*, ZEPH::SA<ClassInfo*>> children; // in registration order
        PropertyMap properties;                                  // inherited, declared and custom
        NameList propertyNames;                                  // in index order
        // The descriptor under each name of propertyNames, at its position: lookups by index
        // cost no search. Entries are never replaced, so the two lists stay in step.
        std::vector<QUADRON::InstanceProperty*, ZEPH::SA<QUADRON::InstanceProperty*>> indexedProperties;
    };

    // An empty parent name makes a root class. An unregistered parent is a programming error
    // and ends the process.
    static void addClass(const ZEPH::String& className, const ZEPH::String& parentName);
    // Declares the descriptor in its class with the next index. Refused (logged) for an
    // unregistered class, a repeated name or a class that already has MaxProperties.
    static void addClassProperty(const ZEPH::String& propertyName, QUADRON::InstanceProperty* descriptor);
    // Enters a run-time property into the class and every class derived from it; a descendant
    // that already has the name keeps its own entry. The descriptor's index is not changed.
    static bool addCustomProperty(const ZEPH::String& className, const ZEPH::String& propertyName,
                                  QUADRON::InstanceProperty* descriptor);

    static ClassInfo* getClassInfo(const ZEPH::String& className);
    // A reference to the live map; one shared empty map for an unknown class.
    static const PropertyMap& getClassProperties(const ZEPH::String& className);
    static QUADRON::InstanceProperty* getClassProperty(const ZEPH::String& className,
                                                       const ZEPH::String& propertyName);
    static QUADRON::InstanceProperty* getClassProperty(const ZEPH::String& className, std::uint8_t index);
    // The same lookups by an interned class name (an instance's type name), which find the
    // class by the name's identity instead of a search by text.
    static QUADRON::InstanceProperty* getTypeProperty(const ZEPH::StringName& className,
                                                      const ZEPH::String& propertyName);
    static QUADRON::InstanceProperty* getTypeProperty(const ZEPH::StringName& className, std::uint8_t index);
    // The class by an interned name, logged when it is not registered.
    static const ClassInfo* getTypeClass(const ZEPH::StringName& className);
    // The descriptor at the index in the class, or null.
    static QUADRON::InstanceProperty* propertyAt(const ClassInfo* info, std::uint8_t index)
    {
        return info == nullptr || index >= info->indexedProperties.size() ? nullptr : info->indexedProperties[index];
    }
    static bool hasClassProperty(const ZEPH::String& className, const ZEPH::String& propertyName);
    // Under the lock: 0 for an unknown class.
    static std::size_t getPropertyCount(const ZEPH::String& className);

    // The nearest script name up the parent chain, or empty.
    static ZEPH::String getScriptName(const ZEPH::String& className);
    static void setScriptName(const ZEPH::String& className, const ZEPH::String& scriptName);

    // Keeps every descriptor ever created, entered or refused, until the process ends.
    static void retainProperty(std::unique_ptr<QUADRON::InstanceProperty> descriptor);

private:
    static std::recursive_mutex& lock();
};
