#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/memory/StlAllocator.h"
#include "engine/memory/String.h"
#include "engine/script/NativeCharge.h"
#include "engine/util/StringName.h"
#include "logic/classdb/InstanceCreators.h"
#include "logic/classdb/PropertySet.h"
#include "logic/instance/CanTick.h"
#include "logic/instance/Signal.h"
#include "logic/instance/SignalConnections.h"
#include "logic/instance/Variant.h"

#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

namespace LUA_REGISTER
{
class TableVisitor;
}

namespace QUADRON
{
class Scene;

// Where deferred emissions go: the world's message queue, keyed by the runtime id.
using DeferredSignalSink =
    std::function<void(std::int64_t runtimeId, std::int32_t signalId, const Variant* const* args, std::int32_t count)>;

// A node of the game-object tree. Every instance has a settable 64-bit instance id (property
// "id") and a runtime id unique within the run; both find it through process-wide maps until
// it is removed. A parent never owns its children: instances are deleted only by their owner
// (the scene manager after destroy), and deleting one that was not removed ends the process.
class Instance : public PropertySet, public CanTick
{
public:
    using InstanceList = std::vector<Instance*, ZEPH::SA<Instance*>>;
    using TypeKeys = std::vector<ZEPH::StringName, ZEPH::SA<ZEPH::StringName>>;
    // Source instance -> (its clone, the clone's new parent or null), for one clone call.
    using CloneMap = std::unordered_map<const Instance*, std::pair<Instance*, Instance*>>;
    using ClassOrderMap = std::map<ZEPH::String, std::int32_t>;

    // A group membership as scripts see it.
    struct GroupInfo
    {
        ZEPH::String name;
        bool persistent = false;
    };
    using GroupInfoList = std::vector<GroupInfo, ZEPH::SA<GroupInfo>>;
    using NameList = std::vector<ZEPH::String, ZEPH::SA<ZEPH::String>>;

    static constexpr std::int32_t ArgumentPlaces = 5;
    // The deepest a tree may grow, root at level 1: entering a scene, destroying, full names and
    // searches walk it recursively, and a script's chain of tens of thousands of levels ran the
    // stack out.
    static constexpr std::size_t MaxTreeDepth = 2048;
    // The name of the hidden property through which custom properties reach the custom values.
    static const ZEPH::String& customPropertyCarrier();

    Instance();
    ~Instance() override;
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    // Declares the class "Instance" and its properties once per process.
    static void registerClass();
    static const ZEPH::StringName& staticTypeName();
    static const TypeKeys& getTypeKeys();
    // A derived class's keys: its own name first, then its parent's keys.
    static TypeKeys derivedTypeKeys(const ZEPH::StringName& own, const TypeKeys& parentKeys);
    // Inline: every class test of every node (a move asks one of its parent) runs it.
    static bool containsTypeKey(const TypeKeys& keys, const ZEPH::StringName& key)
    {
        for (const ZEPH::StringName& own : keys)
            if (own == key)
                return true;
        return false;
    }

    // Virtual operations, in the order subclasses know them.
    void setProperty(const ZEPH::String& name, const ZEPH::String& text) override;
    ZEPH::String getProperty(const ZEPH::String& name) override;
    virtual const ZEPH::Vector3& getRenderPosition();
    virtual const ZEPH::Quaternion& getRenderRotation();
    const ZEPH::StringName& getTypeName() const override;
    virtual void setName(const ZEPH::String& name);
    virtual const ZEPH::String& getName() const { return m_strName; }
    virtual void setParent(Instance* parent);
    virtual void destroy();
    virtual bool isKindOf(const ZEPH::StringName& key) const;
    // isKindOf of the movable node class without a virtual call: every move asks it of the
    // node's parent and of each ancestor.
    bool isMovableNode() const { return m_bMovableNode; }
    virtual bool isA(const ZEPH::String& className) const;
    virtual bool isLoaded() const { return m_bLoaded; }
    virtual void onLoaded() {}
    virtual void setIsSelectInEditor(bool selected);
    virtual void setCustomPropertyValue(const ZEPH::String& text);
    virtual bool canDriveChildren() const { return false; }
    virtual bool canDrivedByParent() const { return false; }
    virtual bool canAutoBatch() const { return false; }
    // Runs the class chain's handlers: base first, or last when reversed.
    virtual void notification(std::int32_t code, bool reversed);
    // Copies the source's modified properties except "id" and "size"; subclasses that refer to
    // other instances re-point them at their clones through the map afterwards.
    virtual void copyProperties(Instance* source, const CloneMap& clones);

