/*
 * Runs Lua snippets against bound native classes and checks how a call wrapper converts arguments,
 * calls the function and pushes its result or raises an error. BindingFixture binds the test
 * classes and publishes its own objects as globals; the native functions record what they receive,
 * so a test can compare the values and prove that a refused call never ran. CallWrapperTest
 * repeats its cases for both ways of binding a static function. ForgedUpvalueTest swaps the values
 * held by closures and expects the call to be refused. Some state is static and outlives a test,
 * so bindAll resets it.
 */
#include "engine/script/CallWrapper.h"

#include "engine/script/BoundFunctionWrappers.h"

#include "engine/exception/Exception.h"
#include "engine/script/class_def.h"
#include "ScriptTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
enum class Mode
{
    First = 0,
    Second = 2,
};
}

// A numbered gap: 1 names no mode.
template <>
struct LUA_REGISTER::ScriptEnumRange<Mode> : LUA_REGISTER::ScriptEnumValues<Mode::First, Mode::Second>
{
};

namespace
{

// Keeps what its calls received.
struct Recorder
{
    virtual ~Recorder() = default;

    void scalars(float f, std::int32_t i32, std::uint32_t u32, std::int64_t i64, std::int16_t i16, bool b)
    {
        m_fValue = f;
        m_nInt32 = i32;
        m_nUint32 = u32;
        m_nInt64 = i64;
        m_nInt16 = i16;
        m_bValue = b;
        ++m_nCalls;
    }
    void texts(const char* text, const ZEPH::String& engineText, std::string plainText)
    {
        // Null and an empty text both leave m_strCText empty, so this flag is what tells them
        // apart.
        m_bTextNull = text == nullptr;
        // Copying from a plain pointer stops at the first zero byte: 'a\0b' is kept as "a" here
        // but as three bytes in the other two strings.
        m_strCText = text != nullptr ? text : "";
        m_strEngineText = engineText;
        m_strPlainText = plainText;
        ++m_nCalls;
    }
    bool setMode(Mode mode)
    {
        m_eMode = mode;
        ++m_nCalls;
        return true;
    }
    // The recorder is an ordinary first argument here, which makes the mode argument 2 in a
    // refusal's message, where the method form counts it as argument 1.
    static bool staticSetMode(Recorder* recorder, Mode mode) { return recorder->setMode(mode); }
    void touch() { ++m_nCalls; }
    void takeRecorder(Recorder* other) { m_pOther = other; ++m_nCalls; }
    void takeStringThenRecorder(const ZEPH::String&, Recorder&) { ++m_nCalls; }
    void takeCallbackThenRecorder(std::function<void()>, Recorder*) { ++m_nCalls; }
    void takeTwoRecorders(Recorder*, Recorder*) { ++m_nCalls; }
    int calls() const noexcept { return m_nCalls; }
    void fail() { throw std::runtime_error("native failure"); }
    void failAsEngine() { throw ZEPH::Exception("engine failure", "CallWrapperTest.cpp"); }

