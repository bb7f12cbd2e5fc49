/*
 * Builds the class tree at registration and answers property lookups from it. A new class copies
 * its parent's property tables, so a lookup reads one record and never climbs the tree; a script
 * name is not copied and is searched for up the parent chain instead. Lookups by plain text search
 * the class map, while those by interned name try the last class used, then a hashed slot, and
 * only then the map. The tables hold plain descriptor pointers, whose owners sit in a separate
 * list.
 */
#include "logic/classdb/ClassDB.h"

#include "engine/log/Log.h"
#include "logic/classdb/InstanceProperty.h"

#include <atomic>
#include <cstdlib>
#include <deque>

namespace
{
using ClassMap = std::map<ZEPH::String, ClassDB::ClassInfo, std::less<ZEPH::String>,
                          ZEPH::SA<std::pair<const ZEPH::String, ClassDB::ClassInfo>>>;
using PropertyList = std::vector<std::unique_ptr<QUADRON::InstanceProperty>>;

// Function-local so that registrars running during static initialisation find them built.
ClassMap& classes()
{
    // Being a map, it never moves a record when others are added. The parent and children pointers
    // and the interned records all rely on that.
    static ClassMap s_classes;
    return s_classes;
}

PropertyList& retainedProperties()
{
    static PropertyList s_properties;
    return s_properties;
}

ClassDB::ClassInfo* findClass(const ZEPH::String& className)
{
    ClassMap& map = classes();
    const auto found = map.find(className);
    return found == map.end() ? nullptr : &found->second;
}

ClassDB::ClassInfo* findClassOrLog(const ZEPH::String& className)
{
    ClassDB::ClassInfo* info = findClass(className);
    if (info == nullptr)
        ZEPH_LOG_ERROR("Class '%s' not registered", className.c_str());
    return info;
}

// Registered classes by the address of an interned name's text. Each record holds its name, so
// the text stays where it is and no other name can take its address; records and classes live
// until the process ends, so a cached answer never goes stale. Misses are not cached.
struct InternedClass
{
    ZEPH::StringName name;
    ClassDB::ClassInfo* info;
};

constexpr std::size_t kInternedSlots = 256;

std::atomic<const InternedClass*>* internedSlots()
{
    static std::atomic<const InternedClass*> s_slots[kInternedSlots] = {};
    return s_slots;
}

std::atomic<const InternedClass*>& internedSlot(const ZEPH::String* key)
{
    // Fibonacci hashing spreads the pooled entries' addresses over the slots.
    const std::uint64_t address = reinterpret_cast<std::uintptr_t>(key);
    // The shift leaves the top 8 bits of the 64-bit product, 0 to 255, which matches
    // kInternedSlots. The count and the shift must change together.
    return internedSlots()[(address * 0x9E3779B97F4A7C15ull) >> 56];
}

// Returns the one record of the class, made at its first lookup. Each record is allocated on its
// own, so pointers held in slots stay valid while the map grows.
const InternedClass* internClass(const ZEPH::StringName& className, ClassDB::ClassInfo* info)
{
    // Never destroyed: slots may be read while the process exits.
    static std::mutex* s_lock = new std::mutex;
    static auto* s_records = new std::map<const ClassDB::ClassInfo*, std::unique_ptr<InternedClass>>;
    std::lock_guard<std::mutex> guard(*s_lock);
    std::unique_ptr<InternedClass>& record = (*s_records)[info];
    if (record == nullptr)
        record = std::make_unique<InternedClass>(InternedClass{className, info});
    return record.get();
}

// Tries the last class, then the name's slot, then the search by text, and stores a hit from a
// later step for the earlier ones. An unregistered name goes through the search and is logged each
// time, so a class registered afterwards is still found.
ClassDB::ClassInfo* findClassOrLog(const ZEPH::StringName& className)
{
    // The class of the last lookup first: runs of accesses to one class compare one pointer.
    static std::atomic<const InternedClass*> s_last{nullptr};
    const InternedClass* last = s_last.load(std::memory_order_acquire);
    if (last != nullptr && last->name == className)
        return last->info;
    const ZEPH::String* key = &className.str();
    std::atomic<const InternedClass*>& slot = internedSlot(key);
    const InternedClass* cached = slot.load(std::memory_order_acquire);
    // Different names can share a slot, so the text's address must match too. On a mismatch the
    // search below runs and its result takes the slot over; the displaced record stays alive.
    if (cached != nullptr && &cached->name.str() == key)
    {
        s_last.store(cached, std::memory_order_release);
        return cached->info;
    }
    ClassDB::ClassInfo* info = findClassOrLog(*key);
    if (info != nullptr)
    {
        const InternedClass* record = internClass(className, info);
        // The release store pairs with the acquire load above: whoever reads the pointer also sees
        // the finished record.
        slot.store(record, std::memory_order_release);
        s_last.store(record, std::memory_order_release);
    }
    return info;
}

QUADRON::InstanceProperty* findProperty(const ClassDB::ClassInfo* info, const ZEPH::String& propertyName)
{
    if (info == nullptr)
        return nullptr;
    const auto found = info->properties.find(propertyName);
    return found == info->properties.end() ? nullptr : found->second;
}

QUADRON::InstanceProperty* findProperty(const ClassDB::ClassInfo* info, std::uint8_t index)
{
    return info == nullptr || index >= info->indexedProperties.size() ? nullptr : info->indexedProperties[index];
}
}

