#include "client/input/bindings/InputScriptClasses.h"

#include "client/input/InputRecords.h"
#include "client/input/InputSystem.h"
#include "client/input/bindings/TouchListLuaValue.h"
#include "engine/script/ScriptEnumRange.h"
#include "engine/script/class_def.h"
#include "engine/script/var_base.h"

#include <lua.hpp>

#include <cstdint>
#include <optional>

// The kinds and sub-kinds of input records that scripts fill in: their named values.
template <>
struct LUA_REGISTER::ScriptEnumRange<QUADRON::InputType>
    : LUA_REGISTER::ScriptEnumSpan<QUADRON::InputType::Mouse, QUADRON::InputType::TouchScreen>
{
};
template <>
struct LUA_REGISTER::ScriptEnumRange<QUADRON::MouseInput::SubType>
    : LUA_REGISTER::ScriptEnumValues<QUADRON::MouseInput::LeftDown, QUADRON::MouseInput::LeftUp,
                                     QUADRON::MouseInput::RightDown, QUADRON::MouseInput::RightUp,
                                     QUADRON::MouseInput::Move, QUADRON::MouseInput::Leave, QUADRON::MouseInput::Zoom>
{
};
template <>
struct LUA_REGISTER::ScriptEnumRange<QUADRON::KeyboardInput::SubType>
    : LUA_REGISTER::ScriptEnumSpan<QUADRON::KeyboardInput::KeyDown, QUADRON::KeyboardInput::KeyUp>
{
};
template <>
struct LUA_REGISTER::ScriptEnumRange<QUADRON::TouchScreenInput::SubType>
    : LUA_REGISTER::ScriptEnumSpan<QUADRON::TouchScreenInput::Begin, QUADRON::TouchScreenInput::Zoom>
{
};

namespace QUADRON
{
namespace
{
using LUA_REGISTER::CallDetail::guardNativeExceptions;
using LUA_REGISTER::readSelf;

// A record's 32-bit field that holds a value of Enum: read as a float and written truncated
// toward zero, as enumerations are; a value that names none of Enum's is not stored.
template <typename Record, typename Enum>
class EnumerationField final : public LUA_REGISTER::var_base
{
public:
    explicit EnumerationField(std::int32_t Record::*member) : m_pMember(member) {}

    void get(lua_State* L) override
    {
        LUA_REGISTER::LuaValue<Enum>::push(L, static_cast<Enum>(readSelf<Record>(L)->*m_pMember));
    }
    void set(lua_State* L) override
    {
        const std::optional<Enum> value = LUA_REGISTER::LuaValue<Enum>::tryRead(L, 3);
        if (!value)
            return LUA_REGISTER::logRefusedValue(L, 3);
        readSelf<Record>(L)->*m_pMember = static_cast<std::int32_t>(*value);
    }

private:
    std::int32_t Record::*m_pMember;
};

template <typename Record>
using SubtypeField = EnumerationField<Record, typename Record::SubType>;

// The input system's entries read their table where the call has it, at stack index 2; the
// object is converted after the arguments, as every call wrapper does.
int handleInput(lua_State* L)
{
    return guardNativeExceptions(L, [L] {
        lua_pushboolean(L, readSelf<InputSystem>(L)->luaHandleInput(L, 2));
        return 1;
    });
}

// changeInput and removeHandler: the table, nothing back.
template <void (InputSystem::*Method)(lua_State*, int)>
int withTable(lua_State* L)
{
    return guardNativeExceptions(L, [L] {
        (readSelf<InputSystem>(L)->*Method)(L, 2);
        return 0;
    });
}

int addHandler(lua_State* L)
{
    return guardNativeExceptions(L, [L] {
        const float priority = LUA_REGISTER::LuaValue<float>::read(L, 3);
        readSelf<InputSystem>(L)->luaAddHandler(L, 2, priority);
        return 0;
    });
}
}

void openInputSystemScriptClasses(lua_State* L)
{
    LUA_REGISTER::setLuaClassName(typeid(InputSystem), "InputSystem");
    LUA_REGISTER::class_def<InputSystem>("InputSystem", L)
        .staticFunction<&InputSystem::Instance>("Instance")
        .function("handleInput", &handleInput)
        .function("changeInput", &withTable<&InputSystem::luaChangeInput>)
        .function("addHandler", &addHandler)
        .function("removeHandler", &withTable<&InputSystem::luaRemoveHandler>);
    LUA_REGISTER::setLuaClassName(typeid(MouseInput), "MouseInput");
    LUA_REGISTER::class_def<MouseInput>("MouseInput", L)
        .variable<&MouseInput::type>("type")
        .accessor<SubtypeField<MouseInput>>("subtype", &MouseInput::subtype)
        .variable<&MouseInput::position>("position");
    LUA_REGISTER::setLuaClassName(typeid(KeyboardInput), "KeyboardInput");
    LUA_REGISTER::class_def<KeyboardInput>("KeyboardInput", L)
        .variable<&KeyboardInput::type>("type")
        .accessor<SubtypeField<KeyboardInput>>("subtype", &KeyboardInput::subtype)
        .variable<&KeyboardInput::code>("code");
}

void openTouchInputScriptClasses(lua_State* L)
{
    using SingleTouch = TouchScreenInput::SingleTouch;
    LUA_REGISTER::setLuaClassName(typeid(SingleTouch), "SingleTouch");
    LUA_REGISTER::class_def<SingleTouch>("SingleTouch", L)
        .variable<&SingleTouch::id>("id")
        .variable<&SingleTouch::position>("position");
    LUA_REGISTER::setLuaClassName(typeid(TouchScreenInput), "TouchScreenInput");
    LUA_REGISTER::class_def<TouchScreenInput>("TouchScreenInput", L)
        .variable<&TouchScreenInput::type>("type")
        .accessor<SubtypeField<TouchScreenInput>>("subtype", &TouchScreenInput::subtype)
        .variable<&TouchScreenInput::touches>("touches");
}
}
