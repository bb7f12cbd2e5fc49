/*
 * Checks how C++ objects travel into Lua as proxies and come back as typed pointers. The fixture
 * binds a small class hierarchy and registers Lua functions that convert an argument and return
 * the resulting address as a light userdata, so a test can push an object, name it as a global and
 * compare addresses through pointerOf. Errors are read as the text that run gives, which is empty
 * on success. Lifetime tests drop the script's last reference, force a full collection and then
 * look at a live-object or reference count. Base links outlast a state, so the test that needs an
 * unlinked class runs in a process of its own.
 */
#include "engine/script/ProxyDataToCpp.h"

#include "engine/script/ProxyPush.h"
#include "engine/script/RestrictedHandleProxy.h"
#include "engine/script/class_def.h"
#include "ScriptTestSupport.h"
#include "tests/support/FreshProcess.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The virtual destructor makes the type polymorphic, so the class of the whole object can be found
// from a pointer to one of its bases.
struct Shape
{
    virtual ~Shape() = default;
    int m_nSides = 4;
};
struct Named
{
    virtual ~Named() = default;
    int m_nNameLength = 5;
};
// Named sits after Shape, so converting to it moves the pointer.
struct Widget : Shape, Named
{
};
// A subclass that no registration knows.
struct HiddenWidget : Widget
{
};
// A subclass bound only after objects of it were pushed.
struct LateBoundWidget : Widget
{
    int m_nExtra = 7;
};
// A subclass bound without linking any base: only the class it is pushed as knows the bases.
struct UnlinkedWidget : Widget
{
};
// A class whose base is linked only after one of its objects was refused as that base.
struct LateLinkedShape : Named, Shape
{
};
struct Unrelated
{
    virtual ~Unrelated() = default;
};

// Counts live instances. Declaring the copy constructor suppresses the implicit move constructor,
// so an instance made from a temporary is counted too. Tests compare with a count taken at their
// start instead of assuming zero.
struct Counted
{
    static inline int s_nAlive = 0;
    Counted() { ++s_nAlive; }
    Counted(const Counted&) { ++s_nAlive; }
    ~Counted() { --s_nAlive; }
};

// A bare count that starts at zero. Nothing deletes the object when it returns there, so a test
// can keep one on the C++ stack.
struct RefObject
{
    int m_nRefs = 0;
};

// The upper 16 bits of the handle hold a generation and the lower bits a slot index: (1u << 16) |
// 0u is generation 1, index 0.
struct HandleWindow
{
    std::uint32_t m_nHandle = 0;
};
// A handle table of one slot: index 0, generation 1 until the window goes.
struct HandleTable
{
    static inline HandleWindow* s_pWindow = nullptr;
    static inline std::uint16_t s_nGeneration = 1;
};
}

template <>
struct LUA_REGISTER::RefCountTraits<RefObject>
{
    static void addRef(RefObject* object) { ++object->m_nRefs; }
    static void release(RefObject* object) { --object->m_nRefs; }
};

template <>
struct LUA_REGISTER::RestrictedHandleTraits<HandleWindow>
{
    static std::uint32_t handleOf(const HandleWindow& window) { return window.m_nHandle; }
    static HandleWindow* resolve(std::uint32_t handle)
    {
        // Only the generation is compared, as the table has one slot. Handle 0x10000 shifts down
        // to 1 and finds the window while s_nGeneration is 1; once that is 2, the same handle
        // gives null.
        return (handle >> 16) == HandleTable::s_nGeneration ? HandleTable::s_pWindow : nullptr;
    }
};