std::recursive_mutex& ClassDB::lock()
{
    static std::recursive_mutex s_lock;
    return s_lock;
}

// Copies the parent's tables as they stand now. A property that addClassProperty gives the parent
// later does not reach this class, so a parent's declarations must come before its subclasses
// register.
void ClassDB::addClass(const ZEPH::String& className, const ZEPH::String& parentName)
{
    if (findClass(className) != nullptr)
    {
        // At error level: the fatal level would end the process, and the registry is intact.
        ZEPH_LOG_ERROR("Class '%s' already registered", className.c_str());
        return;
    }
    ClassInfo* parent = nullptr;
    if (!parentName.empty())
    {
        parent = findClass(parentName);
        if (parent == nullptr)
        {
            // Registrars run their parent's first: only a programming error gets here.
            ZEPH_LOG_ERROR("Class '%s' not registered", parentName.c_str());
            // Aborting runs no destructors, so the logger is flushed first to get the message out.
            Platform::AsyncLogger::flush();
            std::abort();
        }
    }
    ClassInfo& info = classes()[className];
    info.name = className;
    if (parent == nullptr)
        return;
    info.parent = parent;
    // The three tables are copied together to keep inherited indexes: with 3 properties in the
    // parent, they stay 0 to 2 here and the first one declared in this class gets 3.
    info.propertyNames = parent->propertyNames;
    info.indexedProperties = parent->indexedProperties;
    info.properties = parent->properties;
    parent->children.push_back(&info);
}

void ClassDB::addClassProperty(const ZEPH::String& propertyName, QUADRON::InstanceProperty* descriptor)
{
    const ZEPH::String& className = descriptor->getClassName();
    ClassInfo* info = findClassOrLog(className);
    if (info == nullptr)
        return;
    if (info->properties.count(propertyName) != 0)
    {
        ZEPH_LOG_ERROR("Property '%s::%s' already exist", className.c_str(), propertyName.c_str());
        return;
    }
    if (info->properties.size() >= MaxProperties)
    {
        // A further index would wrap onto property 0 and corrupt every indexed access.
        ZEPH_LOG_ERROR("Property '%s::%s' refused: a class holds at most %zu properties", className.c_str(),
                       propertyName.c_str(), MaxProperties);
        return;
    }
    // The size before insertion is also the position that push_back fills below, so the
    // descriptor's index finds it again in indexedProperties. At most 255 gets here, which fits
    // the 8 bits.
    descriptor->setIndex(static_cast<std::uint8_t>(info->properties.size()));
    info->properties.emplace(propertyName, descriptor);
    info->propertyNames.push_back(propertyName);
    info->indexedProperties.push_back(descriptor);
}

