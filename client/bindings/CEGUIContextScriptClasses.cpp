#include "client/bindings/CEGUIContextScriptClasses.h"

#include "client/bindings/CEGUIDrawnImages.h"
#include "client/bindings/CEGUIValues.h"
#include "client/bindings/CEGUIWindowObjects.h"
#include "client/gui/CeguiExt.h"
#include "client/gui/GUIManager.h"
#include "client/gui/ImageManagerClient.h"
#include "engine/log/Log.h"
#include "engine/script/CallWrapper.h"
#include "engine/script/class_def.h"
#include "logic/scriptlib/misc/ScriptFilePath.h"

#include <CEGUI/BasicImage.h>
#include <CEGUI/DefaultResourceProvider.h>
#include <CEGUI/Event.h>
#include <CEGUI/FontManager.h>
#include <CEGUI/GUIContext.h>
#include <CEGUI/ImageManager.h>
#include <CEGUI/InputEvent.h>
#include <CEGUI/MouseCursor.h>
#include <CEGUI/RenderTarget.h>
#include <CEGUI/Renderer.h>
#include <CEGUI/Scheme.h>
#include <CEGUI/System.h>
#include <CEGUI/WindowRenderer.h>
#include <CEGUI/falagard/WidgetLookFeel.h>
#include <CEGUI/widgets/Tooltip.h>

#include <lua.hpp>