    // These starting values differ from what nil converts to (0 and false), so an argument that
    // was never stored does not pass for a converted one.
    float m_fValue = -1;
    Mode m_eMode = Mode::First;
    std::int32_t m_nInt32 = -1;
    std::uint32_t m_nUint32 = 1;
    std::int64_t m_nInt64 = -1;
    std::int16_t m_nInt16 = -1;
    bool m_bValue = true;
    bool m_bTextNull = false;
    std::string m_strCText;
    ZEPH::String m_strEngineText;
    std::string m_strPlainText;
    Recorder* m_pOther = nullptr;
    // Each recording function raises this count, so an unchanged count proves that a refused call
    // did not reach native code.
    int m_nCalls = 0;
};

// Results::objects returns a pointer to this object, which therefore has static storage and
// outlives the call.
Recorder s_listed;

struct Stranger
{
    virtual ~Stranger() = default;
};

// Two bases, so the second one sits at an offset inside the derived object.
struct Body
{
    // A virtual function makes the class polymorphic, which lets the dynamic class be found from a
    // pointer to this base.
    virtual ~Body() = default;
    int m_nBody = 1;
};
struct Label
{
    virtual ~Label() = default;
    int m_nLabel = 2;
};
// The Label part does not start where the Gadget does, so a Label pointer must be adjusted before
// it is used as a Gadget.
struct Gadget : Body, Label
{
    Gadget* self() { return this; }
    const char* name() const { return "gadget"; }
};
// bindAll gives this class no table, so a result of this type has to use the table of its declared
// class.
struct UnboundGadget : Gadget
{
};
// Results declared as a base of what they point at.
struct GadgetResults
{
    // The functions below hand out pointers to these two objects, which must still exist when a
    // script uses the result.
    static inline Gadget s_gadget;
    static inline UnboundGadget s_unbound;
    static Body* asBody() { return &s_gadget; }
    static Label* asLabel() { return &s_gadget; }
    static Label* unboundAsLabel() { return &s_unbound; }
    static Label* none() { return nullptr; }
};

// A value type handed to scripts in a proxy owning a copy.
struct Spin
{
    float m_fAngle = 0;
    // Returns a new value and leaves this one as it is, so a chain of calls works on a fresh copy
    // at each step.
    Spin turned(float by) const { return {m_fAngle + by}; }
};
// noexcept is part of a function's type since C++17, so binding this function covers that form of
// signature as well.
Spin spinOf(float angle) noexcept
{
    return {angle};
}
// This function and angleOfSecond differ in where the object stands, which decides whether a proxy
// owning its value is accepted.
float angleOfFirst(const Spin& first, float)
{
    return first.m_fAngle;
}
float angleOfSecond(float, const Spin& second)
{
    return second.m_fAngle;
}

// Free functions have no Recorder to count in. The counter outlives a test, so bindAll sets it
// back to 0.
int s_nStaticCalls = 0;
void takeStringThenRecorder(const ZEPH::String&, Recorder&)
{
    ++s_nStaticCalls;
}
void failStatic()
{
    throw std::runtime_error("native failure");
}
void failStaticAsEngine()
{
    throw ZEPH::Exception("engine failure", "CallWrapperTest.cpp");
}

// Functions of every kind of result.
struct Results
{
    static auto mode() { return Mode::Second; }
    // The value does not fit a signed 32-bit integer; a script must see 4294967295 and not -1.
    static auto unsignedMax() { return std::uint32_t{4294967295u}; }
    static auto negative() { return std::int32_t{-1}; }
    // 2^40 is 1099511627776, which is lost if the result passes through 32 bits.
    static auto wide() { return std::int64_t{1} << 40; }
    static auto half() { return 0.5f; }
    static auto yes() { return true; }
    static auto noText() { return static_cast<const char*>(nullptr); }
    // The length is given explicitly because the text holds a zero byte; the script must count 3
    // bytes.
    static auto bytes() { return ZEPH::String("a\0b", 3); }
    static auto invalidVector2() { return ZEPH::Vector2(3.4028235e38f, 0); }
    static auto nanVector2() { return ZEPH::Vector2(0, NAN); }
    static auto vector3() { return ZEPH::Vector3(1, 2, 3); }
    static auto invalidVector3() { return ZEPH::Vector3(0, 0, 3.4028235e38f); }
    // The script reads w as 1.0, so the first constructor argument is w.
    static auto quaternion() { return ZEPH::Quaternion(1, 0, 0, 0); }
    static auto colour() { return ZEPH::Color(0.25f, 0.5f, 0.75f, 1); }
    static auto rect() { return ZEPH::Rect(1, 2, 3, 4); }
    static auto noEntries() { return std::map<ZEPH::String, std::int32_t>(); }
    static auto entries() { return std::map<ZEPH::String, std::int32_t>{{"fps", 60}}; }
    // The vector with NaN is pushed as nil and leaves a hole at index 2, while the third point
    // keeps index 3 instead of moving up.
    static auto points() { return std::vector<ZEPH::Vector3>{{1, 1, 1}, {NAN, 0, 0}, {3, 3, 3}}; }
    static auto objects() { return std::vector<Recorder*>{nullptr, &s_listed}; }
    static ZEPH::String joined(std::vector<ZEPH::String> parts)
    {
        ZEPH::String joined;
        for (const ZEPH::String& part : parts)
            joined += part + "|";
        return joined;
    }
    static void none() {}
    // twice and thrice have the same signature, so a wrapper shared by signature can only tell
    // them apart by the function stored with each closure.
    static std::int32_t twice(std::int32_t value) { return value * 2; }
    static std::int32_t thrice(std::int32_t value) { return value * 3; }
};

struct Window
{
    virtual ~Window() = default;
    std::uint32_t m_nHandle = 0;
    int visible() const { return 7; }
};
// One slot: index 0, generation 1 until the window is destroyed.
struct WindowSlot
{
    static inline Window* s_pWindow = nullptr;
    // A handle carries the generation it was made with, so raising this number makes older handles
    // stale without touching them.
    static inline std::uint16_t s_nGeneration = 1;
};

// Objects that scripts see as tables holding an id, like the instance tree's; nil or a table
// without a known id reads as null.
struct TableObject
{
    static inline TableObject* s_pOnly = nullptr;
    int touch() { return 5; }
};
}

// Tells the binding how to turn a Window into a number and back, so that scripts hold a handle
// that can expire instead of a pointer.
template <>
struct LUA_REGISTER::RestrictedHandleTraits<Window>
{
    static std::uint32_t handleOf(const Window& window) { return window.m_nHandle; }
    static Window* resolve(std::uint32_t handle)
    {
        // The upper 16 bits are the generation. The handle 65536 gives 1 and resolves while the
        // generation is 1; once it is 2 the answer is null.
        return (handle >> 16) == WindowSlot::s_nGeneration ? WindowSlot::s_pWindow : nullptr;
    }
};

// Replaces the usual proxy conversion for this type: reading goes through the table's id, and each
// push makes a new table.
template <>
struct LUA_REGISTER::ObjectConversion<TableObject>
{
    // A missing argument or nil reads as null, and any other value that is not a table raises a
    // Lua error. A table with an unknown id also reads as null, which leaves the refusal to the
    // caller.
    static TableObject* read(lua_State* L, int idx)
    {
        if (lua_isnoneornil(L, idx))
            return nullptr;
        luaL_checktype(L, idx, LUA_TTABLE);
        lua_getfield(L, idx, "id");
        // A missing or non-numeric id converts to 0 and so counts as unknown. The field is popped
        // before returning, which leaves the stack as it was.
        const bool known = lua_tointegerx(L, -1, nullptr) == 1;
        lua_pop(L, 1);
        return known ? TableObject::s_pOnly : nullptr;
    }
    // Checking for a table first keeps read from raising an error, so a value of another type
    // simply answers null.
    static TableObject* tryRead(lua_State* L, int idx) { return lua_istable(L, idx) ? read(L, idx) : nullptr; }
    static void push(lua_State* L, TableObject* object)
    {
        if (object == nullptr)
            return lua_pushnil(L);
        lua_createtable(L, 0, 1);
        lua_pushinteger(L, 1);
        lua_setfield(L, -2, "id");
    }
};