// Walks the class and its descendants breadth first. The entry is appended to each table, so its
// position can differ by class: 5 in a class with 5 properties, 8 in a subclass with 8. Only a
// clash in the named class itself gives false; one further down is passed over.
bool ClassDB::addCustomProperty(const ZEPH::String& className, const ZEPH::String& propertyName,
                                QUADRON::InstanceProperty* descriptor)
{
    ClassInfo* info = findClassOrLog(className);
    if (info == nullptr)
        return false;
    if (info->properties.count(propertyName) != 0)
    {
        ZEPH_LOG_ERROR("Property '%s::%s' already exist", className.c_str(), propertyName.c_str());
        return false;
    }
    std::deque<ClassInfo*> queue{info};
    while (!queue.empty())
    {
        ClassInfo* current = queue.front();
        queue.pop_front();
        // A descendant's own property of that name stays: replacing it would silently reroute
        // a declared property to the custom store.
        if (current->properties.emplace(propertyName, descriptor).second)
        {
            current->propertyNames.push_back(propertyName);
            current->indexedProperties.push_back(descriptor);
        }
        // Children are queued even when the current class kept its own entry, so the classes below
        // it are still visited. Each class has one parent and therefore comes up once.
        queue.insert(queue.end(), current->children.begin(), current->children.end());
    }
    return true;
}

ClassDB::ClassInfo* ClassDB::getClassInfo(const ZEPH::String& className)
{
    return findClass(className);
}

// Does not log an unknown class, unlike the single-property lookups.
const ClassDB::PropertyMap& ClassDB::getClassProperties(const ZEPH::String& className)
{
    static const PropertyMap s_empty;
    const ClassInfo* info = findClass(className);
    return info == nullptr ? s_empty : info->properties;
}

// Null means either an unknown class, which is logged, or an unknown property, which is not.
QUADRON::InstanceProperty* ClassDB::getClassProperty(const ZEPH::String& className, const ZEPH::String& propertyName)
{
    return findProperty(findClassOrLog(className), propertyName);
}

QUADRON::InstanceProperty* ClassDB::getClassProperty(const ZEPH::String& className, std::uint8_t index)
{
    return findProperty(findClassOrLog(className), index);
}

QUADRON::InstanceProperty* ClassDB::getTypeProperty(const ZEPH::StringName& className,
                                                    const ZEPH::String& propertyName)
{
    return findProperty(findClassOrLog(className), propertyName);
}

QUADRON::InstanceProperty* ClassDB::getTypeProperty(const ZEPH::StringName& className, std::uint8_t index)
{
    return findProperty(findClassOrLog(className), index);
}

const ClassDB::ClassInfo* ClassDB::getTypeClass(const ZEPH::StringName& className)
{
    return findClassOrLog(className);
}

// Asking about an unregistered class logs an error as well as giving false.
bool ClassDB::hasClassProperty(const ZEPH::String& className, const ZEPH::String& propertyName)
{
    return getClassProperty(className, propertyName) != nullptr;
}

std::size_t ClassDB::getPropertyCount(const ZEPH::String& className)
{
    std::lock_guard<std::recursive_mutex> guard(lock());
    const ClassInfo* info = findClass(className);
    return info == nullptr ? 0 : info->properties.size();
}

ZEPH::String ClassDB::getScriptName(const ZEPH::String& className)
{
    // The name is returned by value, so the caller's copy does not depend on the lock after the
    // return.
    std::lock_guard<std::recursive_mutex> guard(lock());
    for (const ClassInfo* info = findClass(className); info != nullptr; info = info->parent)
    {
        if (!info->scriptName.empty())
            return info->scriptName;
    }
    return ZEPH::String();
}

// An unknown class is ignored without a log entry. Setting an empty name makes getScriptName fall
// back to the nearest ancestor's.
void ClassDB::setScriptName(const ZEPH::String& className, const ZEPH::String& scriptName)
{
    std::lock_guard<std::recursive_mutex> guard(lock());
    ClassInfo* info = findClass(className);
    if (info != nullptr)
        info->scriptName = scriptName;
}

void ClassDB::retainProperty(std::unique_ptr<QUADRON::InstanceProperty> descriptor)
{
    // The list may reallocate as it grows, but that moves only the owning pointers; the
    // descriptors stay at the addresses the class tables hold.
    retainedProperties().push_back(std::move(descriptor));
}