    // Creation by script class name (null, logged, for a name without creator), cloning of a
    // whole subtree, and the table form of the children: {class, properties, children}.
    static Instance* createInstance(const ZEPH::String& scriptName);
    static ClassOrderMap getInstanceClasses();
    // The class name as text, and the script name of the class or of its nearest ancestor.
    const ZEPH::String& getTypeNameText() const { return getTypeName().str(); }
    ZEPH::String getScriptName() const;
    Instance* clone();
    // What a script is charged for an instance of the class that it makes; a class that allocates
    // far more when it is made names its own.
    static constexpr std::size_t ScriptChargeBytes = INSTANCE_BINDER::DefaultScriptChargeBytes;
    // The charge of the script that made the instance: it goes when the instance is deleted. A
    // script's instance is swept at the game's end as one made by class name is, whatever made it.
    void chargeToScript(LUA_REGISTER::NativeCharge charge)
    {
        m_scriptCharge = std::move(charge);
        m_bSweptAtGameEnd = true;
    }
    void getAllChildrenAsTable(const LUA_REGISTER::TableVisitor& table);
    // Appends {class, properties} of each listed instance, without children.
    static void getListAsTable(const InstanceList& instances, const LUA_REGISTER::TableVisitor& table);

    // Identity.
    std::int64_t getInstanceID() const { return m_nInstanceId; }
    void setInstanceID(std::int64_t id);
    // True, with a log line naming what would set it (by), when another live instance holds the
    // id: taking it would move the id's lookups (and every server record naming it) from that
    // instance to this one. The instance's own id, or one a delete has freed, is no refusal.
    bool refusesIdHeldByAnother(std::int64_t id, const char* by) const;
    // The same for a property written by name: only "id" can be refused.
    bool refusesIdPropertyHeldByAnother(const ZEPH::String& name, const ZEPH::String& text, const char* by) const;
    std::int64_t getRuntimeID() const { return m_nRuntimeId; }
    static std::int64_t allocateId();
    // The id for a given clock reading in microseconds since 1970; never one the process handed
    // out before, whichever way the clock went.
    static std::int64_t allocateId(std::uint64_t microseconds);
    static Instance* getByInstanceId(std::int64_t id);
    static Instance* getByRuntimeId(std::int64_t id);

    // Tree.
    Instance* getParent() const { return m_pParent; }
    std::size_t getChildrenCount() const { return m_children.size(); }
    Instance* getChildAt(std::size_t index) const;
    const InstanceList& getAllChild() const { return m_children; }
    bool insertChild(Instance* child, std::int32_t index);
    void addChild(Instance* child)
    {
        if (child != nullptr)
            child->setParent(this);
    }
    bool removeChild(Instance* child);
    std::int32_t removeAllChildren();
    void delAllChild();
    InstanceList getDescendants() const;
    Instance* findFirstChild(const ZEPH::String& name, bool recursive) const;
    Instance* findFirstChildOfClass(const ZEPH::String& className) const;
    Instance* findFirstChildWhichIsA(const ZEPH::String& className, bool recursive) const;
    Instance* findFirstAncestor(const ZEPH::String& name) const;
    Instance* findFirstAncestorOfClass(const ZEPH::String& className) const;
    Instance* findFirstAncestorWhichIsA(const ZEPH::String& className) const;
    bool isAncestorOf(const Instance* other) const;
    bool isDescendantOf(const Instance* other) const;
    // Whether this subtree under parent stays within MaxTreeDepth.
    bool fitsUnder(const Instance& parent) const;
    ZEPH::String getFullName() const;

    // Scene membership: leaving the old scene runs the exit walk, entering the new one the
    // enter walk and, for a root or under a ready parent, the ready walk.
    void setScene(Scene* scene);
    void addToGroup(const ZEPH::String& name, bool persistent);
    void removeFromGroup(const ZEPH::String& name);
    bool isInGroup(const ZEPH::String& name) const { return m_groups.count(name) != 0; }
    GroupInfoList getGroupsInfo() const;
    NameList getGroupsName() const;
    std::int32_t getPersistentGroupCount() const;