namespace
{
using namespace LUA_REGISTER;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// convert<T, Idx>(...): the argument at Idx as a T, as a light userdata.
template <typename T, int Idx>
int convert(lua_State* L)
{
    // The typed pointer becomes a void* here, so Lua carries the exact address the conversion
    // produced and a missing base adjustment shows up in a comparison.
    lua_pushlightuserdata(L, ProxyDataToCpp<T>(L, Idx));
    return 1;
}

int windowOf(lua_State* L)
{
    lua_pushlightuserdata(L, toRestrictedHandle<HandleWindow>(L, 1));
    return 1;
}

// Binds the classes in the state of each test. HiddenWidget, LateBoundWidget, UnlinkedWidget and
// LateLinkedShape are left out on purpose: their tests depend on when, or whether, they are bound
// and linked.
class ProxyTest : public ScriptTest::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        class_def<Shape>("Shape", L).variable("sides", &Shape::m_nSides);
        class_def<Named>("Named", L).variable("nameLength", &Named::m_nNameLength);
        class_def<Widget>("Widget", L).parent<Shape>("Shape").parent<Named>("Named");
        class_def<Unrelated>("Unrelated", L);
        class_def<Counted>("Counted", L);
        class_def<RefObject>("RefObject", L);
        class_def<HandleWindow>("HandleWindow", L);
        lua_register(L, "asShape", (&convert<Shape, 1>));
        lua_register(L, "asNamed", (&convert<Named, 1>));
        lua_register(L, "asWidget", (&convert<Widget, 1>));
        lua_register(L, "asUnrelated", (&convert<Unrelated, 1>));
        // The position matters as well as the type: an owning proxy is accepted as argument 1 but
        // refused at index 2 or -1, so Counted is registered at all three.
        lua_register(L, "secondAsWidget", (&convert<Widget, 2>));
        lua_register(L, "secondAsCounted", (&convert<Counted, 2>));
        lua_register(L, "asCounted", (&convert<Counted, 1>));
        lua_register(L, "topAsCounted", (&convert<Counted, -1>));
        lua_register(L, "asRefObject", (&convert<RefObject, 1>));
        lua_register(L, "windowOf", &windowOf);
        lua_register(L, "rawSecond", [](lua_State* state) {
            lua_pushlightuserdata(state, LuaValue<void*>::read(state, 2));
            return 1;
        });
        lua_register(L, "sidesOfCopies", [](lua_State* state) {
            const auto shapes = readObjectCopies<std::vector<Shape>>(state, 1);
            lua_Integer total = 0;
            for (const Shape& shape : shapes)
                total = total * 10 + shape.m_nSides;
            lua_pushinteger(state, total);
            return 1;
        });
        lua_register(L, "rawFirst", [](lua_State* state) {
            lua_pushlightuserdata(state, LuaValue<void*>::read(state, 1));
            return 1;
        });
    }

    // The light userdata that the script expression gives.
    void* pointerOf(const char* expression)
    {
        const std::string chunk = std::string("return ") + expression;
        if (luaL_dostring(L, chunk.c_str()) != LUA_OK)
        {
            ADD_FAILURE() << lua_tostring(L, -1);
            // The error message is popped so that a failed expression leaves the stack balanced.
            // The failure is recorded without ending the test, and the caller gets null.
            lua_pop(L, 1);
            return nullptr;
        }
        void* pointer = lua_touserdata(L, -1);
        lua_pop(L, 1);
        return pointer;
    }

    // A full cycle also runs the finalisers of the proxies it finds unreachable, so counts can be
    // checked as soon as this returns.
    void collect() { lua_gc(L, LUA_GCCOLLECT, 0); }

    Widget m_widget;
};

TEST_F(ProxyTest, ConvertsToEveryBaseWithItsPointerAdjustment)
{
    pushPtrProxy(L, &m_widget);
    lua_setglobal(L, "widget");
    EXPECT_EQ(pointerOf("asWidget(widget)"), &m_widget);
    EXPECT_EQ(pointerOf("asShape(widget)"), static_cast<Shape*>(&m_widget));
    EXPECT_EQ(pointerOf("asNamed(widget)"), static_cast<Named*>(&m_widget));
    // Guards the checks above: if both addresses were equal, a conversion without any adjustment
    // would pass them too.
    EXPECT_NE(static_cast<void*>(static_cast<Named*>(&m_widget)), static_cast<void*>(&m_widget));
    // Class variables of the second base read the right subobject.
    EXPECT_EQ(eval("widget.nameLength"), "5");
    EXPECT_EQ(run("widget.nameLength = 9"), "");
    EXPECT_EQ(m_widget.m_nNameLength, 9);
}