namespace
{
using namespace LUA_REGISTER;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// The tests match this text at the start of an error only, because a stack traceback follows it.
const char* const NoClassMessage = "\n no class at first argument. (forgot ':' expression ?)";

// How the static functions are bound: through their signature's wrapper, or each through a
// wrapper of its own.
enum class StaticForm
{
    Signature,
    PerFunction,
};

// Holds the bindings and the native objects for both test classes. A derived SetUp runs the
// engine's SetUp first, as bindAll needs the state L.
class BindingFixture : public ScriptTest::EngineTest
{
protected:
    // The function is a template argument so that both forms can use it: one passes it on at
    // compile time, the other as an ordinary pointer. The template keyword is needed because the
    // type of definition depends on T.
    template <auto Function, typename T>
    void bindStatic(class_def<T>& definition, const char* name)
    {
        if (m_eForm == StaticForm::PerFunction)
            definition.template staticFunction<Function>(name);
        else
            definition.staticFunction(name, Function);
    }

    template <auto Function>
    void setGlobal(const char* name)
    {
        if (m_eForm == StaticForm::PerFunction)
            setGlobalFunction<Function>(L, name);
        else
            setGlobalFunction(L, name, Function);
    }

    void bindAll(StaticForm form)
    {
        // bindStatic and setGlobal read this field, so it is set before the first binding.
        m_eForm = form;
        s_nStaticCalls = 0;
        class_def<Recorder>("Recorder", L)
            .method("scalars", &Recorder::scalars)
            .method("texts", &Recorder::texts)
            .method("touch", &Recorder::touch)
            .method("takeRecorder", &Recorder::takeRecorder)
            .method("takeStringThenRecorder", &Recorder::takeStringThenRecorder)
            .method("takeCallbackThenRecorder", &Recorder::takeCallbackThenRecorder)
            .method("takeTwoRecorders", &Recorder::takeTwoRecorders)
            .method("calls", &Recorder::calls)
            .method("setMode", &Recorder::setMode)
            .variable("mode", &Recorder::m_eMode)
            .method("fail", &Recorder::fail)
            .method("failAsEngine", &Recorder::failAsEngine);
        {
            // Opening the class again adds to its table and keeps the methods bound above. A named
            // object is needed here because bindStatic takes the definition by reference.
            class_def<Recorder> recorder("Recorder", L);
            bindStatic<&takeStringThenRecorder>(recorder, "staticTakeStringThenRecorder");
            bindStatic<&failStatic>(recorder, "failStatic");
            bindStatic<&Recorder::staticSetMode>(recorder, "staticSetMode");
            bindStatic<&failStaticAsEngine>(recorder, "failStaticAsEngine");
        }
        class_def<Stranger>("Stranger", L);
        class_def<Body>("Body", L);
        class_def<Label>("Label", L);
        class_def<Gadget>("Gadget", L)
            .parent<Body>("Body")
            .parent<Label>("Label")
            .method("self", &Gadget::self)
            .method("name", &Gadget::name);
        {
            class_def<Spin> spin("Spin", L);
            spin.variable("angle", &Spin::m_fAngle).method("turned", &Spin::turned);
            bindStatic<&spinOf>(spin, "of");
            bindStatic<&angleOfFirst>(spin, "angleOfFirst");
            bindStatic<&angleOfSecond>(spin, "angleOfSecond");
        }
        class_def<Window>("Window", L).method("visible", &Window::visible);
        class_def<TableObject>("TableObject", L).method("touch", &TableObject::touch);

        // Generation 1 in the upper half and index 0 in the lower give 65536, the only handle
        // value used here. It is set before the window is pushed, since handleOf reads it.
        m_window.m_nHandle = 1u << 16;
        WindowSlot::s_pWindow = &m_window;
        // A test that ends with generation 2 would otherwise leave the next test's window
        // unreachable, because the static keeps its value.
        WindowSlot::s_nGeneration = 1;
        TableObject::s_pOnly = &m_tableObject;
        setObject("recorder", &m_recorder);
        setObject("other", &m_other);
        setObject("stranger", &m_stranger);
        setObject("window", &m_window);
        setObject("tableObject", &m_tableObject);
    }

    template <typename T>
    void setObject(const char* name, T* object)
    {
        // Pushing through LuaValue picks the representation by type, so the window becomes a
        // handle and the table object a table.
        LuaValue<T*>::push(L, object);
        lua_setglobal(L, name);
    }

    StaticForm m_eForm = StaticForm::Signature;
    // Scripts reach these objects through the globals set in bindAll, so the tests can inspect the
    // native side after a call.
    Recorder m_recorder;
    Recorder m_other;
    Stranger m_stranger;
    Window m_window;
    TableObject m_tableObject;
};

// Every case runs on both forms of static function.
class CallWrapperTest : public BindingFixture, public ::testing::WithParamInterface<StaticForm>
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        bindAll(GetParam());
    }
};