    // Lifetime and flags.
    Scene* getScene() const { return m_pScene; }
    bool isInScene() const { return m_bInScene; }
    bool isReady() const { return m_bReady; }
    // Notification 20, the removed flag, "on_destroy", the scripts' "mark_remove_instance" and
    // the removal from both id maps. The caller tests the removed flag.
    void markRemoveInstance();
    // The removed flag and the map removal alone, for owners that delete without destroy.
    void markRemoved();
    bool getRemoved() const { return m_bRemoved; }
    // Set by an owner that deletes the instance itself (a scene its root, the scene manager its
    // part storage): while set, the instance is neither destroyed nor given a parent.
    void setHeldByOwner(bool held) { m_bHeldByOwner = held; }
    bool isHeldByOwner() const { return m_bHeldByOwner; }
    // The owner's deletion of an instance it holds: nodes a script hung under it stay, without a
    // parent, and the instance is marked removed and deleted. Null does nothing.
    static void deleteHeld(Instance* instance);
    // The tree taken apart at once, without telling scripts: every node leaves its scene while
    // all are alive, then each is marked removed and deleted, deepest first. Answers how many
    // instances were deleted.
    static std::size_t deleteTreeNow(Instance* root);
    // The game's end, once its world is gone: every live instance made by class name (a
    // script's Create, a clone, a server's record) or by a script's own Create (a plane or camera
    // node) without a parent, an owner holding it or a world keeping it goes with its subtree, as
    // deleteTreeNow takes it. Instances the code makes as objects of its own are its to delete.
    // Answers how many instances were deleted.
    static std::size_t deleteOrphans();
    // Whether the instance is a movable object of a map: asked per broadphase pair, where a
    // failing cross-cast down the class tree would cost more than the test it guards.
    bool isMapObject() const { return m_bMapObject; }
    // Sets the loaded flag and builds every pending constraint that is now loaded.
    void setLoaded();
    // Constraints that wait for their parts, by their instance id.
    static void addPendingConstraint(Instance* constraint);
    static void dropPendingConstraint(Instance* constraint);
    static bool isPendingConstraint(const Instance* constraint);
    bool getArchivable() const { return m_bArchivable; }
    void setArchivable(bool archivable) { m_bArchivable = archivable; }
    bool getIsVisibleInEditor() const { return m_bVisibleInEditor; }
    void setIsVisibleInEditor(bool visible);
    bool getIsLockedInEditor() const { return m_bLockedInEditor; }
    void setIsLockedInEditor(bool locked);
    bool getIsSelectInEditor() const { return m_bSelectInEditor; }

    // Properties beyond the text interface.
    void setPropertyByIndex(std::uint8_t index, const ZEPH::String& text);
    void markPropertyChanged(const ZEPH::String& name);
    // The same for a property its class declared, given by the descriptor it was declared with:
    // found by its index, which every derived class keeps, without a search by name (per move
    // of every node). A null descriptor, or another one at that index, goes by the name.
    void markPropertyChanged(const InstanceProperty* declared, const char* name);
    // The same for several, the class found once (a move marks three per node).
    void markPropertiesChanged(std::span<const InstanceProperty* const> declared, std::span<const char* const> names);
    void notifyPropertyChanged(const ZEPH::String& name, const ZEPH::String& text);
    // Whether notifyPropertyChanged passes changes on to the scene: asked first where a change
    // of several properties would build their names for nothing.
    bool forwardsPropertyChanges() const;
    // An array of alternating names and values; stops at the first missing one.
    // A script's writes: an "id" another live instance holds is refused, logged (setInstanceID's
    // check), and so is a name or custom value past the state's limit (the script texts below);
    // the rest is written; false when anything was refused. Loading and rebuilding code writes
    // through setProperty, unchecked.
    bool setPropertyFromScript(lua_State* L, const ZEPH::String& name, const ZEPH::String& text);
    bool setPropertyByLuaTable(const LUA_REGISTER::TableVisitor& table, bool notify);
    // Names past MaxCustomPropertyNames in the process, or longer than MaxCustomPropertyNameBytes,
    // are refused, logged once: each new one is declared on the class and every class below it
    // for the process's life, outside any script's limit.
    void setCustomPropertyByLuaTable(const ZEPH::String& className, const LUA_REGISTER::TableVisitor& table);
    static constexpr std::size_t MaxCustomPropertyNames = 1024;
    static constexpr std::size_t MaxCustomPropertyNameBytes = 256;
    ZEPH::String getCustomPropertyValue();
    static bool isCustomPropertyName(const ZEPH::String& name);