TEST_F(ProxyTest, PushedAsABaseConvertsThroughTheMostDerivedObject)
{
    // The pointer pushed is the address of the Named part, past the start of the widget. Reaching
    // Shape from it means going through the whole object, as Named and Shape are unrelated to each
    // other.
    pushPtrProxy<Named>(L, &m_widget);
    lua_setglobal(L, "named");
    EXPECT_EQ(eval("getmetatable(named).__name"), "Widget");
    EXPECT_EQ(pointerOf("asShape(named)"), static_cast<Shape*>(&m_widget));
    EXPECT_EQ(pointerOf("asWidget(named)"), &m_widget);
}

TEST_F(ProxyTest, UnboundSubclassUsesTheDeclaredClass)
{
    HiddenWidget hidden;
    // The object's real class has no binding, so the proxy falls back to Widget, the class named
    // in the push, and reaches the bases through that.
    pushPtrProxy<Widget>(L, &hidden);
    lua_setglobal(L, "hidden");
    EXPECT_EQ(eval("getmetatable(hidden).__name"), "Widget");
    EXPECT_EQ(pointerOf("asNamed(hidden)"), static_cast<Named*>(&hidden));
}

TEST_F(ProxyTest, SubclassBoundAfterItsObjectsWerePushedIsUsedFromTheNextPush)
{
    LateBoundWidget late;
    pushPtrProxy<Widget>(L, &late);
    lua_setglobal(L, "before");
    EXPECT_EQ(eval("getmetatable(before).__name"), "Widget");

    // Binding does not revisit existing proxies. The same object pushed again gets the new class
    // table, while the global before keeps Widget's.
    class_def<LateBoundWidget>("LateBoundWidget", L).parent<Widget>("Widget").variable("extra", &LateBoundWidget::m_nExtra);
    pushPtrProxy<Widget>(L, &late);
    lua_setglobal(L, "after");
    EXPECT_EQ(eval("getmetatable(after).__name"), "LateBoundWidget");
    // The new proxy is an object of the subclass itself, and of its bases.
    EXPECT_EQ(eval("after.extra"), "7");
    EXPECT_EQ(pointerOf("asNamed(after)"), static_cast<Named*>(&late));
    EXPECT_EQ(eval("after.nameLength"), "5");
    // The proxy pushed before keeps the class it was given.
    EXPECT_EQ(eval("getmetatable(before).__name"), "Widget");
}

TEST_F(ProxyTest, ClassPushedAsReachesTheBasesTheObjectsOwnClassDoesNot)
{
    // Bound without parent(), so its own class table leads to no base. The conversions below
    // succeed through Widget, the class the object is pushed as.
    class_def<UnlinkedWidget>("UnlinkedWidget", L);
    UnlinkedWidget pointed;
    pushPtrProxy<Widget>(L, &pointed);
    lua_setglobal(L, "pointed");
    pushPtrProxy<Named>(L, &pointed);
    lua_setglobal(L, "named");
    const auto shared = std::make_shared<UnlinkedWidget>();
    pushSharedPtrProxy<Widget>(L, shared);
    lua_setglobal(L, "shared");

    EXPECT_EQ(eval("getmetatable(pointed).__name"), "UnlinkedWidget");
    EXPECT_EQ(pointerOf("asNamed(pointed)"), static_cast<Named*>(&pointed));
    EXPECT_EQ(pointerOf("asShape(pointed)"), static_cast<Shape*>(&pointed));
    EXPECT_EQ(pointerOf("asWidget(shared)"), static_cast<Widget*>(shared.get()));
    EXPECT_EQ(pointerOf("asNamed(shared)"), static_cast<Named*>(shared.get()));
    // A raw object is the pointer as pushed, with its adjustment.
    EXPECT_EQ(pointerOf("rawSecond(nil, named)"), static_cast<Named*>(&pointed));
    // Neither class reaches a sibling base of the class pushed as, nor a class below it.
    EXPECT_THAT(run("asShape(named)"), HasSubstr("type does not match. stack index 1"));
    // The object really is a Widget, yet this is refused: pushed as Named, it can be reached as
    // its own class or through Named's links, and neither leads to Widget.
    EXPECT_THAT(run("asWidget(named)"), HasSubstr("type does not match. stack index 1"));
}