// The last argument turns the form into a readable suffix for the test names.
INSTANTIATE_TEST_SUITE_P(StaticForms, CallWrapperTest, ::testing::Values(StaticForm::Signature, StaticForm::PerFunction),
                         [](const ::testing::TestParamInfo<StaticForm>& info)
                         { return info.param == StaticForm::Signature ? "Signature" : "PerFunction"; });

// The signature wrappers' upvalues, which scripts with the debug library can move around.
class ForgedUpvalueTest : public BindingFixture
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // In the per-function form a static function holds no upvalue, so there would be nothing
        // to swap in Spin.of.
        bindAll(StaticForm::Signature);
    }
};

TEST_P(CallWrapperTest, ScalarArgumentsFollowTheCoercionRules)
{
    struct Case
    {
        const char* value;
        float f;
        std::int32_t i32;
        std::uint32_t u32;
        std::int64_t i64;
        std::int16_t i16;
        bool b;
    };
    // An integer parameter takes a number only if it has an exact integer value: 3.0 gives 3, 2.9
    // gives 0. Narrower types then keep the low bits, so 70000 becomes 70000 - 65536 = 4464 as 16
    // bits, and 4294967296 becomes 0 as 32 bits. A number is true unless it is zero, and numeric
    // text follows its number. 1e300 is too large for a float and becomes infinity.
    const Case cases[] = {
        {"nil", 0, 0, 0, 0, 0, false},
        {"true", 0, 0, 0, 0, 0, true},
        {"false", 0, 0, 0, 0, 0, false},
        {"3", 3, 3, 3, 3, 3, true},
        {"3.0", 3, 3, 3, 3, 3, true},
        {"3.5", 3.5f, 0, 0, 0, 0, true},
        {"2.9", 2.9f, 0, 0, 0, 0, true},
        {"-2.9", -2.9f, 0, 0, 0, 0, true},
        {"-1", -1, -1, 4294967295u, -1, -1, true},
        {"4294967296", 4294967296.0f, 0, 0, 4294967296ll, 0, true},
        {"70000", 70000, 70000, 70000, 70000, 4464, true},
        {"2", 2, 2, 2, 2, 2, true},
        {"0", 0, 0, 0, 0, 0, false},
        {"'12'", 12, 12, 12, 12, 12, true},
        {"'1'", 1, 1, 1, 1, 1, true},
        {"'0'", 0, 0, 0, 0, 0, false},
        {"'abc'", 0, 0, 0, 0, 0, false},
        {"{}", 0, 0, 0, 0, 0, false},
        {"1e300", INFINITY, 0, 0, 0, 0, true},
        {"-1e300", -INFINITY, 0, 0, 0, 0, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        // One value goes to six parameters in a single call, so the row shows how each type treats
        // the same input.
        const std::string code = std::string("local v = ") + c.value + "; recorder:scalars(v, v, v, v, v, v)";
        ASSERT_EQ(run(code.c_str()), "");
        EXPECT_EQ(m_recorder.m_fValue, c.f);
        EXPECT_EQ(m_recorder.m_nInt32, c.i32);
        EXPECT_EQ(m_recorder.m_nUint32, c.u32);
        EXPECT_EQ(m_recorder.m_nInt64, c.i64);
        EXPECT_EQ(m_recorder.m_nInt16, c.i16);
        EXPECT_EQ(m_recorder.m_bValue, c.b);
    }
}

TEST_P(CallWrapperTest, NotANumberReadsAsZeroFalseAndNaN)
{
    ASSERT_EQ(run("local v = 0/0; recorder:scalars(v, v, v, v, v, v)"), "");
    EXPECT_TRUE(std::isnan(m_recorder.m_fValue));
    EXPECT_EQ(m_recorder.m_nInt64, 0);
    // In C++ NaN converts to true, so false here is a rule of the argument conversion.
    EXPECT_FALSE(m_recorder.m_bValue);
}

// An enumeration takes only the values it declares, truncated toward zero as other numbers are;
// any other value refuses the call, which then answers nil, and the refusal is logged with the
// function's name. The same holds for a static function and a stored class variable.
TEST_P(CallWrapperTest, AnEnumerationOutsideItsValuesRefusesTheCall)
{
    // Marks a row whose call must not run; -1 is not a mode, so it cannot be mistaken for an
    // expected value.
    constexpr int Refused = -1;
    struct Case
    {
        const char* value;
        int mode;
    };
    // Unlike an integer parameter, an enumeration truncates: 2.9 gives 2 and -0.5 gives 0, while
    // -2.9 gives -2 and is refused. 4294967298 is 2^32 + 2 and would turn into the valid 2 if it
    // were cut to 32 bits before the check.
    const Case cases[] = {
        {"nil", 0},      {"true", 0},          {"'abc'", 0},         {"{}", 0},          {"0", 0},
        {"-0.5", 0},     {"'0'", 0},           {"2", 2},             {"2.9", 2},         {"'2'", 2},
        {"1", Refused},  {"3", Refused},       {"-1", Refused},      {"-2.9", Refused},  {"70000", Refused},
        {"'12'", Refused}, {"4294967298", Refused}, {"1e300", Refused}, {"-1e300", Refused}, {"0/0", Refused},
    };
    const char* const forms[] = {"recorder:setMode(v)", "Recorder.staticSetMode(recorder, v)"};
    for (const char* form : forms)
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(form) + " with " + c.value);
            // Starting from Second shows a refusal that wrongly stored First. Rows that expect 2
            // leave the mode as it was, so there the call count proves that the call ran.
            m_recorder.m_eMode = Mode::Second;
            const int calls = m_recorder.m_nCalls;
            ScriptTest::LogCapture::clear();
            // v is a global because eval runs the form as a separate chunk, where a local would no
            // longer exist.
            ASSERT_EQ(run((std::string("v = ") + c.value).c_str()), "");
            if (c.mode == Refused)
            {
                EXPECT_EQ(eval(form), "nil");
                EXPECT_EQ(m_recorder.m_nCalls, calls);
                EXPECT_EQ(m_recorder.m_eMode, Mode::Second);
                // The lower-case first letter picks the method form. A method's own arguments are
                // counted without self, and a static function's from its first one.
                const std::string name = form[0] == 'r' ? "setMode: argument #1" : "staticSetMode: argument #2";
                EXPECT_THAT(ScriptTest::LogCapture::texts(), ::testing::Contains(::testing::HasSubstr(name)));
            }
            else
            {
                EXPECT_EQ(eval(form), "true");
                EXPECT_EQ(m_recorder.m_nCalls, calls + 1);
                EXPECT_EQ(static_cast<int>(m_recorder.m_eMode), c.mode);
            }
        }

    m_recorder.m_eMode = Mode::Second;
    // Refused stores to a variable raise no error: the script runs to its end and the old mode
    // stays.
    ASSERT_EQ(run("recorder.mode = -1; recorder.mode = 0/0; recorder.mode = 1"), "");
    EXPECT_EQ(m_recorder.m_eMode, Mode::Second);
    // 0.5 is truncated to 0, which is First, so this store is accepted.
    ASSERT_EQ(run("recorder.mode = 0.5"), "");
    EXPECT_EQ(m_recorder.m_eMode, Mode::First);
}