    // The texts a script's writes keep natively on the instance: its name, its custom values, its
    // attributes (names, texts and entries) and what a class below keeps from its own setters. The
    // writes of a script of L charge them, as a whole, to its state until the instance is deleted,
    // and are refused, with nothing written, past its limit: setName and setAttribute answer false
    // then.
    std::size_t scriptTextBytes() const
    {
        return m_nAttributeBytes + m_strName.size() + m_nCustomValueBytes + setterTextBytes();
    }
    bool setNameFromScript(lua_State* L, const ZEPH::String& name);
    // What a class below keeps natively from the setters scripts call on it (an entity's display
    // name, its action and part names: every text and table entry; InstanceTextsCharge.h binds
    // them), counted in scriptTextBytes. Its writers keep the count (KeptTextTable.h), so that the
    // charge around each such call reads it without a walk, program writes included.
    virtual std::size_t setterTextBytes() const { return 0; }
    // The two steps of the text charge around a script's call of such a setter that is given texts
    // of given bytes (engine/script/ChargingCall.h): false past the state's limit.
    bool reserveScriptTexts(lua_State* L, std::size_t given);
    bool settleScriptTexts(lua_State* L, std::size_t given);
    // A clone's texts, charged by the script that cloned it.
    void chargeTextsToScript(LUA_REGISTER::NativeCharge charge) { m_textCharge = std::move(charge); }

    // Attributes: text values by name, for scripts.
    void setAttribute(const ZEPH::String& name, const ZEPH::String& text);
    bool setAttributeFromScript(lua_State* L, const ZEPH::String& name, const ZEPH::String& text);
    ZEPH::String getAttribute(const ZEPH::String& name) const;
    void collectAttributes(const LUA_REGISTER::TableVisitor& table) const;

    // Signals.
    std::int32_t connect(const Signal& signal, SignalHandler handler);
    void disconnect(const Signal& signal, std::int32_t connectionId);
    void disconnect(const ZEPH::String& signalName, std::int32_t connectionId);
    // Whether emitting the signal now would call any handler; emitters test it before building
    // arguments that cost a copy.
    bool hasSignalHandlers(const Signal& signal) const;
    void emitSignal(const Signal& signal, const Variant& a1 = Variant::none(), const Variant& a2 = Variant::none(),
                    const Variant& a3 = Variant::none(), const Variant& a4 = Variant::none(),
                    const Variant& a5 = Variant::none())
    {
        const Variant* const args[ArgumentPlaces] = {&a1, &a2, &a3, &a4, &a5};
        m_connections.emit(signal.getId(), signal.getName(), args, ArgumentPlaces);
    }
    void emitSignalById(std::int32_t signalId, const Variant& a1 = Variant::none(),
                        const Variant& a2 = Variant::none(), const Variant& a3 = Variant::none(),
                        const Variant& a4 = Variant::none(), const Variant& a5 = Variant::none());
    void emitSignalDeferred(const Signal& signal, const Variant& a1 = Variant::none(),
                            const Variant& a2 = Variant::none(), const Variant& a3 = Variant::none(),
                            const Variant& a4 = Variant::none(), const Variant& a5 = Variant::none());
    // Any thread may emit deferred; once this returns, no emission is still inside the sink it
    // replaced.
    static void setDeferredSignalSink(DeferredSignalSink sink);
    // The queue entry of emitSignalDeferred for the instance of that runtime id, for a worker
    // thread that must not touch the instance itself.
    static void emitSignalDeferredTo(std::int64_t runtimeId, const Signal& signal, const Variant& a1 = Variant::none());
    // The queue's delivery: dropped when the instance is gone.
    static void dispatchDeferredSignal(std::int64_t runtimeId, std::int32_t signalId, const Variant* const* args,
                                       std::int32_t count);

