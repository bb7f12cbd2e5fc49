/*
 * Checks what a script gets when it calls a bound class's new: how each kind of argument is
 * converted, which allocator provides the object, how its size is charged and when it is released.
 * The fixture binds small structs into the Lua state before each test; the tests then run script
 * text and compare results as strings, or read the native object back through objectOf. Several
 * tests compare the EditorLike live counter with a value taken at their start, calling collect
 * first where a release is expected. Values pass between script steps through Lua globals, because
 * a chunk's locals end with it.
 */
#include "engine/script/ConstructorEntry.h"

#include "engine/memory/AllocatedObject.h"
#include "engine/memory/EngineMemory.h"
#include "engine/memory/MallocBinned.h"
#include "engine/script/ProxyPush.h"
#include "engine/script/class_def.h"
#include "ScriptTestSupport.h"
#include "tests/support/ScriptChargeChecks.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace ConstructorEntryCases
{
using namespace LUA_REGISTER;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Begins with a newline, so a StartsWith match on it also shows that no script position was put in
// front of the message.
const char* const NoClassMessage = "\n no class at first argument. (forgot ':' expression ?)";

// Small stand-ins for the client classes that scripts construct, one per argument kind.
enum class TouchKind : std::int32_t
{
};
}

// A specialization must be declared in a namespace enclosing its template, so the test namespace
// is closed around it. It also has to come before the binding that uses TouchKind as a constructor
// argument.
template <>
struct LUA_REGISTER::ScriptEnumRange<ConstructorEntryCases::TouchKind>
    : LUA_REGISTER::ScriptEnumInt32<ConstructorEntryCases::TouchKind>
{
};

namespace ConstructorEntryCases
{
struct TouchLike
{
    // The enum is stored as a plain integer, so the bound field is read back by scripts as an
    // ordinary number.
    TouchLike(TouchKind kind, std::int32_t stamp) : m_nKind(static_cast<std::int32_t>(kind)), m_nStamp(stamp) {}
    std::int32_t m_nKind;
    std::int32_t m_nStamp;
};

struct QuaternionLike
{
    QuaternionLike(float w, float x, float y, float z) : m_fW(w), m_fX(x), m_fY(y), m_fZ(z) {}
    float m_fW, m_fX, m_fY, m_fZ;
};

struct WindowTypeLike
{
    // The non-zero default lets a test tell that this very object reached the WindowLike
    // constructor: the window's kind must then be 3.
    int m_nKind = 3;
};
struct WindowLike
{
    WindowLike(const WindowTypeLike& type, const ZEPH::String& name) : m_nKind(type.m_nKind), m_strName(name) {}
    int m_nKind;
    ZEPH::String m_strName;
};

struct EditorLike
{
    // Shared by all tests in the process, so only differences from an earlier reading mean
    // anything. The implicit copy constructor does not count, so the balance holds for objects
    // built through the constructor below.
    static inline int s_nAlive = 0;
    EditorLike(const ZEPH::String& name, bool visible) : m_strName(name), m_bVisible(visible) { ++s_nAlive; }
    ~EditorLike() { --s_nAlive; }
    ZEPH::String m_strName;
    bool m_bVisible;
};

struct ImageLike
{
    explicit ImageLike(std::array<float, 4> uv) : m_uv(uv) {}
    std::array<float, 4> m_uv;
    float left() const { return m_uv[0]; }
};
struct GlyphLike
{
    // Keeps only the address; the image has to outlive the glyph for the pointer to stay usable.
    GlyphLike(float advance, const ImageLike* image) : m_fAdvance(advance), m_pImage(image) {}
    float m_fAdvance;
    const ImageLike* m_pImage;
};

// A class of the engine allocator, and one of the general heap.
struct EngineThing : ZEPH::AllocatedObject<>
{
    int m_nValue = 5;
};
struct HeapThing
{
    int m_nValue = 5;
};

// An object much larger than its proxy.
struct BulkyThing
{
    // At 65,536 bytes, an accounting that saw only the proxy would miss nearly all of the object's
    // cost.
    std::array<std::byte, 64 * 1024> m_bytes{};
};

struct Throwing
{
    explicit Throwing(std::int32_t) { throw std::runtime_error("refused by the constructor"); }
};

class ConstructorEntryTest : public ScriptTest::EngineTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because the bindings below need the state in L.
        EngineTest::SetUp();
        class_def<TouchLike>("TouchLike", L)
            .constructor<TouchKind, std::int32_t>()
            .variable("kind", &TouchLike::m_nKind)
            .variable("stamp", &TouchLike::m_nStamp);
        class_def<QuaternionLike>("QuaternionLike", L)
            .constructor<float, float, float, float>()
            .variable("w", &QuaternionLike::m_fW)
            .variable("x", &QuaternionLike::m_fX)
            .variable("y", &QuaternionLike::m_fY)
            .variable("z", &QuaternionLike::m_fZ);
        class_def<WindowTypeLike>("WindowTypeLike", L).constructor<>();
        class_def<WindowLike>("WindowLike", L)
            .constructor<const WindowTypeLike&, const ZEPH::String&>()
            .variable("kind", &WindowLike::m_nKind)
            .variable("name", &WindowLike::m_strName);
        class_def<EditorLike>("EditorLike", L)
            .constructor<const ZEPH::String&, bool>()
            .variable("name", &EditorLike::m_strName)
            .variable("visible", &EditorLike::m_bVisible);
        class_def<ImageLike>("ImageLike", L).constructor<std::array<float, 4>>().variable("uv", &ImageLike::m_uv);
        class_def<GlyphLike>("GlyphLike", L).constructor<float, const ImageLike*>().variable("advance", &GlyphLike::m_fAdvance);
        class_def<EngineThing>("EngineThing", L).constructor<>();
        class_def<HeapThing>("HeapThing", L).constructor<>();
        class_def<BulkyThing>("BulkyThing", L).constructor<>();
        class_def<Throwing>("Throwing", L).constructor<std::int32_t>();
    }

    // The object of the proxy that the expression gives, read as native code reads a result.
    template <typename T>
    T* objectOf(const char* expression)
    {
        // The prefix turns an expression into a chunk that leaves its value on top of the stack,
        // where index -1 finds it.
        const std::string chunk = std::string("return ") + expression;
        if (luaL_dostring(L, chunk.c_str()) != LUA_OK)
        {
            ADD_FAILURE() << lua_tostring(L, -1);
            lua_pop(L, 1);
            return nullptr;
        }
        // The pointer does not keep the object alive. After the pop, only a reference held
        // elsewhere in the state, such as a global, protects it from the next collection.
        T* object = ObjectConversion<T>::tryRead(L, -1);
        lua_pop(L, 1);
        return object;
    }

    // A full cycle also runs the finalizers of the objects it finds dead, so live counts can be
    // compared straight afterwards.
    void collect() { lua_gc(L, LUA_GCCOLLECT, 0); }
};

