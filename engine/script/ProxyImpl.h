#pragma once

#include "engine/script/ClassInfo.h"
#include "engine/script/UserdataBlock.h"

#include <lua.hpp>

#include <cstdint>
#include <type_traits>
#include <typeinfo>

namespace LUA_REGISTER
{
// Base of every proxy, the native side of an object handed to scripts in a full userdata whose
// metatable is the object's class table. A proxy knows the object twice: as the most-derived
// object with its type's record (when that type is bound), kept here, and as the pointer it was
// pushed as with the declared type's record, which each proxy kind answers from the pointer it
// keeps anyway; conversions try the first, then the second. Only the first is stored because a
// script makes these blocks by the thousand and Lua's collector paces itself by their bytes.
class ProxyImpl
{
public:
    // The pointer an object was pushed as, with the record of the type it was pushed as.
    struct DeclaredPointer
    {
        const ClassInfo* pClass;
        void* pObject;
    };

    virtual ~ProxyImpl() = default;
    // True for the proxies that own (or share) their object: values and shared pointers.
    virtual bool ownsObject() const = 0;
    // The key of the handle class for proxies that carry a handle, else null: every handle
    // argument asks it, and a compare costs less than a dynamic cast.
    virtual const void* handleClassKey() const { return nullptr; }
    // False once an object the proxy owns points at something gone (a script's copy of an image
    // whose imageset was destroyed): a handle class then refuses it as self, as a stale handle.
    virtual bool ownedObjectIsLive() const { return true; }
    // True for a handle's proxy whose object, one of target's class, is gone.
    bool isStaleHandleOf(const ClassInfo& target) const
    {
        if (m_pObject != nullptr)
            return false;
        const DeclaredPointer found = handledObject();
        return found.pObject == nullptr && found.pClass != nullptr && found.pClass->isA(target);
    }

    // The proxy at idx when it is one: a live proxy block. Light userdata, foreign userdata
    // (whatever metatable it wears) and finalised proxies give null.
    static ProxyImpl* fromStack(lua_State* L, int idx)
    {
        // The block's signature alone decides: only this framework writes it, and it is gone
        // once the proxy is finalised, so a metatable check (a string key interned on every
        // argument read) would prove nothing more.
        return static_cast<ProxyImpl*>(UserdataBlock::find(L, idx, Signature, sizeof(ProxyImpl)));
    }

    // The proxy at idx. Not a userdata raises the no-class error with a traceback; a userdata
    // that is no proxy raises "type does not match. stack index %d".
    static ProxyImpl* check(lua_State* L, int idx)
    {
        ProxyImpl* proxy = fromStack(L, idx);
        if (proxy == nullptr) [[unlikely]]
            raiseNoProxy(L, idx);
        return proxy;
    }
    [[noreturn]] static void raiseNoClassError(lua_State* L);
    [[noreturn]] static void raiseTypeMismatch(lua_State* L, int idx);
    // "access object by invalid handle. stack index %d".
    [[noreturn]] static void raiseInvalidHandle(lua_State* L, int idx);

    // The "__gc" of every class table: finalises the proxy once.
    static int collect(lua_State* L);
    // Finalises the proxy that create made, while its block is still on the stack, for an object
    // that ends before a script may drop the proxy (an event lent for one call): a script that kept
    // it finds no object in it, and its collector does nothing more. A proxy already finalised (a
    // script may call the collector) is left as it is.
    template <typename P>
    static void finalise(P* proxy)
    {
        if (UserdataBlock::retire(proxy, Signature)) [[likely]]
            proxy->P::~P();
    }

    // The object as an object of target's class, or null when target is no class of it. A
    // handle's proxy finds its object afresh (null once it is gone), so that the bound bases that
    // no handle reaches (a texture's "Resource") take it too.
    void* castTo(const ClassInfo& target) const
    {
        // Most conversions ask for the object's own class: no cast to look up.
        if (&target == m_pClass && m_pObject != nullptr) [[likely]]
            return m_pObject;
        return castToOtherClass(target);
    }

    // The pointer the object was pushed as: what a raw object parameter receives. Null for the
    // proxies that reach their object some other way (a handle).
    void* declaredObject() const { return declared().pObject; }

    // The Lua class name of the dynamic type of an object about to be pushed as a T.
    template <typename T>
    static const char* dynamicClassName(const T* object)
    {
        if constexpr (std::is_polymorphic_v<T>)
            return luaClassNameOf(ClassInfo::of<T>(), typeid(*object));
        else
            return ClassInfo::of<T>().luaClassName();
    }

    // Makes the proxy P in a new userdata on the stack top, without metatable yet. P derives
    // from ProxyImpl alone, so the base sits at the start of the block.
    template <typename P, typename... Args>
    static P* create(lua_State* L, Args&&... args)
    {
        static_assert(std::is_base_of_v<ProxyImpl, P>, "a proxy derives from ProxyImpl");
        return UserdataBlock::create<P>(L, Signature, std::forward<Args>(args)...);
    }

    // Sets the metatable of the class as metatable of the userdata on the stack top: that of
    // luaClassName, else that of fallbackName (pushObjectMetatable: the sealed twin of the class
    // table, else a global table of the name read raw). When neither has one the userdata gets a
    // metatable that holds only the collector.
    static void attachClassTable(lua_State* L, const char* luaClassName, const char* fallbackName);
    // The same for a constructor's new object: the class named by its class's name slot.
    static void attachClassTable(lua_State* L, const char* className);

protected:
    // keepObject false: the proxy reaches its object some other way (a handle) and must not
    // hand out the pointer; only the object's type is recorded.
    template <typename T>
    explicit ProxyImpl(T* object, bool keepObject = true) : m_pClass(&ClassInfo::of<T>())
    {
        if constexpr (std::is_polymorphic_v<T>)
        {
            if (ClassInfo* dynamic = ClassInfo::find(typeid(*object)))
            {
                m_pClass = dynamic;
                if (keepObject)
                    m_pObject = const_cast<void*>(dynamic_cast<const volatile void*>(object));
            }
        }
        if (keepObject && m_pObject == nullptr)
            m_pObject = erased(object);
    }

    // What declared() answers for the pointer a proxy kind keeps (null for a handle's proxy).
    template <typename T>
    static DeclaredPointer declaredAs(T* object)
    {
        return {&ClassInfo::of<T>(), erased(object)};
    }

private:
    // The pointer the object was pushed as: each proxy kind keeps it in its own form.
    virtual DeclaredPointer declared() const = 0;
    // For a proxy that keeps no pointer: its object found again, or a null object once it is
    // gone, with the record of the class it is found as. Proxies of other kinds find nothing and
    // name no class.
    virtual DeclaredPointer handledObject() const { return {nullptr, nullptr}; }

    static const char* luaClassNameOf(const ClassInfo& declaredClass, const std::type_info& dynamicType);

    template <typename T>
    static void* erased(T* object)
    {
        return const_cast<void*>(static_cast<const volatile void*>(object));
    }

    // check's error for a value at idx that is no proxy.
    [[noreturn]] static void raiseNoProxy(lua_State* L, int idx);
    void* castToOtherClass(const ClassInfo& target) const;
    // Sets the value on the top (popped) as the metatable of the userdata below it, or the
    // collector-only metatable when that value is no table.
    static void setClassTableOrCollector(lua_State* L);

    static constexpr std::uint64_t Signature = 0x5052'4F58'5931'3035ull;

    const ClassInfo* m_pClass;
    void* m_pObject = nullptr;
};
}
