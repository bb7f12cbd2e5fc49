#pragma once

#include "client/bindings/LentProxyKind.h"
#include "engine/script/ClassInfo.h"
#include "engine/script/ObjectConversion.h"
#include "engine/script/ProxyDataToCpp.h"
#include "engine/script/ProxyImpl.h"
#include "engine/script/ProxyPush.h"

#include <CEGUI/Image.h>
#include <CEGUI/String.h>

#include <lua.hpp>

#include <type_traits>

// How the GUI library's images cross to scripts. A script may destroy an image it still holds
// (CEGUIImageManager), so an image of the manager is lent under the name the manager holds it by,
// and every use asks the manager first. Included by the element conversions, so that every
// binding sees this one conversion.
namespace GameClient
{
// Whether the image manager holds this image under its name. Reads the image: for live ones.
bool isManagedImage(const CEGUI::Image& image);

class LentImageProxyBase : public LentProxyKind<LentImageProxyBase>
{
public:
    // Whether the manager still holds this image under the kept name: nothing of it is read.
    bool reachesLiveImage() const;

protected:
    template <typename T>
    explicit LentImageProxyBase(T* image) : LentProxyKind(image), m_pImage(image), m_strName(image->getName())
    {
    }

private:
    const CEGUI::Image* m_pImage;
    CEGUI::String m_strName;
};

template <typename T>
class LentImageProxy final : public LentImageProxyBase
{
public:
    explicit LentImageProxy(T* image) : LentImageProxyBase(image), m_pImage(image) {}

private:
    DeclaredPointer declared() const override { return declaredAs(m_pImage); }

    T* m_pImage;
};

// Raises "access object by invalid handle. stack index %d" for a lent image its manager no longer
// holds; anything else passes to the usual reading.
void refuseDestroyedImage(lua_State* L, int idx);
}

namespace LUA_REGISTER
{
template <typename T>
struct ObjectConversion<T, std::enable_if_t<std::is_base_of_v<CEGUI::Image, T>>>
{
    static T* read(lua_State* L, int idx)
    {
        GameClient::refuseDestroyedImage(L, idx);
        return ProxyDataToCpp<T>(L, idx);
    }

    static T* tryRead(lua_State* L, int idx)
    {
        ProxyImpl* proxy = ProxyImpl::fromStack(L, idx);
        if (proxy == nullptr || (proxy->handleClassKey() == GameClient::LentImageProxyBase::key() &&
                                 !static_cast<const GameClient::LentImageProxyBase*>(proxy)->reachesLiveImage()))
            return nullptr;
        return static_cast<T*>(proxy->castTo(ClassInfo::of<T>()));
    }

    // An image of no manager (a font's glyph) goes as a plain pointer: its holder outlives it.
    static void push(lua_State* L, T* image)
    {
        if (image == nullptr || !GameClient::isManagedImage(*image))
        {
            pushPtrProxy(L, image);
            return;
        }
        ProxyImpl::create<GameClient::LentImageProxy<T>>(L, image);
        ProxyImpl::attachClassTable(L, ProxyImpl::dynamicClassName(image), ClassInfo::of<T>().className());
    }
};
}