// A base link is the process's and stays once made: only a fresh process has none yet.
TEST_F(ProxyTest, BaseLinkedAfterARefusedConversionIsReachedFromThenOn)
{
    // Named comes first in LateLinkedShape, so its Shape part lies at an offset and the address
    // check proves that the late link adjusts the pointer. Named itself is never linked, so
    // converting to it is still refused at the end, although the C++ type derives from it.
    EXPECT_IN_FRESH_PROCESS({
        LateLinkedShape shape;
        pushPtrProxy(L, &shape);
        lua_setglobal(L, "shape");
        EXPECT_THAT(run("asShape(shape)"), HasSubstr("type does not match"));

        class_def<LateLinkedShape>("LateLinkedShape", L).parent<Shape>("Shape");
        EXPECT_EQ(pointerOf("asShape(shape)"), static_cast<Shape*>(&shape));
        EXPECT_NE(static_cast<void*>(static_cast<Shape*>(&shape)), static_cast<void*>(&shape));
        EXPECT_THAT(run("asNamed(shape)"), HasSubstr("type does not match"));
    });
}

TEST_F(ProxyTest, RefusesWhatIsNoProxyOfTheClass)
{
    pushPtrProxy(L, &m_widget);
    lua_setglobal(L, "widget");
    // The same address as the widget, but a light userdata carries no proxy and so nothing that
    // tells its type.
    lua_pushlightuserdata(L, &m_widget);
    lua_setglobal(L, "light");
    struct Case
    {
        const char* call;
        const char* error;
    };
    // Order matters: the last entry leaves io.stdout wearing Widget's table for the rest of this
    // state, so the entry that needs the plain file handle comes before it.
    const Case cases[] = {
        {"asUnrelated(widget)", "type does not match. stack index 1"},
        {"secondAsWidget(nil, light)", "type does not match. stack index 2"},
        {"asWidget(io.stdout)", "type does not match. stack index 1"},
        // A foreign userdata wearing a class table is still refused.
        {"asWidget(debug.setmetatable(io.stdout, Widget))", "type does not match. stack index 1"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.call);
        EXPECT_THAT(run(c.call), HasSubstr(c.error));
    }
}

TEST_F(ProxyTest, RawObjectsComeFromNonOwningProxiesOnly)
{
    // Pushed as the second base on purpose: a raw read returns the stored Named address, not the
    // start of the widget.
    pushPtrProxy<Named>(L, &m_widget);
    lua_setglobal(L, "named");
    pushValProxy(L, Shape());
    lua_setglobal(L, "owned");
    EXPECT_EQ(pointerOf("rawSecond(nil, named)"), static_cast<Named*>(&m_widget));
    struct Case
    {
        const char* call;
        const char* error;
    };
    // Raw reads refuse an owning proxy at index 1 too, unlike the typed conversion, which accepts
    // one there.
    const Case cases[] = {
        {"rawSecond(nil, owned)", "ProxyDataToCpp error: need pure ptr get shared_ptr"},
        {"rawFirst(owned)", "ProxyDataToCpp error: need pure ptr get shared_ptr"},
        {"rawSecond(nil, io.stdout)", "type does not match. stack index 2"},
        {"rawSecond(nil, 3)", "no class at first argument"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.call);
        EXPECT_THAT(run(c.call), HasSubstr(c.error));
    }
}

TEST_F(ProxyTest, ObjectListsAreCopiedFromOwningAndNonOwningProxies)
{
    m_widget.m_nSides = 3;
    pushPtrProxy(L, &m_widget);
    lua_setglobal(L, "widget");
    Shape five;
    five.m_nSides = 5;
    pushValProxy(L, five);
    lua_setglobal(L, "owned");
    Unrelated other;
    pushPtrProxy(L, &other);
    lua_setglobal(L, "unrelated");
    EXPECT_EQ(eval("sidesOfCopies({widget, owned, widget})"), "353");
    EXPECT_EQ(eval("sidesOfCopies({})"), "0");
    EXPECT_THAT(run("sidesOfCopies({widget, 3})"), HasSubstr("no class at first argument"));
    // The list itself is at index 1, and the element being read sits above it, so the error names
    // index 2.
    EXPECT_THAT(run("sidesOfCopies({unrelated})"), HasSubstr("type does not match. stack index 2"));
    EXPECT_THAT(run("sidesOfCopies(nil)"), HasSubstr("attempt to get length"));
}

