/*
 * Lets Lua scripts make images, read and set their texture rectangle, and draw them or write their
 * vertices. Small parameter types first turn Lua arrays, rectangle objects and nil into native
 * rectangles, so most bindings are plain functions that a generic wrapper calls with converted
 * arguments. Functions that need optional objects or a narrowed code read the Lua stack
 * themselves. Both constructors meet in one helper, which charges the new image to the script's
 * state and ties its use to the life of its imageset. The registration at the end binds everything
 * to one class name.
 */
#include "client/bindings/GUIImageScriptClass.h"

#include "client/bindings/GUIServiceScriptClasses.h"
#include "client/bindings/GUIWindowScriptClass.h"
#include "client/bindings/TruncatedNumber.h"

#include "engine/gui/ColourRect.h"
#include "engine/gui/GUIStringScript.h"
#include "engine/guiimage/GUIImage.h"
#include "engine/guiimage/GUIImageset.h"
#include "engine/guiimage/ImageBufferScript.h"
#include "engine/guirender/GUIVertexDeclaration.h"
#include "engine/guiwindow/GUIWindow.h"
#include "engine/script/CallWrapper.h"
#include "engine/script/LuaValue.h"
#include "engine/script/NativeCharge.h"
#include "engine/script/ObjectConversion.h"
#include "engine/script/ProxyDataToCpp.h"
#include "engine/script/ScriptHandled.h"
#include "engine/script/Shared_PtrProxy.h"
#include "engine/script/VectorTables.h"
#include "engine/script/class_def.h"

#include <lua.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>

namespace GameClient
{
namespace
{
using LUA_REGISTER::CallDetail::FunctionCall;
using ZEPH::ColourRect;
using ZEPH::GUIImage;
using ZEPH::Rect;
using ZEPH::Vector2;
using ZEPH::Vector3;

// A rectangle array {left, top, right, bottom} as a parameter.
struct ImageArea
{
    Rect rect;
};

// A clip or inset rectangle: a rectangle object of a non-owning proxy, or the array form;
// nil is no rectangle (nothing clipped, no insets).
struct ImageClip
{
    // While this is false, rect holds nothing meaningful, so callers go through get() or test the
    // flag first. The pointer from get() points into this object and is good only as long as the
    // object lives, which here is the length of one draw or update call.
    bool present = false;
    Rect rect;
    const Rect* get() const { return present ? &rect : nullptr; }
};
}
}

// The specialisations stand outside GameClient because LUA_REGISTER is not nested in it, and they
// come before the bindings because they must be declared before a wrapper first uses these
// parameter types.
template <>
struct LUA_REGISTER::LuaValue<GameClient::ImageArea>
{
    static GameClient::ImageArea read(lua_State* L, int idx) { return {GameClient::readRectArray(L, idx)}; }
};

template <>
struct LUA_REGISTER::LuaValue<GameClient::ImageClip>
{
    // The form is chosen by Lua type: nil or a missing argument gives no rectangle, a table is
    // read as the array, and anything else goes to the proxy conversion.
    static GameClient::ImageClip read(lua_State* L, int idx)
    {
        if (lua_isnoneornil(L, idx))
            return {};
        if (lua_istable(L, idx))
            return {true, GameClient::readRectArray(L, idx)};
        // The rectangle is copied out of the script's object, so the result does not depend on
        // that object afterwards.
        return {true, *ProxyDataToCpp<ZEPH::ERect>(L, idx)};
    }
};