TEST_P(CallWrapperTest, MissingArgumentsReadAsNilAndExtraOnesAreIgnored)
{
    ASSERT_EQ(run("recorder:scalars(1.5)"), "");
    EXPECT_EQ(m_recorder.m_fValue, 1.5f);
    EXPECT_EQ(m_recorder.m_nInt32, 0);
    EXPECT_FALSE(m_recorder.m_bValue);
    ASSERT_EQ(run("recorder:touch(1, 2, 3)"), "");
    // The count of 2 covers scalars and touch, so the surplus arguments did not stop the second
    // call.
    EXPECT_EQ(m_recorder.m_nCalls, 2);
}

TEST_P(CallWrapperTest, TextArguments)
{
    struct Case
    {
        const char* value;
        bool isNull;
        std::string cText;
        std::string bytes;
    };
    // Numbers are turned into text, but a table or a boolean gives a null pointer or an empty
    // string instead of an error. The row with 40 characters is there for a longer text.
    const Case cases[] = {
        {"nil", true, "", ""},
        {"'abc'", false, "abc", "abc"},
        {"'a\\0b'", false, "a", std::string("a\0b", 3)},
        {"12", false, "12", "12"},
        {"2.5", false, "2.5", "2.5"},
        {"{}", true, "", ""},
        {"true", true, "", ""},
        {"string.rep('x', 40)", false, std::string(40, 'x'), std::string(40, 'x')},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        const std::string code = std::string("local v = ") + c.value + "; recorder:texts(v, v, v)";
        ASSERT_EQ(run(code.c_str()), "");
        EXPECT_EQ(m_recorder.m_bTextNull, c.isNull);
        EXPECT_EQ(m_recorder.m_strCText, c.cText);
        // Building the string from data and size compares the bytes after an embedded zero as
        // well.
        EXPECT_EQ(std::string(m_recorder.m_strEngineText.data(), m_recorder.m_strEngineText.size()), c.bytes);
        EXPECT_EQ(m_recorder.m_strPlainText, c.bytes);
    }
}