TEST_F(ProxyTest, NonUserdataRaisesTheNoClassErrorWithATraceback)
{
    for (const char* call : {"asWidget(nil)", "asWidget({})", "asWidget(3)"})
    {
        SCOPED_TRACE(call);
        // StartsWith pins the leading newline and the place of the traceback, which follows the
        // message directly.
        EXPECT_THAT(run(call), StartsWith("\n no class at first argument. (forgot ':' expression ?)\nstack traceback:"));
    }
}

TEST_F(ProxyTest, ValueProxyOwnsACopyUntilCollected)
{
    const int before = Counted::s_nAlive;
    {
        Counted original;
        pushValProxy(L, original);
        lua_setglobal(L, "value");
    }
    // The original has left its scope, so the one instance above the starting count is the copy
    // that the proxy owns.
    EXPECT_EQ(Counted::s_nAlive, before + 1);
    EXPECT_NE(pointerOf("asCounted(value)"), nullptr);
    EXPECT_THAT(run("secondAsCounted(nil, value)"), HasSubstr("ProxyDataToCpp error: need pure ptr get shared_ptr"));
    // The global is the last reference to the proxy; without clearing it the collection would
    // leave the copy alive.
    ASSERT_EQ(run("value = nil"), "");
    collect();
    EXPECT_EQ(Counted::s_nAlive, before);
}

TEST_F(ProxyTest, OwningProxyOnTheTopIsRefusedEvenWhenAlone)
{
    pushValProxy(L, Counted());
    lua_setglobal(L, "value");
    // With a single argument, -1 and 1 name the same value, yet the owning proxy is refused: the
    // index as written decides, not the slot it resolves to.
    EXPECT_THAT(run("topAsCounted(value)"), HasSubstr("ProxyDataToCpp error: need pure ptr get shared_ptr"));
    pushPtrProxy(L, &m_widget);
    lua_setglobal(L, "widget");
    EXPECT_EQ(pointerOf("asWidget(widget)"), &m_widget);
}

TEST_F(ProxyTest, CollectedValueProxyLeavesTheValueToItsOtherShares)
{
    const int before = Counted::s_nAlive;
    pushValProxy(L, Counted());
    auto* proxy = dynamic_cast<Shared_PtrProxy<Counted>*>(ProxyImpl::fromStack(L, -1));
    ASSERT_NE(proxy, nullptr);
    // Takes a second share while the proxy is still on the stack. After the collection below the
    // proxy pointer dangles, so only share is used from then on.
    std::shared_ptr<Counted> share = proxy->pointer();
    lua_pop(L, 1);
    collect();
    EXPECT_EQ(share.use_count(), 1);
    EXPECT_EQ(Counted::s_nAlive, before + 1);
    share.reset();
    EXPECT_EQ(Counted::s_nAlive, before);
}

TEST_F(ProxyTest, CollectedPointerProxyLeavesItsObject)
{
    auto* object = new Counted();
    // Taken after the object was made, so it includes it. An unchanged count after the collection
    // shows that the proxy did not delete what it points to, and the test still has to.
    const int alive = Counted::s_nAlive;
    pushPtrProxy(L, object);
    lua_pop(L, 1);
    collect();
    EXPECT_EQ(Counted::s_nAlive, alive);
    delete object;
}

TEST_F(ProxyTest, SharedPointerProxySharesItsObject)
{
    auto shared = std::make_shared<Counted>();
    pushSharedPtrProxy(L, shared);
    lua_setglobal(L, "shared");
    // One share is the local variable's and one the proxy's; collecting the proxy brings the count
    // back to 1.
    EXPECT_EQ(shared.use_count(), 2);
    EXPECT_EQ(pointerOf("asCounted(shared)"), shared.get());
    ASSERT_EQ(run("shared = nil"), "");
    collect();
    EXPECT_EQ(shared.use_count(), 1);
    // An empty shared pointer is pushed as nil, so a script can test for it and no proxy without
    // an object comes about.
    pushSharedPtrProxy(L, std::shared_ptr<Counted>());
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_pop(L, 1);
}