    // Scene events: calls of the script global "scene_event" (instance, name, argument table).
    void fireSceneEvent(const ZEPH::String& eventName, const Variant& a1 = Variant::none(),
                        const Variant& a2 = Variant::none(), const Variant& a3 = Variant::none(),
                        const Variant& a4 = Variant::none(), const Variant& a5 = Variant::none());
    void fireSceneEvent(const ZEPH::String& eventName, const Variant* const* args, std::int32_t count);
    std::int32_t subscribeSceneEvent(const ZEPH::String& signalName);
    void unsubscribeSceneEvent(const ZEPH::String& signalName, std::int32_t connectionId);

protected:
    // A map object's constructor sets it and its destructor clears it first.
    void setMapObject(bool mapObject) { m_bMapObject = mapObject; }
    // A movable node's constructor sets it and its destructor clears it.
    void setMovableNode(bool movable) { m_bMovableNode = movable; }

private:
    struct GroupEntry
    {
        // The scene's record, null when joined outside a scene; only ever tested for null.
        const void* sceneGroup = nullptr;
        bool persistent = false;
    };

    void enterScene();
    void exitScene();
    void propagateReady();

    void handleNotification(std::int32_t code);
    void eraseFromIdMaps();
    std::size_t attributeBytesWith(const ZEPH::String& name, const ZEPH::String& text) const;
    std::size_t customValueBytesWith(const ZEPH::String& name, const ZEPH::String& text) const;
    // Charges the script texts once the property holds the text, when it is the name or a custom
    // value, or reserves room for it when it is another text a class keeps (setterTextBytes);
    // false past the limit. After the write, what such a class keeps settles its charge.
    bool chargesScriptPropertyWrite(lua_State* L, const ZEPH::String& property, const ZEPH::String& text);
    void settleScriptPropertyWrite(lua_State* L, const ZEPH::String& property, const ZEPH::String& text);
    // A declared property of text other than the name: what its class keeps from it.
    bool keepsDeclaredText(const ZEPH::String& property) const;
    // The property's write, a custom value's included, without the change's notifications.
    void writeProperty(const ZEPH::String& name, const ZEPH::String& text);
    bool chargesCustomValueWrite(lua_State* L, const ZEPH::String& name, const ZEPH::String& text);
    // The script texts charged to L's state at bytes; false, logged, past its limit.
    bool chargesScriptTexts(lua_State* L, std::size_t bytes);
    static bool admitsCustomPropertyName(const ZEPH::String& name);

    // The name fills the instance's second cache line, so that the fields every move of a node
    // reads (scene, parent, children, connected signals) and the flags share the third.
    ZEPH::String m_strName;
    Scene* m_pScene = nullptr;
    Instance* m_pParent = nullptr;
    InstanceList m_children;
    // One bit per signal id modulo 32 that was ever connected: a move asks for the position
    // signal's handlers without reading the connection records of a node that has none.
    std::uint32_t m_nConnectedSignalBits = 0;
    bool m_bInScene = false;
    bool m_bVisibleInEditor = true;
    bool m_bLockedInEditor = false;
    bool m_bSelectInEditor = false;
    bool m_bArchivable = true;
    bool m_bRemoved = false;
    bool m_bLoaded = false;
    bool m_bReady = false;
    bool m_bMapObject = false;
    bool m_bMovableNode = false;
    bool m_bHeldByOwner = false;
    bool m_bSweptAtGameEnd = false;
    std::int64_t m_nInstanceId;
    std::int64_t m_nRuntimeId;
    SignalConnections m_connections;
    std::map<ZEPH::String, Variant> m_attributes;
    // What the attributes take, names, texts and entries.
    std::size_t m_nAttributeBytes = 0;
    std::map<ZEPH::String, ZEPH::String> m_customValues;
    // What the custom values take, names, texts and entries.
    std::size_t m_nCustomValueBytes = 0;
    ZEPH::String m_strPendingCustomName;
    std::map<ZEPH::String, GroupEntry> m_groups;
    LUA_REGISTER::NativeCharge m_scriptCharge;
    LUA_REGISTER::NativeCharge m_textCharge;
};
}

// Every binding that converts an instance or a derived class must see the runtime-id rule.
#include "logic/instance/InstanceConversion.h"