TEST_F(ConstructorEntryTest, NumbersAreReadByTheirKind)
{
    struct Case
    {
        const char* call;
        const char* expected;
    };
    // The enum drops its fraction toward zero, so -1.9 gives -1 and not -2. The integer has no
    // such fallback: 2.5 has no exact integer value and gives 0, while the text '3' converts to 3.
    // Missing arguments give 0 for both.
    const Case cases[] = {
        // A truncated number, then an integer that needs an exact value.
        {"TouchLike.new(1.9, 2.5)", "1 0"},
        {"TouchLike.new(-1.9, '3')", "-1 3"},
        {"TouchLike.new()", "0 0"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.call);
        // The statements are wrapped in a function called on the spot, because eval is given an
        // expression.
        const std::string code = std::string("(function() local t = ") + c.call + " return t.kind .. ' ' .. t.stamp end)()";
        EXPECT_EQ(eval(code.c_str()), c.expected);
    }
    // The class table is itself the metatable of the objects it makes.
    EXPECT_EQ(eval("getmetatable(TouchLike.new(1, 2)) == TouchLike"), "true");
}

TEST_F(ConstructorEntryTest, AColonCallShiftsTheArguments)
{
    // The class table at position 1 reads as the number 0.
    ASSERT_EQ(run("q = QuaternionLike:new(1, 0, 0, 0)"), "");
    // The colon passes five values: the table, 1, 0, 0, 0. The four parameters take the first
    // four, so w is 0, x receives the intended w, and the last value is dropped.
    EXPECT_EQ(eval("q.w .. ' ' .. q.x .. ' ' .. q.y .. ' ' .. q.z"), "0.0 1.0 0.0 0.0");
    // Where position 1 is an object, the class table is refused.
    EXPECT_THAT(run("WindowLike:new(WindowTypeLike.new(), 'w')"), StartsWith(std::string(NoClassMessage) + "\nstack traceback:"));
}