TEST_F(ProxyTest, CountedProxyHoldsOneCount)
{
    RefObject object;
    pushAutoRefProxy(L, &object);
    lua_setglobal(L, "counted");
    // The push adds one count, 0 to 1, and the finaliser gives it back, 1 to 0.
    EXPECT_EQ(object.m_nRefs, 1);
    EXPECT_EQ(pointerOf("asRefObject(counted)"), &object);
    ASSERT_EQ(run("counted = nil"), "");
    collect();
    EXPECT_EQ(object.m_nRefs, 0);
}

TEST_F(ProxyTest, CollectorRunsOncePerProxyAndIgnoresTables)
{
    const int before = Counted::s_nAlive;
    pushValProxy(L, Counted());
    lua_setglobal(L, "value");
    // The table wearing Counted as its metatable makes the collector call __gc with a table later
    // on. The repeated calls on value must release the copy once, and the calls on a table and a
    // file handle must do nothing.
    ASSERT_EQ(run("setmetatable({}, Counted)\n"
                  "Counted.__gc(value)\n"
                  "Counted.__gc(value)\n"
                  "Counted.__gc({})\n"
                  "Counted.__gc(io.stdout)"),
              "");
    collect();
    EXPECT_EQ(Counted::s_nAlive, before);
    // The global still holds the userdata, but its proxy has ended, so a conversion is refused as
    // a type mismatch instead of reaching a destroyed object.
    EXPECT_THAT(run("asCounted(value)"), HasSubstr("type does not match. stack index 1"));
}

TEST_F(ProxyTest, HandleProxyFindsItsObjectOnlyWhileTheHandleIsValid)
{
    HandleWindow window;
    window.m_nHandle = (1u << 16) | 0u;
    // The table is static and keeps what the previous test left in it, so a test that uses handles
    // sets both fields before its first push.
    HandleTable::s_pWindow = &window;
    HandleTable::s_nGeneration = 1;
    pushRestrictedHandle(L, &window);
    lua_setglobal(L, "window");
    pushPtrProxy(L, &m_widget);
    lua_setglobal(L, "widget");

    EXPECT_EQ(eval("getmetatable(window).__name"), "HandleWindow");
    EXPECT_EQ(pointerOf("windowOf(window)"), &window);
    EXPECT_THAT(run("windowOf(widget)"), HasSubstr("type does not match. stack index 1"));
    EXPECT_THAT(run("windowOf(nil)"), StartsWith("\n no class at first argument."));
    // The handle never hands out its pointer as a plain object.
    EXPECT_THAT(run("asShape(window)"), HasSubstr("type does not match. stack index 1"));

    // A window that a script holds by value is no handle.
    pushValProxy(L, window);
    lua_setglobal(L, "ownedWindow");
    EXPECT_THAT(run("windowOf(ownedWindow)"), HasSubstr("type does not match. stack index 1"));

    // The window object still exists, but its handle carries generation 1, which no longer
    // matches. This error differs from a type mismatch: the proxy is of the right kind and its
    // object is gone.
    HandleTable::s_nGeneration = 2;
    EXPECT_THAT(run("windowOf(window)"), HasSubstr("access object by invalid handle. stack index 1"));
}