TEST_P(CallWrapperTest, ResultsArePushedByTheirKind)
{
    {
        class_def<Recorder> recorder("Recorder", L);
        bindStatic<&Results::mode>(recorder, "mode");
        bindStatic<&Results::unsignedMax>(recorder, "unsignedMax");
        bindStatic<&Results::negative>(recorder, "negative");
        bindStatic<&Results::wide>(recorder, "wide");
        bindStatic<&Results::half>(recorder, "half");
        bindStatic<&Results::yes>(recorder, "yes");
        bindStatic<&Results::noText>(recorder, "noText");
        bindStatic<&Results::bytes>(recorder, "bytes");
        bindStatic<&Results::invalidVector2>(recorder, "invalidVector2");
        bindStatic<&Results::nanVector2>(recorder, "nanVector2");
        bindStatic<&Results::vector3>(recorder, "vector3");
        bindStatic<&Results::invalidVector3>(recorder, "invalidVector3");
        bindStatic<&Results::quaternion>(recorder, "quaternion");
        bindStatic<&Results::colour>(recorder, "colour");
        bindStatic<&Results::rect>(recorder, "rect");
        bindStatic<&Results::noEntries>(recorder, "noEntries");
        bindStatic<&Results::entries>(recorder, "entries");
        bindStatic<&Results::points>(recorder, "points");
        bindStatic<&Results::objects>(recorder, "objects");
        bindStatic<&Results::joined>(recorder, "joined");
        bindStatic<&Results::none>(recorder, "none");
    }
    // The checks below expect these global tables as the metatables of pushed vectors and
    // quaternions, so they must exist before the calls.
    ASSERT_EQ(run("Vector3 = {} Quaternion = {}"), "");
    struct Case
    {
        const char* expression;
        const char* expected;
    };
    // An enumeration arrives as a float ("2.0"), whole integer types as integers. The rectangle's
    // sum is 1 + 4, its left and bottom values. select('#', ...) answers 0 for a void function,
    // which shows that it returns nothing at all and not a nil.
    const Case cases[] = {
        {"Recorder.mode()", "2.0"},
        {"Recorder.unsignedMax()", "4294967295"},
        {"Recorder.negative()", "-1"},
        {"Recorder.wide()", "1099511627776"},
        {"Recorder.half()", "0.5"},
        {"Recorder.yes()", "true"},
        {"Recorder.noText()", "nil"},
        {"#Recorder.bytes()", "3"},
        {"Recorder.invalidVector2()", "nil"},
        {"Recorder.nanVector2()", "nil"},
        {"getmetatable(Recorder.vector3()) == Vector3 and Recorder.vector3().z", "3.0"},
        {"Recorder.invalidVector3()", "nil"},
        {"getmetatable(Recorder.quaternion()) == Quaternion and Recorder.quaternion().w", "1.0"},
        {"table.concat(Recorder.colour(), ',')", "0.25,0.5,0.75,1.0"},
        {"Recorder.rect().left + Recorder.rect().bottom", "5.0"},
        {"next(Recorder.noEntries())", "nil"},
        {"Recorder.entries().fps", "60"},
        {"Recorder.points()[2] == nil and Recorder.points()[3].x", "3.0"},
        {"Recorder.objects()[1] == nil and Recorder.objects()[2]:calls()", "0"},
        {"Recorder.joined({'a', 2, 'b'})", "a|2|b|"},
        {"select('#', Recorder.none())", "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(eval(c.expression), c.expected) << c.expression;
}

TEST_P(CallWrapperTest, AFreeFunctionAsAGlobal)
{
    // Both globals exist before either is called, and the calls alternate, so a function kept per
    // signature would make the third result wrong.
    setGlobal<&Results::twice>("twice");
    setGlobal<&Results::thrice>("thrice");
    // Functions of one signature share no state that would make one call the other.
    EXPECT_EQ(eval("twice(21) .. ',' .. thrice(21) .. ',' .. twice(1)"), "42,63,2");
    // Called with ':' the table is argument 1, and a number parameter reads it as 0.
    EXPECT_EQ(eval("Spin:of(30).angle"), "0.0");
}

TEST_P(CallWrapperTest, DotInsteadOfColonRaisesTheNoClassErrorWithTraceback)
{
    // With a dot and no arguments the stack is empty, so there is nothing to read self from.
    const std::string error = run("recorder.touch()");
    EXPECT_THAT(error, StartsWith(NoClassMessage));
    EXPECT_THAT(error, HasSubstr("stack traceback:"));
    // With arguments, argument 1 is no object either.
    EXPECT_THAT(run("recorder.takeRecorder(other)"), StartsWith(NoClassMessage));
    EXPECT_EQ(m_recorder.m_nCalls, 0);
}

TEST_P(CallWrapperTest, ObjectArguments)
{
    ASSERT_EQ(run("recorder:takeRecorder(other)"), "");
    EXPECT_EQ(m_recorder.m_pOther, &m_other);
    EXPECT_THAT(run("recorder:takeRecorder(nil)"), StartsWith(NoClassMessage));
    // Self is stack index 1, so a method's first declared argument is reported as index 2.
    EXPECT_THAT(run("recorder:takeRecorder(stranger)"), EndsWith("type does not match. stack index 2"));
    // Only the first call ran; neither refusal reached the function.
    EXPECT_EQ(m_recorder.m_nCalls, 1);
}

TEST_P(CallWrapperTest, SelfOfAnotherClassIsRefusedWithoutTheCall)
{
    EXPECT_THAT(run("Recorder.touch(stranger)"), EndsWith("type does not match. stack index 1"));
    // The window is held by handle and not by pointer, and it is refused as self in the same way.
    EXPECT_THAT(run("Recorder.touch(window)"), EndsWith("type does not match. stack index 1"));
    EXPECT_EQ(m_recorder.m_nCalls + m_other.m_nCalls, 0);
}

TEST_P(CallWrapperTest, TheLowestBadArgumentIsReportedAndNothingRuns)
{
    // Argument 2 (a string) converts, argument 3 is refused; self is never read. The text made
    // first (past any inline buffer) is released by the refusal's unwinding.
    EXPECT_THAT(run("Recorder.takeStringThenRecorder(nil, 'text', stranger)"), EndsWith("type does not match. stack index 3"));
    EXPECT_THAT(run("Recorder.takeStringThenRecorder(nil, string.rep('x', 64), stranger)"),
                EndsWith("type does not match. stack index 3"));
    // Arguments convert left to right: of two bad ones the first is named.
    EXPECT_THAT(run("recorder:takeTwoRecorders(stranger, stranger)"), EndsWith("type does not match. stack index 2"));
    // The function print converts to a callback before argument 3 is refused, so the error must
    // also leave the call cleanly with that callback already made.
    EXPECT_THAT(run("recorder:takeCallbackThenRecorder(print, stranger)"), EndsWith("type does not match. stack index 3"));
    EXPECT_EQ(m_recorder.m_nCalls, 0);
    // A static function has no self, so its second parameter is stack index 2.
    EXPECT_THAT(run("Recorder.staticTakeStringThenRecorder('text', stranger)"), EndsWith("type does not match. stack index 2"));
    // The empty table reads as an empty text without an error, so the nil behind it is the first
    // argument to be refused.
    EXPECT_THAT(run("Recorder.staticTakeStringThenRecorder({}, nil)"), StartsWith(NoClassMessage));
    EXPECT_EQ(s_nStaticCalls, 0);
    // A valid call raises the counter to 1, which shows that the zero above came from the
    // refusals.
    ASSERT_EQ(run("Recorder.staticTakeStringThenRecorder('text', recorder)"), "");
    EXPECT_EQ(s_nStaticCalls, 1);
}

TEST_P(CallWrapperTest, OwningProxiesAreSelfOrFirstStaticArgumentOnly)
{
    const char* const OwningRefused = "ProxyDataToCpp error: need pure ptr get shared_ptr";
    ASSERT_EQ(run("spin = Spin.of(30)"), "");
    // Each call returns a new owning proxy that serves as self for the next: 30 + 15 + 5 = 50.
    EXPECT_EQ(eval("spin:turned(15):turned(5).angle"), "50.0");
    EXPECT_EQ(eval("Spin.angleOfFirst(spin, 0)"), "30.0");
    // In second place the same proxy is refused, because there the conversion demands a proxy
    // holding a plain pointer.
    EXPECT_THAT(run("Spin.angleOfSecond(0, spin)"), EndsWith(OwningRefused));

    // The proxy owns a copy of the temporary Recorder, so the object stays usable after this
    // statement.
    pushValProxy(L, Recorder());
    lua_setglobal(L, "ownedRecorder");
    EXPECT_THAT(run("recorder:takeRecorder(ownedRecorder)"), EndsWith(OwningRefused));
    // The proxy itself works as self, so the refusal above was about its place as an argument. The
    // copy has counted no calls.
    EXPECT_EQ(eval("ownedRecorder:calls()"), "0");
    EXPECT_EQ(m_recorder.m_nCalls, 0);
}

TEST_P(CallWrapperTest, AResultDeclaredAsABaseGetsTheDynamicClassTable)
{
    // The address that a script's result must lead back to after passing through the Label base.
    Gadget& gadget = GadgetResults::s_gadget;
    {
        // Adds the functions to the existing Gadget table, so name and self remain available to
        // the checks below.
        class_def<Gadget> definition("Gadget", L);
        bindStatic<&GadgetResults::asBody>(definition, "asBody");
        bindStatic<&GadgetResults::asLabel>(definition, "asLabel");
        bindStatic<&GadgetResults::unboundAsLabel>(definition, "unboundAsLabel");
        bindStatic<&GadgetResults::none>(definition, "none");
    }
    EXPECT_EQ(eval("getmetatable(Gadget.asBody()) == Gadget"), "true");
    // Through the second base the pointer is adjusted back to the whole object.
    EXPECT_EQ(eval("getmetatable(Gadget.asLabel()) == Gadget and Gadget.asLabel():name()"), "gadget");
    ASSERT_EQ(run("found = Gadget.asLabel():self()"), "");
    lua_getglobal(L, "found");
    // Equal addresses prove that the Label offset was removed; an unadjusted pointer would point
    // inside the object.
    EXPECT_EQ(ObjectConversion<Gadget>::read(L, -1), &gadget);
    lua_pop(L, 1);
    // A dynamic class without a table of its own falls back to the declared class's.
    EXPECT_EQ(eval("getmetatable(Gadget.unboundAsLabel()) == Label"), "true");
    EXPECT_EQ(eval("Gadget.none()"), "nil");
    // Each push makes a new proxy, so two results for one object are different Lua values and
    // scripts cannot compare them by identity.
    EXPECT_EQ(eval("rawequal(Gadget.asBody(), Gadget.asBody())"), "false");
}

TEST_P(CallWrapperTest, ADestroyedWindowsHandleIsRefused)
{
    EXPECT_EQ(eval("window:visible()"), "7");
    // Stands for the window's destruction: the script's handle still says generation 1, so resolve
    // answers null.
    WindowSlot::s_nGeneration = 2;
    EXPECT_THAT(run("window:visible()"), EndsWith("access object by invalid handle. stack index 1"));
    // The type is compared before the handle is resolved, so a stale window in a Recorder's place
    // is reported as a wrong type.
    EXPECT_THAT(run("recorder:takeRecorder(window)"), EndsWith("type does not match. stack index 2"));
}

TEST_P(CallWrapperTest, TableObjectSelfThatReadsAsNullIsRefused)
{
    EXPECT_EQ(eval("TableObject.touch(tableObject)"), "5");
    // An id other than 1 makes read answer null, which as self gives the same error as a missing
    // argument.
    EXPECT_THAT(run("TableObject.touch({ id = 2 })"), StartsWith(NoClassMessage));
    EXPECT_THAT(run("TableObject.touch()"), StartsWith(NoClassMessage));
}

TEST_P(CallWrapperTest, NativeExceptionsBecomeLuaErrors)
{
    // The prefix is the position of the calling script line, in a chunk named test.
    EXPECT_EQ(run("recorder:fail()"), "test:1: native failure");
    EXPECT_EQ(run("recorder:failAsEngine()"), "test:1: engine failure");
    // Here pcall, a C function, is the direct caller. It has no script line, so the message comes
    // without a position.
    EXPECT_EQ(eval("select(2, pcall(recorder.fail, recorder))"), "native failure");
    EXPECT_EQ(run("Recorder.failStatic()"), "test:1: native failure");
    EXPECT_EQ(run("Recorder.failStaticAsEngine()"), "test:1: engine failure");
    EXPECT_EQ(eval("select(2, pcall(Recorder.failStatic))"), "native failure");
}

TEST_P(CallWrapperTest, APerFunctionWrapperHoldsNoUpvalueAndIsListed)
{
    lua_getglobal(L, "Spin");
    lua_getfield(L, -1, "of");
    const bool perFunction = GetParam() == StaticForm::PerFunction;
    // lua_getupvalue answers null and pushes nothing if there is no such upvalue, so the pop below
    // is for the signature form only. After it the function is on top again in both forms.
    EXPECT_EQ(lua_getupvalue(L, -1, 1) == nullptr, perFunction);
    if (!perFunction)
        lua_pop(L, 1);
    // The list knows functions that have a wrapper of their own; a wrapper shared by signature
    // must not appear in it.
    EXPECT_EQ(BoundFunctionWrappers::contains(lua_tocfunction(L, -1)), perFunction);
    lua_pop(L, 2);
}
}

namespace
{
// Swaps the closure's upvalue for the value, calls it, puts the genuine upvalue back and answers
// the call's error text ("" when it ran).
const char* const SwapUpvalueAndCall = R"(
    local closure, forged, call = ...
    local _, genuine = debug.getupvalue(closure, 1)
    debug.setupvalue(closure, 1, forged)
    local ok, err = pcall(call)
    debug.setupvalue(closure, 1, genuine)
    return ok and "" or err
)";
}

