#include "client/bindings/GUITextInputScriptClasses.h"

#include "client/bindings/GUIEditBoxImplRows.h"
#include "client/bindings/GUIWidgetBinding.h"

#include "engine/guiwidget/EditBoxImplWin.h"
#include "engine/guiwidget/GUIEditBox.h"
#include "engine/guiwidget/GUIMultiLineEdit.h"
#include "engine/log/Log.h"
#include "engine/script/CallWrapper.h"
#include "engine/script/ChargedShared.h"
#include "engine/script/LuaValue.h"
#include "engine/script/NativeCharge.h"
#include "engine/script/ObjectConversion.h"
#include "engine/script/class_def.h"

#include <lua.hpp>

#include <memory>
#include <unordered_map>
#include <utility>

namespace GameClient
{
namespace
{
using LUA_REGISTER::class_def;
using ZEPH::EditBoxImplWin;
using ZEPH::GUIEditBox;
using ZEPH::GUIWindow;

// Nil is no text to type, not the empty one: the stored text and the box stay as they are.
void setTextUnlessNil(EditBoxImplWin* impl, const char* text, std::int32_t kind)
{
    if (text != nullptr)
        impl->setText(text, kind);
}

// (editBox): the box by checked handle; a window of another class is refused.
int newEditBoxImpl(lua_State* L)
{
    GUIEditBox* box = LUA_REGISTER::ObjectConversion<GUIEditBox>::read(L, 1);
    return LUA_REGISTER::pushChargedNew<EditBoxImplWin>(L, box);
}

// The implementations the global made and not yet deleted, each with its charge to the script's
// state: only these are the scripts' to delete, so a box's own, a value's own or one deleted before
// is never freed from a script.
std::unordered_map<ZEPH::GUIEditBoxImpl*, LUA_REGISTER::NativeCharge>& systemEditBoxes()
{
    static std::unordered_map<ZEPH::GUIEditBoxImpl*, LUA_REGISTER::NativeCharge> s_made;
    return s_made;
}

// (editBox): the box by checked handle; a window of another class is refused.
int createSystemEditBox(lua_State* L)
{
    GUIEditBox* box = LUA_REGISTER::ObjectConversion<GUIEditBox>::read(L, 1);
    LUA_REGISTER::NativeCharge charge =
        LUA_REGISTER::NativeCharge::take(L, sizeof(EditBoxImplWin), LUA_REGISTER::NativeCharge::EndedBy::Owner);
    auto impl = std::make_unique<EditBoxImplWin>(box);
    auto& made = systemEditBoxes();
    made.reserve(made.size() + 1);
    // A push the state refuses raises, and the implementation goes with it: none is left that no
    // script can delete.
    LUA_REGISTER::LuaValue<EditBoxImplWin*>::push(L, impl.get());
    made.emplace(impl.release(), std::move(charge));
    return 1;
}

// (impl): deletes an implementation the global made, once; the value passed is retired with it,
// so a later call on it raises the type error instead of reaching freed memory.
int destroySystemEditBox(lua_State* L)
{
    auto* impl = LUA_REGISTER::ObjectConversion<ZEPH::GUIEditBoxImpl>::read(L, 1);
    if (impl == nullptr)
        return 0;
    if (systemEditBoxes().erase(impl) == 0)
    {
        ZEPH_LOG_ERROR("__destroySystemEditBox: the edit box implementation was not made by __createSystemEditBox "
                       "or is already deleted; it is left alone");
        return 0;
    }
    delete impl;
    lua_settop(L, 1);
    LUA_REGISTER::ProxyImpl::collect(L);
    return 0;
}
}

void openGUIMultiLineEditScriptClass(lua_State* L)
{
    using ZEPH::GUIMultiLineEdit;
    class_def<GUIMultiLineEdit> edit("GUIMultiLineEdit", L);
    edit.parent<GUIEditBox>("GUIEditBox")
        .constructor(&newWidget<GUIMultiLineEdit>)
        .method("SetMaxLength", &GUIEditBox::SetMaxLength)
        .method("OnSized", &GUIWindow::OnSized)
        .method("OnTextChanged", &GUIWindow::OnTextChanged)
        .method("OnFontChanged", &GUIWindow::OnFontChanged)
        .method("DrawSelf", &GUIWindow::DrawSelf);
    bindPropertyRows(edit);
}

void openEditBoxImplWinScriptClass(lua_State* L)
{
    class_def<EditBoxImplWin> impl("EditBoxImplWin", L);
    impl.parent<ZEPH::GUIEditBoxImpl>("GUIEditBoxImpl").constructor(&newEditBoxImpl);
    bindEditBoxImplRows(impl);
    impl.function("setText", &LUA_REGISTER::CallDetail::FunctionCall<&setTextUnlessNil>::call);
}

void openCreateSystemEditBoxGlobal(lua_State* L)
{
    lua_pushcfunction(L, &createSystemEditBox);
    lua_setglobal(L, "__createSystemEditBox");
}

void openDestroySystemEditBoxGlobal(lua_State* L)
{
    lua_pushcfunction(L, &destroySystemEditBox);
    lua_setglobal(L, "__destroySystemEditBox");
}
}
