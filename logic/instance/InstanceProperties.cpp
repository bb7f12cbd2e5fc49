/*
 * Registers the root class's properties, stores names, editor flags, attributes and custom values,
 * and routes text writes by name to a declared property or to the custom store. Custom values
 * share one carrier property, so the name meant is parked in m_strPendingCustomName just before
 * the carrier's setter or getter runs, which takes it up and clears it. Writes from scripts are
 * charged to the Lua state before they happen, and declared texts are settled afterwards. The set
 * of custom names is shared by all instances, while the values belong to each one.
 */
#include "engine/log/Log.h"
#include "engine/script/ChargingCall.h"
#include "engine/script/ProxyPush.h"
#include "engine/script/TableVisitor.h"
#include "logic/classdb/ClassDB.h"
#include "logic/classdb/InstanceBinder.h"
#include "logic/classdb/PropertyText.h"
#include "logic/instance/Instance.h"
#include "logic/instance/InstanceRegistrar.h"
#include "logic/instance/InstanceScriptClass.h"
#include "logic/instance/InstanceTextsCharge.h"
#include "logic/instance/Scene.h"

#include <lua.hpp>

#include <set>

namespace QUADRON
{
// registerClass binds the carrier under this text and setCustomPropertyByLuaTable looks it up by
// the same text, so both must take it from here.
const ZEPH::String& Instance::customPropertyCarrier()
{
    // Function-local: class registration may run during static initialisation.
    static const ZEPH::String s_name("MyNameShouldBeComplicateEnoughSoThatNoPropHasSameNameWithMeOhYeah");
    return s_name;
}

namespace
{
// Process-wide, and names are only added: once a name is in, writeProperty and getProperty send it
// to the custom store on every instance, whatever its class.
std::set<ZEPH::String>& customPropertyNames()
{
    static std::set<ZEPH::String> s_names;
    return s_names;
}

// Element i of the array on the stack as text: strings as they are, numbers in Lua's text
// form, anything else empty. False when the element is nil.
bool readArrayText(lua_State* L, int tableIndex, lua_Integer i, ZEPH::String& text)
{
    lua_rawgeti(L, tableIndex, i);
    const int type = lua_type(L, -1);
    if (type == LUA_TNIL)
    {
        lua_pop(L, 1);
        return false;
    }
    text.clear();
    if (type == LUA_TSTRING || type == LUA_TNUMBER)
    {
        std::size_t length = 0;
        // lua_tolstring turns a number into a string in place, but only in the copy on the stack;
        // the table keeps its number.
        const char* data = lua_tolstring(L, -1, &length);
        text.assign(data, length);
    }
    // Popped only after the assign, as the pointer from lua_tolstring is good only while its value
    // stays on the stack.
    lua_pop(L, 1);
    return true;
}

// Runs apply on each (name, value) pair of the array, stopping at the first missing element.
template <typename Apply>
void forEachPair(const LUA_REGISTER::TableVisitor& table, Apply apply)
{
    lua_State* L = table.getState();
    table.push(L);
    const int tableIndex = lua_gettop(L);
    ZEPH::String name;
    ZEPH::String value;
    // The array {"a", "1", "b", "2", "c"} gives (a, 1) and (b, 2); "c" has no value after it, so
    // the walk ends there.
    for (lua_Integer i = 1; readArrayText(L, tableIndex, i, name) && readArrayText(L, tableIndex, i + 1, value);
         i += 2)
        apply(name, value);
    // Drops the table together with anything apply left above it.
    lua_settop(L, tableIndex - 1);
}
}

void Instance::registerClass()
{
    // Not registerInstanceClassOnce: the root has no parent to declare first.
    static bool s_registered = false;
    if (s_registered)
        return;
    // Set before the binding starts, so a nested call returns at once instead of declaring the
    // class again.
    s_registered = true;
    const ZEPH::String className = staticTypeName().str();
    INSTANCE_BINDER::registerInstanceCreator<Instance>(className, ZEPH::String(), "Instance", true,
                                                       &openInstanceScriptClass);
    INSTANCE_BINDER::bindProperty<Instance>(className, "name", &Instance::setName, &Instance::getName);
    INSTANCE_BINDER::bindProperty<Instance>(className, "id", &Instance::setInstanceID, &Instance::getInstanceID);
    INSTANCE_BINDER::bindProperty<Instance>(className, "isVisibleInEditor", &Instance::setIsVisibleInEditor,
                                            &Instance::getIsVisibleInEditor, std::any(true));
    INSTANCE_BINDER::bindProperty<Instance>(className, "isLockedInEditor", &Instance::setIsLockedInEditor,
                                            &Instance::getIsLockedInEditor);
    INSTANCE_BINDER::bindProperty<Instance>(className, "isSelectInEditor", &Instance::setIsSelectInEditor,
                                            &Instance::getIsSelectInEditor);
    // Bound like the others, but its setter and getter act on the parked name: with none parked, a
    // write does nothing and a read gives an empty text.
    INSTANCE_BINDER::bindProperty<Instance>(className, customPropertyCarrier(), &Instance::setCustomPropertyValue,
                                            &Instance::getCustomPropertyValue, std::any(), 0);
    addInstanceScriptEntries();
}

namespace
{
// The names the setters mark and notify, made once: several exceed the inline capacity of a
// string and would otherwise cost an allocation on every write.
const ZEPH::String& nameText()
{
    static const ZEPH::String s_text("name");
    return s_text;
}
const ZEPH::String& visibleText()
{
    static const ZEPH::String s_text("isVisibleInEditor");
    return s_text;
}
const ZEPH::String& lockedText()
{
    static const ZEPH::String s_text("isLockedInEditor");
    return s_text;
}
const ZEPH::String& selectText()
{
    static const ZEPH::String s_text("isSelectInEditor");
    return s_text;
}
}

void Instance::setName(const ZEPH::String& name)
{
    // Without a handler the emission reaches nobody: the old name is not copied for it.
    if (hasSignalHandlers(Signals::name))
    {
        // Taken before the assignment, so handlers receive both the old and the new name.
        const Variant oldName(m_strName);
        m_strName = name;
        emitSignal(Signals::name, oldName, Variant(m_strName));
    }
    else
        m_strName = name;
    markPropertyChanged(nameText());
    notifyPropertyChanged(nameText(), ZEPH::String());
}

void Instance::setIsVisibleInEditor(bool visible)
{
    m_bVisibleInEditor = visible;
    markPropertyChanged(visibleText());
    notifyPropertyChanged(visibleText(), ZEPH::String());
    const SceneWorldLink& link = Scene::getWorldLink();
    if (const World* world = Scene::currentWorld(); world != nullptr && link.autoBatchAdd != nullptr)
        (visible ? link.autoBatchAdd : link.autoBatchRemove)(*world, *this);
}

void Instance::setIsLockedInEditor(bool locked)
{
    m_bLockedInEditor = locked;
    markPropertyChanged(lockedText());
    notifyPropertyChanged(lockedText(), ZEPH::String());
}

void Instance::setIsSelectInEditor(bool selected)
{
    m_bSelectInEditor = selected;
    markPropertyChanged(selectText());
    notifyPropertyChanged(selectText(), ZEPH::String());
    const SceneWorldLink& link = Scene::getWorldLink();
    // Without a current world or an installed hook, the flag is still stored, marked and notified.
    if (const World* world = Scene::currentWorld(); world != nullptr && link.autoBatchSelect != nullptr)
        link.autoBatchSelect(*world, *this, selected);
}

bool Instance::isCustomPropertyName(const ZEPH::String& name)
{
    return customPropertyNames().count(name) != 0;
}

void Instance::setProperty(const ZEPH::String& name, const ZEPH::String& text)
{
    writeProperty(name, text);
    notification(12, false);
    notifyPropertyChanged(name, text);
}

// The write without setProperty's notification, which setPropertyByLuaTable sends only when asked.
// A declared setter may still notify on its own, as setName does.
void Instance::writeProperty(const ZEPH::String& name, const ZEPH::String& text)
{
    if (isCustomPropertyName(name))
    {
        m_strPendingCustomName = name;
        setCustomPropertyValue(text);
    }
    else
        PropertySet::setProperty(name, text);
}

ZEPH::String Instance::getProperty(const ZEPH::String& name)
{
    if (!isCustomPropertyName(name))
        return PropertySet::getProperty(name);
    // Parking the name changes the instance, which is why this getter is not const.
    m_strPendingCustomName = name;
    return getCustomPropertyValue();
}

// Goes straight to the property's own setter, past the custom name routing and the notification
// that setProperty adds. An index with no property is ignored.
void Instance::setPropertyByIndex(std::uint8_t index, const ZEPH::String& text)
{
    if (InstanceProperty* property = ClassDB::getTypeProperty(getTypeName(), index))
        property->set(this, text);
}

// A name that findProperty does not know marks nothing.
void Instance::markPropertyChanged(const ZEPH::String& name)
{
    if (const InstanceProperty* property = findProperty(name))
        markChanged(property->getIndex());
}

void Instance::markPropertyChanged(const InstanceProperty* declared, const char* name)
{
    markPropertiesChanged({&declared, 1}, {&name, 1});
}

// Marks by index where it can, to spare the search by name. That is right only if the instance's
// own class holds the very same property at that index. The class is looked up once at most, and
// pairs beyond the shorter span are ignored.
void Instance::markPropertiesChanged(std::span<const InstanceProperty* const> declared,
                                     std::span<const char* const> names)
{
    const ClassDB::ClassInfo* info = nullptr;
    bool looked = false;
    for (std::size_t i = 0; i < declared.size() && i < names.size(); ++i)
    {
        const InstanceProperty* property = declared[i];
        if (property != nullptr && !looked)
        {
            info = ClassDB::getTypeClass(getTypeName());
            looked = true;
        }
        // Null at the index when the class is not registered: the search by name finds nothing then.
        const InstanceProperty* atIndex = property != nullptr ? ClassDB::propertyAt(info, property->getIndex()) : nullptr;
        // Say the declared property has index 3. If the class holds that same object at 3, index 3
        // is marked. If another property sits there, or no declared property was given, the name
        // is searched. If nothing is there, nothing is marked.
        if (atIndex != nullptr && atIndex == property)
            markChanged(property->getIndex());
        else if (atIndex != nullptr || property == nullptr)
            markPropertyChanged(ZEPH::String(names[i]));
    }
}

// An instance outside a scene forwards nothing, while a scene without a world still forwards if it
// takes changes.
bool Instance::forwardsPropertyChanges() const
{
    // Client worlds never forward property changes.
    return m_pScene != nullptr && m_pScene->takesPropertyChanges() &&
           (m_pScene->getWorld() == nullptr || !Scene::getWorldLink().isClient(*m_pScene->getWorld()));
}

void Instance::notifyPropertyChanged(const ZEPH::String& name, const ZEPH::String& text)
{
    // Checked first, so the value is not read back as text when nobody takes it.
    if (!forwardsPropertyChanges())
        return;
    // An empty text means the value is to be read back, which is what the typed setters rely on.
    // Writing an empty value through setProperty therefore also forwards what getProperty gives.
    m_pScene->onPropertyChanged(this, name, text.empty() ? getProperty(name) : text);
}

void Instance::setCustomPropertyValue(const ZEPH::String& text)
{
    if (m_strPendingCustomName.empty())
        return;
    // Counted before the store: customValueBytesWith subtracts the text being replaced, which must
    // still be in the map.
    m_nCustomValueBytes = customValueBytesWith(m_strPendingCustomName, text);
    m_customValues[m_strPendingCustomName] = text;
    // Cleared so that a later direct write to the carrier cannot land on this name.
    m_strPendingCustomName.clear();
}

// A name without a value on this instance reads as empty, just like a stored empty text.
ZEPH::String Instance::getCustomPropertyValue()
{
    if (m_strPendingCustomName.empty())
        return ZEPH::String();
    const auto found = m_customValues.find(m_strPendingCustomName);
    m_strPendingCustomName.clear();
    return found == m_customValues.end() ? ZEPH::String() : found->second;
}

bool Instance::refusesIdPropertyHeldByAnother(const ZEPH::String& name, const ZEPH::String& text,
                                              const char* by) const
{
    if (name != "id")
        return false;
    std::int64_t id = 0;
    PropertyText::read(text, id);
    return refusesIdHeldByAnother(id, by);
}

bool Instance::setPropertyFromScript(lua_State* L, const ZEPH::String& name, const ZEPH::String& text)
{
    // The id check runs first, so a refused id leaves the charge untouched. On either refusal
    // nothing is written.
    if (refusesIdPropertyHeldByAnother(name, text, "setProperty") ||
        !chargesScriptPropertyWrite(L, name, text))
        return false;
    setProperty(name, text);
    settleScriptPropertyWrite(L, name, text);
    return true;
}

// Takes a flat array of alternating names and values. A refused pair is skipped and the later ones
// are still written, so false means that at least one pair was refused, not that nothing changed.
bool Instance::setPropertyByLuaTable(const LUA_REGISTER::TableVisitor& table, bool notify)
{
    lua_State* L = table.getState();
    bool allSet = true;
    forEachPair(table, [this, L, notify, &allSet](const ZEPH::String& name, const ZEPH::String& value) {
        if (refusesIdPropertyHeldByAnother(name, value, "setPropertyByLuaTable") ||
            !chargesScriptPropertyWrite(L, name, value))
        {
            allSet = false;
            return;
        }
        writeProperty(name, value);
        settleScriptPropertyWrite(L, name, value);
        if (notify)
        {
            // The same two steps that setProperty takes after its write.
            notification(12, false);
            notifyPropertyChanged(name, value);
        }
    });
    return allSet;
}

void Instance::setCustomPropertyByLuaTable(const ZEPH::String& className, const LUA_REGISTER::TableVisitor& table)
{
    InstanceProperty* carrier = ClassDB::getClassProperty(className, customPropertyCarrier());
    if (carrier == nullptr)
        return;
    lua_State* L = table.getState();
    forEachPair(table, [this, L, &className, carrier](const ZEPH::String& name, const ZEPH::String& value) {
        // A declared property never becomes custom: the custom store would take over its
        // reads and writes on every instance.
        const InstanceProperty* own = findProperty(name);
        const InstanceProperty* declared = ClassDB::getClassProperty(className, name);
        // A name found on the carrier is one entered earlier as custom, so it may be written
        // again; any other match is a declared property.
        if ((own != nullptr && own != carrier) || (declared != nullptr && declared != carrier))
        {
            ZEPH_LOG_ERROR("Property '%s::%s' already exist", className.c_str(), name.c_str());
            return;
        }
        // The name is checked before the charge, so a refused name costs nothing, and a refused
        // charge leaves the name unentered.
        if (!admitsCustomPropertyName(name) ||
            !chargesCustomValueWrite(L, name, value))
            return;
        if (own == nullptr)
            ClassDB::addCustomProperty(className, name, carrier);
        customPropertyNames().insert(name);
        m_strPendingCustomName = name;
        // The base class call finds the carrier under this name, and the carrier's setter stores
        // the value under the parked name.
        PropertySet::setProperty(name, value);
        // A class outside the instance's own line leaves the name unmapped here, and its value
        // uncharged.
        m_strPendingCustomName.clear();
        // Brings the charge to what is really held: the same total if the value was stored, a
        // smaller one if it was not.
        chargesScriptTexts(L, scriptTextBytes());
    });
}

bool Instance::admitsCustomPropertyName(const ZEPH::String& name)
{
    const bool tooLong = name.size() > MaxCustomPropertyNameBytes;
    // A known name passes even when the set is full, so existing custom properties stay writable;
    // only new names are turned away. A length of exactly MaxCustomPropertyNameBytes is still
    // allowed.
    if (!tooLong && (customPropertyNames().size() < MaxCustomPropertyNames || isCustomPropertyName(name)))
        return true;
    static bool s_logged = false;
    if (!s_logged)
        ZEPH_LOG_ERROR("Custom property '%.64s' refused: at most %zu custom property names of at most %zu bytes; "
                       "later refusals are not logged",
                       name.c_str(), MaxCustomPropertyNames, MaxCustomPropertyNameBytes);
    s_logged = true;
    return false;
}

namespace
{
// What a map of texts by name takes, held bytes now, once name holds text: its entries, names
// and texts.
template <typename Map, typename TextOf>
std::size_t textMapBytesWith(const Map& map, std::size_t held, const ZEPH::String& name, const ZEPH::String& text,
                             TextOf textOf)
{
    const auto bytesOf = [&name](const ZEPH::String& value) {
        return sizeof(typename Map::value_type) + name.size() + value.size();
    };
    const auto found = map.find(name);
    const std::size_t replaced = found == map.end() ? 0 : bytesOf(textOf(found->second));
    // Replacing a text of 3 bytes with one of 10 adds 7, as the entry and name sizes cancel out; a
    // new name adds its whole entry. held must have been counted by this same formula, or the
    // unsigned subtraction could wrap.
    return held - replaced + bytesOf(text);
}
}

std::size_t Instance::attributeBytesWith(const ZEPH::String& name, const ZEPH::String& text) const
{
    return textMapBytesWith(m_attributes, m_nAttributeBytes, name, text,
                            [](const Variant& value) { return value.getText(); });
}

std::size_t Instance::customValueBytesWith(const ZEPH::String& name, const ZEPH::String& text) const
{
    // The spelled-out return type keeps the lambda from copying the stored text just to measure
    // it.
    return textMapBytesWith(m_customValues, m_nCustomValueBytes, name, text,
                            [](const ZEPH::String& value) -> const ZEPH::String& { return value; });
}

bool Instance::chargesScriptPropertyWrite(lua_State* L, const ZEPH::String& property, const ZEPH::String& text)
{
    // The present name is part of the total and is taken out first: with 500 bytes held, replacing
    // a name of 4 bytes with one of 10 asks for 506.
    if (property == nameText())
        return chargesScriptTexts(L, scriptTextBytes() - m_strName.size() + text.size());
    if (isCustomPropertyName(property))
        return chargesCustomValueWrite(L, property, text);
    // A property that keeps no text passes without a charge. For the others room is reserved now,
    // and settleScriptPropertyWrite settles it once the value is in.
    return !keepsDeclaredText(property) || reserveScriptTexts(L, keptTextBytes(text.size()));
}

void Instance::settleScriptPropertyWrite(lua_State* L, const ZEPH::String& property, const ZEPH::String& text)
{
    // The property holds the text already: past the limit the next write is refused before it.
    if (keepsDeclaredText(property))
        settleScriptTexts(L, keptTextBytes(text.size()));
}

bool Instance::keepsDeclaredText(const ZEPH::String& property) const
{
    // The name and custom values are charged exactly, as they are written.
    if (property == nameText() || isCustomPropertyName(property))
        return false;
    const InstanceProperty* declared = findProperty(property);
    // An undeclared name, or a property of another type than string, counts as keeping no text.
    return declared != nullptr && declared->getTypeName() == PropertyTypeName<ZEPH::String>::value;
}

bool Instance::chargesCustomValueWrite(lua_State* L, const ZEPH::String& name, const ZEPH::String& text)
{
    // Swaps only the custom share: with 500 bytes in all, 100 of them custom and 130 after the
    // write, it asks for 530.
    return chargesScriptTexts(L, scriptTextBytes() - m_nCustomValueBytes + customValueBytesWith(name, text));
}

// bytes is the new total, not the growth, so callers subtract what they replace. On false they
// must leave the value unwritten.
bool Instance::chargesScriptTexts(lua_State* L, std::size_t bytes)
{
    return m_textCharge.resize(L, bytes, LUA_REGISTER::NativeCharge::EndedBy::Owner);
}

// Unlike chargesScriptTexts, this takes an amount that comes on top of the present total.
bool Instance::reserveScriptTexts(lua_State* L, std::size_t given)
{
    return LUA_REGISTER::reserveHeld(L, m_textCharge, scriptTextBytes() + given);
}

bool Instance::settleScriptTexts(lua_State* L, std::size_t given)
{
    return LUA_REGISTER::settleHeld(L, m_textCharge, scriptTextBytes(), given);
}

bool Instance::setNameFromScript(lua_State* L, const ZEPH::String& name)
{
    // setName charges nothing itself, so the charge is made here first; when it is refused the old
    // name stays.
    if (!chargesScriptPropertyWrite(L, nameText(), name))
        return false;
    setName(name);
    return true;
}

void Instance::setAttribute(const ZEPH::String& name, const ZEPH::String& text)
{
    // Counted while the old value is still in the map, as for custom values. Attributes are
    // neither marked as changed nor notified.
    m_nAttributeBytes = attributeBytesWith(name, text);
    m_attributes[name] = Variant(text);
}

bool Instance::setAttributeFromScript(lua_State* L, const ZEPH::String& name, const ZEPH::String& text)
{
    // Replaces the attribute share of the total, leaving the name and custom values as charged.
    if (!chargesScriptTexts(L, scriptTextBytes() - m_nAttributeBytes + attributeBytesWith(name, text)))
        return false;
    setAttribute(name, text);
    return true;
}

// A missing attribute reads as empty, so callers cannot tell it from one set to an empty text.
ZEPH::String Instance::getAttribute(const ZEPH::String& name) const
{
    const auto found = m_attributes.find(name);
    return found == m_attributes.end() ? ZEPH::String() : found->second.getText();
}

void Instance::collectAttributes(const LUA_REGISTER::TableVisitor& table) const
{
    lua_State* L = table.getState();
    for (const auto& [name, value] : m_attributes)
    {
        // Pushed and popped within each round, so the stack does not grow with the number of
        // attributes.
        table.push(L);
        LUA_REGISTER::pushValProxy(L, value);
        lua_setfield(L, -2, name.c_str());
        lua_pop(L, 1);
    }
}
}
