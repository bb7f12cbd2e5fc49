/*
 * Decides whether an image is still the one the image manager holds under a given name, and raises
 * a Lua error when a lent proxy fails that test.
 */
#include "client/bindings/CEGUIImageObjects.h"

#include <CEGUI/ImageManager.h>

namespace GameClient
{
namespace
{
// Answered by name first: a name the manager holds is looked up without making an image.
bool holdsUnder(const CEGUI::String& name, const CEGUI::Image* image)
{
    const CEGUI::ImageManager* images = CEGUI::ImageManager::getSingletonPtr();
    // isDefined goes first because get throws for an unknown name. The address test rejects a new
    // image made under a destroyed one's name.
    return images != nullptr && images->isDefined(name) && &images->get(name) == image;
}
}

bool isManagedImage(const CEGUI::Image& image) { return holdsUnder(image.getName(), &image); }

bool LentImageProxyBase::reachesLiveImage() const { return holdsUnder(m_strName, m_pImage); }

void refuseDestroyedImage(lua_State* L, int idx)
{
    const LUA_REGISTER::ProxyImpl* proxy = LUA_REGISTER::ProxyImpl::fromStack(L, idx);
    // Only a proxy with this key is a LentImageProxyBase, so the key test must precede the cast.
    if (proxy != nullptr && proxy->handleClassKey() == LentImageProxyBase::key() &&
        !static_cast<const LentImageProxyBase*>(proxy)->reachesLiveImage())
        luaL_error(L, "access object by invalid handle. stack index %d", idx);
}
}