TEST_F(ConstructorEntryTest, AnOwningProxyIsAnObjectAtPositionOneOnly)
{
    EXPECT_EQ(eval("WindowLike.new(WindowTypeLike.new(), 'main').kind"), "3");
    ASSERT_EQ(run("image = ImageLike.new({1, 2, 3, 4})"), "");
    // The image proxy made by new owns its object and stands at position 2 here, whereas the
    // WindowTypeLike above was accepted at position 1.
    EXPECT_THAT(run("GlyphLike.new(1.5, image)"), EndsWith("ProxyDataToCpp error: need pure ptr get shared_ptr"));
    // A pointer proxy is accepted anywhere.
    static ImageLike kept({9, 0, 0, 0});
    // Static storage keeps the address valid however long the state holds this proxy.
    pushPtrProxy(L, &kept);
    lua_setglobal(L, "keptImage");
    EXPECT_EQ(eval("GlyphLike.new(1.5, keptImage).advance"), "1.5");
    // Comparing addresses shows that the constructor received the original image and not a copy.
    EXPECT_EQ(objectOf<GlyphLike>("GlyphLike.new(1.5, keptImage)")->m_pImage, &kept);
    // The object readers give the no-class message at every position.
    EXPECT_THAT(run("GlyphLike.new(1.5, 7)"), StartsWith(NoClassMessage));
}

TEST_F(ConstructorEntryTest, FlagsAndTexts)
{
    struct Case
    {
        const char* arguments;
        const char* expected;
    };
    // The flag follows numeric value, not Lua truthiness: the text '0' is true to Lua yet reads as
    // false, and 2 reads as true. NaN and a missing argument also read as false.
    const Case cases[] = {
        {"'hero'", "hero false"},
        {"'hero', 2", "hero true"},
        {"'hero', true", "hero true"},
        {"'hero', '0'", "hero false"},
        {"'hero', 0/0", "hero false"},
        {"'a\\0b', 1", "3 true"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.arguments);
        // A name with an embedded zero byte is reported by its length, since the expected text is
        // a C string that would end there. For 'a\0b' the 3 proves that nothing after the zero was
        // cut off.
        const std::string code = std::string("local e = EditorLike.new(") + c.arguments +
                                 ") result = (e.name:find('\\0') and #e.name or e.name) .. ' ' .. tostring(e.visible)";
        ASSERT_EQ(run(code.c_str()), "");
        EXPECT_EQ(eval("result"), c.expected);
    }
}

TEST_F(ConstructorEntryTest, ARectangleIsReadByPositionWithHolesAsZero)
{
    // Index 2 is nil and index 4 is absent; both become 0 without moving the 1 from the third
    // place.
    EXPECT_EQ(eval("table.concat(ImageLike.new({0, nil, 1}).uv, ',')"), "0.0,0.0,1.0,0.0");
    // Lua strings can be indexed through the string library's metatable, and integer keys find
    // nothing there, so four zeros result. A number has no such metatable and raises an error.
    EXPECT_EQ(eval("table.concat(ImageLike.new('text').uv, ',')"), "0.0,0.0,0.0,0.0");
    EXPECT_THAT(run("ImageLike.new(5)"), HasSubstr("attempt to index a number value"));
}

TEST_F(ConstructorEntryTest, EachCallMakesAnIndependentObjectThatTheCollectorReleases)
{
    // Objects left by earlier tests may still be counted, so the test measures from here.
    const int before = EditorLike::s_nAlive;
    ASSERT_EQ(run("first = EditorLike.new('one', true) second = EditorLike.new('two', true)\n"
                  "first.visible = false"),
              "");
    EXPECT_EQ(EditorLike::s_nAlive, before + 2);
    EXPECT_EQ(eval("tostring(first.visible) .. ' ' .. tostring(second.visible)"), "false true");
    ASSERT_EQ(run("first = nil"), "");
    collect();
    EXPECT_EQ(EditorLike::s_nAlive, before + 1);
    EXPECT_EQ(eval("second.name"), "two");
}