// Shows that a wrapper checks its upvalue before using it, for a method (Recorder.touch) and a
// static function (Spin.of).
TEST_F(ForgedUpvalueTest, AReplacedUpvalueIsRefusedWithoutTheCall)
{
    // The source goes in as a global string and is compiled by load, which gives a chunk that
    // takes its arguments through "..." and can be called like a function.
    lua_pushstring(L, SwapUpvalueAndCall);
    lua_setglobal(L, "SWAP_SOURCE");
    ASSERT_EQ(run("swap = load(SWAP_SOURCE)"), "");
    // The forged values are userdata of another library, the genuine upvalue of a method or
    // function with a different signature, and plain text.
    struct Case
    {
        const char* forgery;
    };
    // A file handle is a 16-byte userdata, the size of a member-function pointer.
    const Case cases[] = {
        {"swap(Recorder.touch, io.stdout, function() recorder:touch() end)"},
        {"swap(Recorder.touch, select(2, debug.getupvalue(Recorder.calls, 1)), function() recorder:touch() end)"},
        {"swap(Recorder.touch, select(2, debug.getupvalue(Spin.of, 1)), function() recorder:touch() end)"},
        {"swap(Recorder.touch, 'text', function() recorder:touch() end)"},
        {"swap(Spin.of, select(2, debug.getupvalue(Spin.angleOfFirst, 1)), function() Spin.of(1) end)"},
        {"swap(Spin.of, io.stdout, function() Spin.of(1) end)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.forgery);
        // The forgery runs under pcall and its error text is returned, so eval receives the
        // message as an ordinary result.
        EXPECT_THAT(eval(c.forgery), HasSubstr("the upvalue of a native function was replaced"));
    }
    EXPECT_EQ(m_recorder.m_nCalls, 0);
    // The genuine blocks put back still run.
    EXPECT_EQ(eval("recorder:touch() or Spin.of(30).angle"), "30.0");
    // The count rises by exactly one, from the call made with the genuine upvalue.
    EXPECT_EQ(m_recorder.m_nCalls, 1);
}

TEST_F(ForgedUpvalueTest, ALightUserdataThatIsNoSlotIsRefusedWithoutTheCall)
{
    lua_pushstring(L, SwapUpvalueAndCall);
    lua_setglobal(L, "SWAP_SOURCE");
    ASSERT_EQ(run("swap = load(SWAP_SOURCE)"), "");
    // The engine's own record sits behind a light userdata that is large enough to read.
    ASSERT_EQ(eval("type(debug.getregistry().luaEngine)"), "userdata");
    // The type check above makes sure that a real address is passed; a missing registry field
    // would only test nil. The address is not one of the slot table's, so the wrapper must refuse
    // it by lookup instead of reading what lies behind it.
    EXPECT_THAT(eval("swap(Spin.of, debug.getregistry().luaEngine, function() Spin.of(1) end)"),
                HasSubstr("the upvalue of a native function was replaced"));
    EXPECT_THAT(eval("swap(Recorder.touch, debug.getregistry().luaEngine, function() recorder:touch() end)"),
                HasSubstr("the upvalue of a native function was replaced"));
    // Neither forged call reached the recorder, so its count is still 0.
    EXPECT_EQ(m_recorder.m_nCalls, 0);
}