namespace GameClient
{
namespace
{
// A script's own copy of an image, charged to its state. The imageset it names may be destroyed
// under it (the manager's, or one the script owns), so the copy keeps the set's handle and is
// refused as a stale handle once that is gone, instead of drawing through a freed set.
class ImageCopyProxy final : public LUA_REGISTER::Shared_PtrProxy<GUIImage>
{
public:
    // The handle is taken once, at construction. An image made without an imageset stores
    // InvalidScriptHandle.
    ImageCopyProxy(std::shared_ptr<GUIImage> image, ZEPH::GUIImageset* imageset)
        : Shared_PtrProxy<GUIImage>(std::move(image))
        , m_nImagesetHandle(imageset != nullptr ? imageset->ScriptHandle() : LUA_REGISTER::InvalidScriptHandle)
    {
    }
    // An image with no imageset has nothing to outlive and always counts as live. Otherwise the
    // stored handle must still resolve to an imageset.
    bool ownedObjectIsLive() const override
    {
        return m_nImagesetHandle == LUA_REGISTER::InvalidScriptHandle ||
               ZEPH::GUIImageset::ResolveScriptHandle(m_nImagesetHandle) != nullptr;
    }

private:
    // Kept as a handle because it can be tested after the imageset is destroyed, when a raw
    // pointer could not.
    std::uint32_t m_nImagesetHandle;
};

// Builds the image from its parts and leaves its proxy on the Lua stack, as the one result that
// newImage and copyImage return.
void pushImageCopy(lua_State* L, ZEPH::GUIImageset* imageset, const ZEPH::GUIString& name, const Rect& uv,
                   const Rect& area, const Vector2& offset)
{
    // The charge is taken before the image is allocated and then handed to it, so the accounting
    // stays with the image and not with this call.
    LUA_REGISTER::NativeCharge charge =
        LUA_REGISTER::NativeCharge::take(L, GUIImage::heldBytes(name), LUA_REGISTER::NativeCharge::EndedBy::Collector);
    std::shared_ptr<GUIImage> image(new GUIImage(imageset, name, uv, area, offset));
    image->holdScriptCharge(std::move(charge));
    LUA_REGISTER::ProxyImpl::create<ImageCopyProxy>(L, std::move(image), imageset);
    // The proxy's own type is ImageCopyProxy, so the class table is attached by GUIImage's
    // registered name, giving copies the methods registered below.
    LUA_REGISTER::ProxyImpl::attachClassTable(L, LUA_REGISTER::ClassInfo::of<GUIImage>().className());
}

// (imageset or nil, name, uv, area, offset)
int newImage(lua_State* L)
{
    ZEPH::GUIImageset* imageset =
        lua_isnoneornil(L, 1) ? nullptr : LUA_REGISTER::ObjectConversion<ZEPH::GUIImageset>::read(L, 1);
    // C++ does not fix the order in which these arguments are read. That is harmless here because
    // each read uses its own absolute stack index.
    pushImageCopy(L, imageset, LUA_REGISTER::LuaValue<ZEPH::GUIString>::read(L, 2), readRectArray(L, 3),
                  readRectArray(L, 4), LUA_REGISTER::readVector2(L, 5));
    return 1;
}

// (image): a copy of what the owning or non-owning proxy holds.
int copyImage(lua_State* L)
{
    const GUIImage* image = LUA_REGISTER::ObjectConversion<GUIImage>::read(L, 1);
    // Passing the parts through pushImageCopy, instead of copying the C++ object, gives the copy
    // its own charge and its own imageset handle.
    pushImageCopy(L, image->GetImageset(), image->GetName(), image->GetUV(), image->GetArea(), image->GetOffset());
    return 1;
}

// The corners go into a copy made for the call: a script sees nothing of them.
void caculateRotate(ImageArea area, Vector3 centre, Vector3 angles, Vector3, Vector3, Vector3, Vector3)
{
    // The four unnamed vectors are accepted only to keep the seven-argument form; their values are
    // not used.
    ZEPH::QuadCorners corners{};
    GUIImage::CaculateRotate(area.rect, centre, angles, corners);
}

// The order is the one ImageArea reads, so a script can pass this result straight to SetUV.
int getUV(lua_State* L)
{
    const Rect& uv = LUA_REGISTER::ObjectConversion<GUIImage>::read(L, 1)->GetUV();
    LUA_REGISTER::pushFloat4Array(L, uv.left, uv.top, uv.right, uv.bottom);
    return 1;
}

void setUV(GUIImage* image, ImageArea uv) { image->SetUV(uv.rect); }

// Turns the optional inset rectangle into the engine's insets, for both the stretched draws and
// the stretched vertex updates.
ZEPH::StretchOffset insetsOf(const ImageClip& stretch)
{
    if (!stretch.present)
        return {};
    // The order changes here: a rectangle runs left, top, right, bottom, but the insets run left,
    // right, top, bottom. The array {1, 2, 3, 4} therefore becomes {1, 3, 2, 4}.
    return {stretch.rect.left, stretch.rect.right, stretch.rect.top, stretch.rect.bottom};
}

void drawImage(GUIImage* image, ZEPH::ImageBufferList buffers, ImageArea area, ColourRect* colours, float rotate,
               float rotateY, float rotateX, ImageClip clip, ColourRect* colours2, TruncatedNumber value,
               Vector2 scale)
{
    // Both colour rectangles are dereferenced, so unlike the clip they have no form for "absent"
    // here.
    image->DrawImage(buffers, area.rect, *colours, rotate, rotateY, rotateX, clip.get(), *colours2,
                     static_cast<std::int32_t>(value), scale);
}

// One body serves the three stretched draws, which share a signature. Taking the member as a
// template argument makes each instance an ordinary function whose address FunctionCall can use.
template <void (GUIImage::*Draw)(ZEPH::ImageBufferList&, const Rect&, std::uint32_t, float, float, float, const Rect*,
                                 const ZEPH::StretchOffset&, std::uint32_t, std::int32_t) const>
void drawStretch(GUIImage* image, ZEPH::ImageBufferList buffers, ImageArea area, std::uint32_t colour, float rotate,
                 float rotateY, float rotateX, ImageClip clip, ImageClip stretch, std::uint32_t colour2,
                 TruncatedNumber value)
{
    (image->*Draw)(buffers, area.rect, colour, rotate, rotateY, rotateX, clip.get(), insetsOf(stretch), colour2,
                   static_cast<std::int32_t>(value));
}

// The two images may be nil; the clip is read and, as the native draw takes none, unused.
int drawHexagon(lua_State* L)
{
    const GUIImage* image = LUA_REGISTER::ObjectConversion<GUIImage>::read(L, 1);
    ZEPH::ImageBufferList buffers = LUA_REGISTER::LuaValue<ZEPH::ImageBufferList>::read(L, 2);
    const GUIImage* side = lua_isnoneornil(L, 3) ? nullptr : LUA_REGISTER::ObjectConversion<GUIImage>::read(L, 3);
    const GUIImage* overlay = lua_isnoneornil(L, 4) ? nullptr : LUA_REGISTER::ObjectConversion<GUIImage>::read(L, 4);
    const Rect area = readRectArray(L, 5);
    const ZEPH::Color top = LUA_REGISTER::readColor(L, 6);
    const ZEPH::Color sideColour = LUA_REGISTER::readColor(L, 7);
    const ZEPH::Color overlayColour = LUA_REGISTER::readColor(L, 8);
    const auto fill = LUA_REGISTER::LuaValue<float>::read(L, 9);
    // The result is dropped, but the argument is still converted and keeps its place, so the scale
    // stays at index 11.
    LUA_REGISTER::LuaValue<ImageClip>::read(L, 10);
    const Vector2 scale = LUA_REGISTER::readVector2(L, 11);
    // The 0 is fixed here; scripts have no argument for it.
    image->DrawHexagon(buffers, side, overlay, area, top, sideColour, overlayColour, fill, 0, scale);
    return 0;
}

// (self, code, area, clip, colours, fontBuffers or nil, scale, rotation, window or nil)
int drawFontImage(lua_State* L)
{
    const GUIImage* image = LUA_REGISTER::ObjectConversion<GUIImage>::read(L, 1);
    // Only the low 16 bits survive: 65601 becomes 65, and -1 becomes 65535.
    const auto code = static_cast<std::uint16_t>(LUA_REGISTER::LuaValue<std::int32_t>::read(L, 2));
    const Rect area = readRectArray(L, 3);
    const ImageClip clip = LUA_REGISTER::LuaValue<ImageClip>::read(L, 4);
    const ColourRect* colours = LUA_REGISTER::ProxyDataToCpp<ColourRect>(L, 5);
    ZEPH::FontBufferList* glyphs =
        lua_isnoneornil(L, 6) ? nullptr : LUA_REGISTER::ProxyDataToCpp<ZEPH::FontBufferList>(L, 6);
    const Vector2 scale = LUA_REGISTER::readVector2(L, 7);
    const ZEPH::Vector4 rotation = LUA_REGISTER::readVector4(L, 8);
    const ZEPH::GUIWindow* window = optionalWindow(L, 9);
    const Rect outer = window != nullptr ? window->GetUnclippedOuterRect() : Rect{};
    // The window's rectangle is held in a local so that its address stays good during the call.
    // With no window a null pointer is passed, not the address of the empty rectangle.
    image->DrawFontImage(code, area, clip.get(), *colours, glyphs, scale, rotation, window != nullptr ? &outer : nullptr);
    return 0;
}

// The vertex memory a proxy points at holds the quad's four vertices.
void updateImageData(GUIImage* image, ZEPH::GUIVertexDeclaration* vertices, ImageArea area, ColourRect* colours,
                     float rotate, float rotateY, float rotateX, ImageClip clip, ColourRect* colours2, Vector2 scale)
{
    // The length comes from the constant 4, not from the proxy, so the pointer must be to the
    // first of four consecutive vertices.
    image->UpdateImageData(std::span<ZEPH::GUIVertexDeclaration, 4>(vertices, 4), area.rect, *colours, rotate, rotateY,
                           rotateX, clip.get(), *colours2, scale);
}

// ... and the stretched forms' 9 or 3 quads, four vertices each.
template <std::size_t Count,
          void (GUIImage::*Update)(std::span<ZEPH::GUIVertexDeclaration, Count>, const Rect&, std::uint32_t, float,
                                   float, float, const Rect*, const ZEPH::StretchOffset&, std::uint32_t) const>
void updateStretch(GUIImage* image, ZEPH::GUIVertexDeclaration* vertices, ImageArea area, std::uint32_t colour,
                   float rotate, float rotateY, float rotateX, ImageClip clip, ImageClip stretch,
                   std::uint32_t colour2)
{
    (image->*Update)(std::span<ZEPH::GUIVertexDeclaration, Count>(vertices, Count), area.rect, colour, rotate, rotateY,
                     rotateX, clip.get(), insetsOf(stretch), colour2);
}
}

void openGUIImageScriptClass(lua_State* L)
{
    // The counts for the stretched updates are in vertices: 36 is 9 quads of 4, and 12 is 3 quads
    // of 4 for the LR and TB forms. Each count is part of the member's span type, so one that
    // disagrees with its method does not compile.
    LUA_REGISTER::class_def<GUIImage>("GUIImage", L)
        .constructor(&newImage)
        .constructor(&copyImage)
        .function("CaculateRotate", &FunctionCall<&caculateRotate>::call)
        .method("GetName", &GUIImage::GetName)
        .method("GetImageset", &GUIImage::GetImageset)
        .function("GetUV", &getUV)
        .function("SetUV", &FunctionCall<&setUV>::call)
        .method("GetOffset", &GUIImage::GetOffset)
        .method("GetWidth", &GUIImage::GetWidth)
        .method("GetHeight", &GUIImage::GetHeight)
        .function("DrawImage", &FunctionCall<&drawImage>::call)
        .function("DrawStretchImage", &FunctionCall<&drawStretch<&GUIImage::DrawStretchImage>>::call)
        .function("DrawStretchImageLR", &FunctionCall<&drawStretch<&GUIImage::DrawStretchImageLR>>::call)
        .function("DrawStretchImageTB", &FunctionCall<&drawStretch<&GUIImage::DrawStretchImageTB>>::call)
        .function("DrawHexagon", &drawHexagon)
        .function("DrawFontImage", &drawFontImage)
        .function("UpdateImageData", &FunctionCall<&updateImageData>::call)
        .function("UpdateStretchImageData", &FunctionCall<&updateStretch<36, &GUIImage::UpdateStretchImageData>>::call)
        .function("UpdateStretchImageLRData",
                  &FunctionCall<&updateStretch<12, &GUIImage::UpdateStretchImageLRData>>::call)
        .function("UpdateStretchImageTBData",
                  &FunctionCall<&updateStretch<12, &GUIImage::UpdateStretchImageTBData>>::call);
    // Names the class by string, so the text must match the name given to class_def, and the call
    // follows the registration.
    linkObjectAllocParent(L, "GUIImage");
}
}