TEST_F(ProxyTest, AHandleHasOneProxyUntilNoScriptHoldsIt)
{
    HandleWindow window;
    window.m_nHandle = (1u << 16) | 0u;
    HandleTable::s_pWindow = &window;
    HandleTable::s_nGeneration = 1;
    pushRestrictedHandle(L, &window);
    // The second push gives the same userdata as the first, as rawequal shows. Plain pointer
    // proxies differ: two pushes of one object give two userdata.
    pushRestrictedHandle(L, &window);
    EXPECT_TRUE(lua_rawequal(L, -1, -2));
    lua_setglobal(L, "window");
    lua_settop(L, 0);

    // The kept proxy of a gone window is stale as a new one would be.
    HandleTable::s_nGeneration = 2;
    EXPECT_THAT(run("windowOf(window)"), HasSubstr("access object by invalid handle. stack index 1"));

    // Another handle is another proxy, and the cache keeps no proxy alive.
    HandleWindow next;
    next.m_nHandle = (2u << 16) | 0u;
    HandleTable::s_pWindow = &next;
    pushRestrictedHandle(L, &next);
    lua_getglobal(L, "window");
    EXPECT_FALSE(lua_rawequal(L, -1, -2));
    // Clears the proxies still on the stack, which would otherwise keep them reachable during the
    // collections below.
    lua_settop(L, 0);
    // Once the global is cleared, the weak table is the script's sole link to the proxy. A cache
    // that held it strongly would keep weak[1] from becoming nil.
    EXPECT_EQ(run("weak = setmetatable({window}, {__mode = 'v'}) window = nil collectgarbage() collectgarbage()"), "");
    EXPECT_EQ(eval("weak[1]"), "nil");
}

TEST_F(ProxyTest, PushesGiveNilForNullAndANewUserdataEachTime)
{
    pushPtrProxy<Widget>(L, nullptr);
    pushAutoRefProxy<RefObject>(L, nullptr);
    pushRestrictedHandle<HandleWindow>(L, nullptr);
    EXPECT_TRUE(lua_isnil(L, -1) && lua_isnil(L, -2) && lua_isnil(L, -3));
    lua_settop(L, 0);

    pushPtrProxy(L, &m_widget);
    pushPtrProxy(L, &m_widget);
    EXPECT_FALSE(lua_rawequal(L, -1, -2));
    lua_settop(L, 0);

    std::vector<Widget*> widgets{&m_widget, nullptr, &m_widget};
    // A null element becomes nil in its own position and does not shift the rest: the widget after
    // it is still list[3].
    pushPtrArray(L, widgets);
    lua_setglobal(L, "list");
    EXPECT_EQ(eval("list[1].sides .. tostring(list[2]) .. list[3].sides"), "4nil4");
}

TEST_F(ProxyTest, ProxyOfAClassWithoutTableIsStillFinalised)
{
    // Derives from Counted so that its destruction is counted, and has no class_def, so there is
    // no class table to attach.
    struct Unbound : Counted
    {
    };
    const int before = Counted::s_nAlive;
    pushValProxy(L, Unbound());
    // The proxy has a metatable even so, which is what lets the collector finalise it; it just has
    // no __index, so a script reaches no members through it.
    ASSERT_TRUE(lua_getmetatable(L, -1));
    lua_getfield(L, -1, "__index");
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_settop(L, 0);
    collect();
    EXPECT_EQ(Counted::s_nAlive, before);
}
}

namespace
{
struct Reading
{
    int m_nValue = 7;
    // Takes one argument by value and one by reference, so reading the second can run script code
    // after the first was copied. With the default 7 and an x of 1 the result is 8.
    int valueOf(Reading other, const ZEPH::Vector3& offset) const { return other.m_nValue + static_cast<int>(offset.x); }
};
}

// An owned value taken by value is copied as it is read: a later argument's conversion that calls
// its proxy's finaliser (a vector table's "__index") ends the object, not the copy.
TEST_F(ProxyTest, AValueTakenByValueOutlivesItsProxyFinalisedByALaterArgument)
{
    class_def<Reading>("Reading", L).method("valueOf", &Reading::valueOf);
    pushValProxy(L, Reading());
    lua_setglobal(L, "reading");
    pushValProxy(L, Reading());
    lua_setglobal(L, "other");
    // Reading offset calls __index, which finalises other while the call's arguments are still
    // being gathered; the copy made before gives 7 + 1 = 8. The second call passes a plain vector
    // and must fail, which proves that the finaliser really ended other's object.
    EXPECT_EQ(run("local offset = setmetatable({}, {__index = function() getmetatable(other).__gc(other) return 1 end})"
                  " assert(reading:valueOf(other, offset) == 8)"
                  " assert(not pcall(reading.valueOf, reading, other, {x = 1, y = 0, z = 0}))"),
              "");
}