TEST_F(ConstructorEntryTest, TheObjectComesFromItsClassesOwnAllocator)
{
    // Receives the block size from the lookups below; the return value tells whether the engine
    // allocator knows the address.
    std::uint64_t blockSize = 0;
    ASSERT_EQ(run("engineThing = EngineThing.new() heapThing = HeapThing.new()"), "");
    auto* engineThing = objectOf<EngineThing>("engineThing");
    ASSERT_NE(engineThing, nullptr);
    EXPECT_TRUE(ZEPH::createGlobalMalloc()->BlockSizeOf(engineThing, blockSize));
    // Not an equality, because an allocator may hand out a block larger than the request.
    EXPECT_GE(blockSize, sizeof(EngineThing));
    auto* heapThing = objectOf<HeapThing>("heapThing");
    ASSERT_NE(heapThing, nullptr);
    EXPECT_FALSE(ZEPH::createGlobalMalloc()->BlockSizeOf(heapThing, blockSize));
    // A copy of a returned value takes the same road.
    pushValProxy(L, *engineThing);
    // The copy is referenced only from the stack, so it is checked before the pop.
    auto* copy = ObjectConversion<EngineThing>::tryRead(L, -1);
    ASSERT_NE(copy, engineThing);
    EXPECT_TRUE(ZEPH::createGlobalMalloc()->BlockSizeOf(copy, blockSize));
    lua_pop(L, 1);
}

TEST_F(ConstructorEntryTest, WithoutItsGlobalTheObjectKeepsItsClassAndIsReleased)
{
    const int before = EditorLike::s_nAlive;
    // The function is saved in a local before the global is cleared, so this call works only if
    // new does not look its class up by global name.
    ASSERT_EQ(run("local new = EditorLike.new EditorLike = nil\n"
                  "orphan = new('orphan', true)"),
              "");
    EXPECT_EQ(EditorLike::s_nAlive, before + 1);
    EXPECT_EQ(eval("orphan.name"), "orphan");
    ASSERT_EQ(run("orphan = nil"), "");
    collect();
    EXPECT_EQ(EditorLike::s_nAlive, before);
}

// The class table takes new members, but what a script writes over the binding's metamethods, or
// a table put in the class's global, reaches no object: every object is still released.
TEST_F(ConstructorEntryTest, AScriptCannotTakeTheBindingsMetamethodsFromTheObjects)
{
    const int before = EditorLike::s_nAlive;
    // The overwrites come before the first object, and the decoy global before the second, so kept
    // and replaced cover both ways of interfering.
    ASSERT_EQ(run("EditorLike.__gc = function() end\n"
                  "EditorLike.__index = function() return 'forged' end\n"
                  "EditorLike.__newindex = function() end\n"
                  "EditorLike.describe = function(self) return 'editor ' .. self.name end\n"
                  "kept = EditorLike.new('kept', true)\n"
                  "local class = EditorLike\n"
                  "EditorLike = setmetatable({}, {__gc = function() end})\n"
                  "replaced = class.new('replaced', true)"),
              "");
    EXPECT_EQ(EditorLike::s_nAlive, before + 2);
    // With the forged __index in effect, describe would be the string 'forged' and the call would
    // fail.
    EXPECT_EQ(eval("kept:describe()"), "editor kept");
    // The script's empty __newindex would swallow this write, so reading 'renamed' back shows that
    // the binding's own handler ran.
    ASSERT_EQ(run("replaced.name = 'renamed'"), "");
    EXPECT_EQ(eval("replaced.name"), "renamed");
    EXPECT_EQ(eval("getmetatable(kept) == getmetatable(replaced)"), "true");
    ASSERT_EQ(run("kept = nil replaced = nil"), "");
    collect();
    EXPECT_EQ(EditorLike::s_nAlive, before);
}

TEST_F(ConstructorEntryTest, AFailingConstructorRaisesItsMessageAndLeavesNoProxy)
{
    // The C++ exception arrives as a script error whose text ends with the exception's message.
    EXPECT_THAT(run("Throwing.new(1)"), EndsWith("refused by the constructor"));
    // A proxy left behind for the unfinished object would be finalized here, within the test.
    collect();
}

// Each object is charged to the script's state at its size, from the "new" until the collector
// releases it.
TEST_F(ConstructorEntryTest, ObjectsAreChargedToTheScriptsState)
{
    TestSupport::expectScriptChargeHolds(
        L, engine.bounds(), TestSupport::loopsOf("BulkyThing", "BulkyThing.new()", sizeof(BulkyThing), 1000));
}
}