#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace GameClient
{
// Named, so that nothing here meets a name of another binding in the same unity batch.
namespace CEGUIContextCalls
{
using CEGUI::GUIContext;
using CEGUI::String;
using CEGUI::Window;

template <auto Function>
constexpr lua_CFunction call = &LUA_REGISTER::CallDetail::FunctionCall<Function>::call;

// The library keeps its target search for its own input handling.
struct ContextTargets : GUIContext
{
    using GUIContext::getTargetWindow;
};

// Nothing under the point gives nil, also while a modal window is set: the library would answer
// the root, or the modal window in its place.
Window* targetWindow(GUIContext& self, const CEGUI::Vector2f& point, bool allowDisabled)
{
    Window* root = self.getRootWindow();
    if (root == nullptr || !root->isEffectiveVisible())
        return nullptr;
    if (self.getInputCaptureWindow() == nullptr && root->getTargetChildAtPosition(point, allowDisabled) == nullptr &&
        !root->isHit(point, allowDisabled))
        return nullptr;
    return (self.*&ContextTargets::getTargetWindow)(point, allowDisabled);
}

// The client's font lookup: the defined font, else its ".font" file; no font when neither.
void setDefaultFontName(GUIContext& self, const String& name)
{
    self.setDefaultFont(name.empty() ? nullptr : CEGUI::FontManager::getSingleton().getOrLoad(name));
}

void setMousePosition(GUIContext& self, const CEGUI::Vector2f& position) { self.getMouseCursor().setPosition(position); }

// The drawing fires the windows' rendering events, whose handlers may destroy the scene window
// that owns the context: it is freed once the drawing is done.
void draw(GUIContext& self)
{
    std::optional<GUI::GUIManager::SceneWalk> walk;
    if (GUI::GUIManager* manager = GUI::GUIManager::Instance())
        walk.emplace(*manager);
    self.draw();
}
void setRenderTarget(GUIContext& self, CEGUI::RenderTarget* target) { self.setRenderTarget(*target); }

const CEGUI::WidgetLookFeel& lookOf(CEGUI::WindowRenderer& self) { return self.getLookNFeel(); }

// The rectangle copy's calls read the element: a destroyed one is refused before.
CEGUI::Element::CachedRectf& readRectCopy(lua_State* L)
{
    auto* copy = dynamic_cast<CachedRectCopyProxy*>(LUA_REGISTER::ProxyImpl::check(L, 1));
    if (copy == nullptr)
        LUA_REGISTER::ProxyImpl::raiseTypeMismatch(L, 1);
    if (!copy->reachesLiveElement())
        luaL_error(L, "access object by invalid handle. stack index %d", 1);
    return copy->rect();
}
int rectGet(lua_State* L)
{
    LUA_REGISTER::LuaValue<CEGUI::Rectf>::push(L, readRectCopy(L).get());
    return 1;
}
int rectGetFresh(lua_State* L)
{
    const bool skipAllPixelAlignment = LUA_REGISTER::LuaValue<bool>::read(L, 2);
    LUA_REGISTER::LuaValue<CEGUI::Rectf>::push(L, readRectCopy(L).getFresh(skipAllPixelAlignment));
    return 1;
}

CEGUI::ImageManager* imageManager() { return CEGUI::ImageManager::getSingletonPtr(); }

// The names a call asks for: one name, or every name beginning with a prefix ("" for all).
struct AskedImages
{
    String text;
    bool prefix;
    bool includes(const String& name) const { return name.compare(0, text.length(), text) == 0; }
};

// An image a window shows (it holds a use), or one a look, a cursor or a window holds, stays:
// destroyed, it would be drawn and read freed. The refusal is logged; true when some image was asked for and every
// one asked for went.
bool destroyUndrawnImages(CEGUI::ImageManager& self, const AskedImages& asked, const char* call)
{
    const std::unordered_set<const CEGUI::Image*> drawnWithoutUse = imagesDrawnWithoutUse();
    std::vector<String> undrawn;
    bool kept = false;
    auto sort = [&](const String& name, const CEGUI::Image& image) {
        if (image.getUseCount() == 0 && drawnWithoutUse.count(&image) == 0)
        {
            undrawn.push_back(name);
            return;
        }
        ZEPH_LOG_ERROR("CEGUIImageManager:%s: the image '%s' is still drawn, kept", call, name.c_str());
        kept = true;
    };
    if (!asked.prefix)
    {
        if (self.isDefined(asked.text))
            sort(asked.text, self.get(asked.text));
    }
    else
    {
        for (CEGUI::ImageManager::ImageIterator i = self.getIterator(); !i.isAtEnd(); ++i)
            if (asked.includes(i.getCurrentKey()))
                sort(i.getCurrentKey(), *i.getCurrentValue().first);
    }
    for (const String& name : undrawn)
        self.destroy(name);
    return !kept && (asked.prefix || !undrawn.empty());
}
bool destroyImage(CEGUI::ImageManager& self, const String& name)
{
    return destroyUndrawnImages(self, {name, false}, "destroy");
}
bool destroyAllImages(CEGUI::ImageManager& self) { return destroyUndrawnImages(self, {"", true}, "destroyAll"); }
// Whether an image the manager holds whose name passes the test draws from the texture.
template <typename NameTest>
bool someImageDrawsFrom(CEGUI::ImageManager& images, const CEGUI::Texture& texture, NameTest&& counted)
{
    for (CEGUI::ImageManager::ImageIterator i = images.getIterator(); !i.isAtEnd(); ++i)
    {
        const auto* basic = dynamic_cast<const CEGUI::BasicImage*>(i.getCurrentValue().first);
        if (basic != nullptr && basic->getTexture() == &texture && counted(i.getCurrentKey()))
            return true;
    }
    return false;
}

// The library's collection: the images named "<prefix>/...", and the texture named prefix. That
// texture goes only as the collection's own: one of its images drew from it and no other image
// does. Other images (a picture added from a file is named as its texture), fonts and render
// targets draw from textures of any name, and would draw it freed.
bool destroyImageCollection(CEGUI::ImageManager& self, const String& prefix, bool deleteTexture)
{
    CEGUI::Renderer& renderer = *CEGUI::System::getSingleton().getRenderer();
    const CEGUI::Texture* texture =
        deleteTexture && renderer.isTextureDefined(prefix) ? &renderer.getTexture(prefix) : nullptr;
    const AskedImages asked{prefix + '/', true};
    const bool drewFromIt =
        texture != nullptr && someImageDrawsFrom(self, *texture, [&](const String& name) { return asked.includes(name); });
    const bool all = destroyUndrawnImages(self, asked, "destroyImageCollection");
    if (!all || texture == nullptr)
        return all;
    if (drewFromIt && !someImageDrawsFrom(self, *texture, [](const String&) { return true; }))
        renderer.destroyTexture(prefix);
    else
        ZEPH_LOG_ERROR("CEGUIImageManager:destroyImageCollection: the texture '%s' is not the collection's own, kept",
                       prefix.c_str());
    return all;
}

// The client's variant while its image side runs: nothing for an existing texture, a nine-grid
// image, and the library's failure logged instead of raised.
void addFromImageFile(CEGUI::ImageManager& self, const String& name, const String& fileName, const String& group)
{
    if (GUI::ImageManagerClient* client = GUI::ImageManagerClient::current())
        client->addFromImageFileEx(name, fileName, group);
    else
        self.addFromImageFile(name, fileName, group);
}

// The library's own rule with both separators on every system, the folder first confined to
// those scripts may reach: a game script must not make the library read anywhere else.
struct GroupDirectories : CEGUI::DefaultResourceProvider
{
    using CEGUI::DefaultResourceProvider::d_resourceGroups;
};
int setResourceGroupDirectory(lua_State* L)
{
    const auto* provider = static_cast<CEGUI::ResourceProvider*>(
        LUA_REGISTER::ProxyImpl::check(L, 1)->castTo(LUA_REGISTER::ClassInfo::of<CEGUI::ResourceProvider>()));
    auto* defaultProvider = dynamic_cast<CEGUI::DefaultResourceProvider*>(const_cast<CEGUI::ResourceProvider*>(provider));
    if (defaultProvider == nullptr)
        LUA_REGISTER::ProxyImpl::raiseTypeMismatch(L, 1);
    const String group = LUA_REGISTER::LuaValue<String>::read(L, 2);
    const String directory = LUA_REGISTER::LuaValue<String>::read(L, 3);
    if (directory.empty())
        return 0;
    std::string systemPath;
    if (!QUADRON::ScriptFilePath::confine(GUI::fromCegui(directory), "CEGUIDefaultResourceProvider::setResourceGroupDirectory",
                                          systemPath))
        return 0;
    const auto last = directory[directory.length() - 1];
    (defaultProvider->*&GroupDirectories::d_resourceGroups)[group] =
        last == '/' || last == '\\' ? directory : directory + '/';
    return 0;
}
}

void openCEGUIContextScriptClass(lua_State* L)
{
    namespace C = CEGUIContextCalls;
    using CEGUI::GUIContext;
    LUA_REGISTER::class_def<GUIContext>("CEGUIContext", L)
        .parent<CEGUI::RenderingSurface>("CEGUIRenderingSurface")
        .parent<CEGUI::InjectedInputReceiver>("CEGUIInjectedInputReceiver")
        .method("getRootWindow", &GUIContext::getRootWindow)
        .method("setRootWindow", &GUIContext::setRootWindow)
        .method("getModalWindow", &GUIContext::getModalWindow)
        .method("setModalWindow", &GUIContext::setModalWindow)
        .method("getInputCaptureWindow", &GUIContext::getInputCaptureWindow)
        .method("setInputCaptureWindow", &GUIContext::setInputCaptureWindow)
        .method("getSurfaceSize", &GUIContext::getSurfaceSize)
        .method("getSystemKeys", &GUIContext::getSystemKeys)
        .method("markAsDirty", &GUIContext::markAsDirty)
        .method("isDirty", &GUIContext::isDirty)
        .method("getDefaultTooltipObject", &GUIContext::getDefaultTooltipObject)
        .method("setDefaultTooltipObject", &GUIContext::setDefaultTooltipObject)
        .method("setDefaultTooltipType", &GUIContext::setDefaultTooltipType)
        .function("setDefaultFontName", C::call<&C::setDefaultFontName>)
        .function("setRenderTarget", C::call<&C::setRenderTarget>)
        .method("injectCopyRequest", &GUIContext::injectCopyRequest)
        .method("injectCutRequest", &GUIContext::injectCutRequest)
        .method("injectPasteRequest", &GUIContext::injectPasteRequest)
        .function("setMousePosition", C::call<&C::setMousePosition>)
        .function("draw", C::call<&C::draw>)
        .function("getTargetWindow", C::call<&C::targetWindow>);
}

void openCEGUIWindowRendererScriptClass(lua_State* L)
{
    namespace C = CEGUIContextCalls;
    using CEGUI::WindowRenderer;
    LUA_REGISTER::class_def<WindowRenderer>("CEGUIWindowRenderer", L)
        .method("getName", &WindowRenderer::getName)
        .method("getClass", &WindowRenderer::getClass)
        .method("getWindow", &WindowRenderer::getWindow)
        .function("getLookNFeel", C::call<&C::lookOf>);
}

void openCEGUIWidgetLookFeelScriptClass(lua_State* L)
{
    LUA_REGISTER::class_def<CEGUI::WidgetLookFeel>("CEGUIWidgetLookFeel", L)
        .method("getName", &CEGUI::WidgetLookFeel::getName);
}

void openCEGUIElementCachedRectfScriptClass(lua_State* L)
{
    namespace C = CEGUIContextCalls;
    LUA_REGISTER::class_def<CEGUI::Element::CachedRectf>("CEGUIElementCachedRectf", L)
        .function("get", &C::rectGet)
        .function("getFresh", &C::rectGetFresh);
}

void openCEGUISchemeScriptClass(lua_State* L)
{
    LUA_REGISTER::class_def<CEGUI::Scheme>("CEGUIScheme", L)
        .staticFunction<&CEGUI::Scheme::getDefaultResourceGroup>("getDefaultResourceGroup");
}

void openCEGUIImageManagerScriptClass(lua_State* L)
{
    namespace C = CEGUIContextCalls;
    using CEGUI::ImageManager;
    LUA_REGISTER::class_def<ImageManager>("CEGUIImageManager", L)
        .staticFunction<&C::imageManager>("getSingleton")
        .method("isDefined", &ImageManager::isDefined)
        .method("getImageCount", &ImageManager::getImageCount)
        .function("destroy", C::call<&C::destroyImage>)
        .function("destroyAll", C::call<&C::destroyAllImages>)
        .function("destroyImageCollection", C::call<&C::destroyImageCollection>)
        .method("loadImageset", &ImageManager::loadImageset)
        .method("loadImagesetFromString", &ImageManager::loadImagesetFromString)
        .function("addFromImageFile", C::call<&C::addFromImageFile>)
        .method("getSchemaName", &ImageManager::getSchemaName)
        .method("getDefaultResourceGroup", &ImageManager::getDefaultResourceGroup);
}

// The provider reaches scripts as "CEGUIResourceProvider", whose chain does not lead here: the
// setter is called on this class table with the provider first. The group's directory lookup
// is not bound (the setter of the same name replaces it).
void openCEGUIDefaultResourceProviderScriptClass(lua_State* L)
{
    namespace C = CEGUIContextCalls;
    LUA_REGISTER::class_def<CEGUI::DefaultResourceProvider>("CEGUIDefaultResourceProvider", L)
        .parent<CEGUI::ResourceProvider>("CEGUIResourceProvider")
        .function("setResourceGroupDirectory", &C::setResourceGroupDirectory);
}

void openCEGUIEventScriptClass(lua_State* L) { LUA_REGISTER::class_def<CEGUI::Event>("CEGUIEvent", L); }

void openCEGUIMouseEventArgsScriptClass(lua_State* L)
{
    LUA_REGISTER::class_def<CEGUI::MouseEventArgs>("CEGUIMouseEventArgs", L)
        .parent<CEGUI::WindowEventArgs>("CEGUIWindowEventArgs")
        .variable<&CEGUI::MouseEventArgs::position>("position")
        .variable<&CEGUI::MouseEventArgs::startPosition>("startPosition");
}

void openCEGUIElementEventArgsScriptClass(lua_State* L)
{
    LUA_REGISTER::class_def<CEGUI::ElementEventArgs>("CEGUIElementEventArgs", L)
        .parent<CEGUI::EventArgs>("CEGUIEventArgs")
        .variable<&CEGUI::ElementEventArgs::element>("element");
}

void openCEGUIActivationEventArgsScriptClass(lua_State* L)
{
    LUA_REGISTER::class_def<CEGUI::ActivationEventArgs>("CEGUIActivationEventArgs", L)
        .parent<CEGUI::WindowEventArgs>("CEGUIWindowEventArgs")
        .variable<&CEGUI::ActivationEventArgs::otherWindow>("otherWindow");
}
}
