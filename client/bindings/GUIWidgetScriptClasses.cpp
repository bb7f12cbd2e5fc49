/*
 * Registers the basic GUI widgets as Lua classes, one opener per class. An opener names the script
 * class and its parent, then adds rows: a member pointer where the engine signature can cross as
 * it is, an adapter function where an argument or result needs another form. Check boxes and radio
 * buttons hang below the button class and sliders below the progress bar, while the rest sit
 * directly under the window class. Most openers end with bindPropertyRows, which gives the class
 * its own property functions. The openers share no state beyond the Lua state they are given.
 */
#include "client/bindings/GUIWidgetScriptClasses.h"

#include "client/bindings/GUIWidgetBinding.h"
#include "client/bindings/GUIWindowScriptCharge.h"

#include "engine/gui/GUIStringScript.h"
#include "engine/guiimage/ImageBufferScript.h"
#include "engine/guitext/GUIRenderText.h"
#include "engine/guiwidget/GUIButton.h"
#include "engine/guiwidget/GUICell.h"
#include "engine/guiwidget/GUICheckBox.h"
#include "engine/guiwidget/GUILayout.h"
#include "engine/guiwidget/GUIProgressBar.h"
#include "engine/guiwidget/GUIRadioButton.h"
#include "engine/guiwidget/GUISlider.h"
#include "engine/guiwidget/GUIStaticImage.h"
#include "engine/guiwidget/GUIStaticText.h"
#include "engine/guiwindow/GUIMutualNonoverlappingGroup.h"
#include "engine/memory/StlAllocator.h"
#include "engine/script/CallWrapper.h"
#include "engine/script/LuaValue.h"
#include "engine/script/Shared_PtrProxy.h"
#include "engine/script/ValProxy.h"
#include "engine/script/class_def.h"

#include <lua.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <utility>

namespace GameClient
{
namespace
{
using LUA_REGISTER::class_def;
using LUA_REGISTER::CallDetail::FunctionCall;
using ZEPH::GUIButton;
using ZEPH::GUIString;
using ZEPH::GUIWindow;

// The pushed or normal image whatever the state number says: the number is kept for scripts
// that pass one.
GUIString buttonImageName(GUIButton* button, TruncatedNumber) { return button->GetImageName(); }

// Group ids reach scripts unsigned.
std::uint32_t radioGroupID(ZEPH::GUIRadioButton* button) { return static_cast<std::uint32_t>(button->GetGroupID()); }

// A copy of the window's text renderer that the script owns, made by the engine allocator.
int staticTextRenderText(lua_State* L)
{
    // Only a reference into the widget, so it must not reach the script itself; the copy made next
    // is what the script's value holds.
    const ZEPH::GUIRenderText& text = LUA_REGISTER::readSelf<ZEPH::GUIStaticText>(L)->GetRenderText();
    // The text is copied as it stands at this call, and each call makes a new copy: a script that
    // needs the widget's later state has to ask again. allocate_shared takes the object and its
    // count from the engine allocator and returns them to it when the last share goes.
    LUA_REGISTER::ProxyImpl::create<LUA_REGISTER::Shared_PtrProxy<ZEPH::GUIRenderText>>(
        L, std::allocate_shared<ZEPH::GUIRenderText>(ZEPH::SA<ZEPH::GUIRenderText>(), text));
    // Comes after create because it works on the value just pushed; it gives that value the
    // methods registered for GUIRenderText.
    LUA_REGISTER::ProxyImpl::attachClassTable(L, LUA_REGISTER::ClassInfo::of<ZEPH::GUIRenderText>().className());
    return 1;
}

// (self, {left, top, right, bottom})
void clipTexture(ZEPH::GUIStaticImage* image, std::array<float, 4> uv)
{
    // Scripts pass one table, not four numbers: {0, 0.25, 0.5, 1} gives left 0, top 0.25, right
    // 0.5 and bottom 1.
    image->ClipTexture({uv[0], uv[1], uv[2], uv[3]});
}
}

void openGUIButtonScriptClass(lua_State* L)
{
    // The class_def has a name because bindPropertyRows takes it by non-const reference, which a
    // temporary could not bind to.
    class_def<GUIButton> button("GUIButton", L);
    // Rows that name a GUIWindow member still act on the button, since a call through a pointer to
    // a virtual member is dispatched on the object. The two alignment setters go through
    // truncatedSetter, so 1.9 arrives as 1 and -1.9 as -1. GetImageName goes through an adapter
    // because scripts may pass it a state number that the engine getter has no parameter for.
    button.parent<GUIWindow>("GUIWindow")
        .method("DrawSelf", &GUIWindow::DrawSelf)
        .constructor(&newWidget<GUIButton>)
        .method("GetTextColor", &GUIButton::GetTextColor)
        .method("MotionRelease", &GUIWindow::MotionRelease)
        .method("OnFontChanged", &GUIWindow::OnFontChanged)
        .method("OnSized", &GUIWindow::OnSized)
        .method("OnTextChanged", &GUIWindow::OnTextChanged)
        .method("SetHexagonImage", &GUIButton::SetHexagonImage)
        .method("SetHexagonRenderHeight", &GUIButton::SetHexagonRenderHeight)
        .method("SetNormalImage", &GUIButton::SetNormalImage)
        .method("SetPushedImage", &GUIButton::SetPushedImage)
        .method("SetTextColor", &GUIButton::SetTextColor)
        .method("SetTextScale", &GUIButton::SetTextScale)
        .method("TouchDown", &GUIWindow::TouchDown)
        .method("TouchUp", &GUIWindow::TouchUp)
        .function("UpdateSelf", &walkingUpdateSelf)
        .function("SetTextHorzAlign", truncatedSetter<GUIButton, &GUIButton::SetTextHorzAlign>)
        .function("SetTextVertAlign", truncatedSetter<GUIButton, &GUIButton::SetTextVertAlign>)
        .function("GetImageName", &FunctionCall<&buttonImageName>::call);
    // SetProperty is the one row of the four that goes through a charging wrapper, so a property
    // set on a button by a script takes that path and not the bare member.
    bindPropertyRows(button);
}

void openGUICheckBoxScriptClass(lua_State* L)
{
    using ZEPH::GUICheckBox;
    // newWidget fixes the class at compile time: whatever type code a script passes to "new" is
    // handed to the constructor as an argument, and the object made is still a GUICheckBox. No
    // property rows are bound here, so the whole registration can stay one chained expression on a
    // temporary.
    class_def<GUICheckBox>("GUICheckBox", L)
        .parent<GUIButton>("GUIButton")
        .constructor(&newWidget<GUICheckBox>)
        .method("GetChecked", &GUICheckBox::GetChecked)
        .method("MotionRelease", &GUIWindow::MotionRelease)
        .method("SetChecked", &GUICheckBox::SetChecked)
        .method("SetCheckedNoEvent", &GUICheckBox::SetCheckedNoEvent)
        .method("TouchDown", &GUIWindow::TouchDown)
        .method("TouchUp", &GUIWindow::TouchUp);
}

void openGUIRadioButtonScriptClass(lua_State* L)
{
    using ZEPH::GUIRadioButton;
    class_def<GUIRadioButton> radioButton("GUIRadioButton", L);
    // GetGroupID returns the id through an unsigned cast while SetGroupID is bound as it is, so an
    // id held as -1 reads back as 4294967295; a script comparing the result with -1 finds them
    // unequal.
    radioButton.parent<GUIButton>("GUIButton")
        .constructor(&newWidget<GUIRadioButton>)
        .function("GetGroupID", &FunctionCall<&radioGroupID>::call)
        .method("IsSelected", &GUIRadioButton::IsSelected)
        .method("MotionRelease", &GUIWindow::MotionRelease)
        .method("SetGroupID", &GUIRadioButton::SetGroupID)
        .method("SetSelected", &GUIRadioButton::SetSelected)
        .method("TouchDown", &GUIWindow::TouchDown)
        .method("TouchUp", &GUIWindow::TouchUp);
    bindPropertyRows(radioButton);
}

void openGUIStaticTextScriptClass(lua_State* L)
{
    using ZEPH::GUIStaticText;
    class_def<GUIStaticText> staticText("GUIStaticText", L);
    // truncatedSetter is instantiated again with GUIStaticText, because the setter's class is also
    // the type its self argument is read as; the button's instantiation would not fit, as neither
    // class derives from the other. GetRenderText is a raw Lua function, not a method row, since
    // it pushes an owned copy in place of the reference the engine getter returns.
    staticText.parent<GUIWindow>("GUIWindow")
        .method("AllShowOneLine", &GUIStaticText::AllShowOneLine)
        .method("DrawSelf", &GUIWindow::DrawSelf)
        .constructor(&newWidget<GUIStaticText>)
        .method("GetTextColor", &GUIStaticText::GetTextColor)
        .method("OnFontChanged", &GUIWindow::OnFontChanged)
        .method("OnSized", &GUIWindow::OnSized)
        .method("OnTextChanged", &GUIWindow::OnTextChanged)
        .method("SetSelfAdaptionArea", &GUIStaticText::SetSelfAdaptionArea)
        .method("SetTextBoader", &GUIStaticText::SetTextBoader)
        .method("SetFontSize", &GUIWindow::SetFontSize)
        .method("SetTextColor", &GUIStaticText::SetTextColor)
        .function("SetTextHorzAlign", truncatedSetter<GUIStaticText, &GUIStaticText::SetTextHorzAlign>)
        .method("SetTextLineExtraSpace", &GUIStaticText::SetTextLineExtraSpace)
        .method("SetTextScale", &GUIStaticText::SetTextScale)
        .function("SetTextVertAlign", truncatedSetter<GUIStaticText, &GUIStaticText::SetTextVertAlign>)
        // Two names of one measure.
        .method("GetStringHeight", &GUIStaticText::GetTextStringHigh)
        .method("SetWordWrap", &GUIStaticText::SetWordWrap)
        .method("GetTextStringHigh", &GUIStaticText::GetTextStringHigh)
        .function("GetRenderText", &staticTextRenderText);
    // Binding these on the widget's own class, after its other rows, lets GUIStaticText answer
    // property calls itself.
    bindPropertyRows(staticText);
}

void openGUIStaticImageScriptClass(lua_State* L)
{
    using ZEPH::GUIStaticImage;
    class_def<GUIStaticImage> staticImage("GUIStaticImage", L);
    // ClipTexture is the one row here with an adapter, as its rectangle comes from scripts as an
    // array; the image, colour and vertex setters are bound directly and take their arguments by
    // the ordinary conversions.
    staticImage.parent<GUIWindow>("GUIWindow")
        .method("DrawSelf", &GUIWindow::DrawSelf)
        .constructor(&newWidget<GUIStaticImage>)
        .method("SetHexagonImage", &GUIStaticImage::SetHexagonImage)
        .method("SetHexagonRenderHeight", &GUIStaticImage::SetHexagonRenderHeight)
        .method("SetHexagonSideColor", &GUIStaticImage::SetHexagonSideColor)
        .method("SetHexagonTopColor", &GUIStaticImage::SetHexagonTopColor)
        .method("SetImage", &GUIStaticImage::SetImage)
        .method("SetImageUrl", &GUIStaticImage::SetImageUrl)
        .method("SetOverlayColor", &GUIStaticImage::SetOverlayColor)
        .method("SetOverlayImage", &GUIStaticImage::SetOverlayImage)
        .method("SetRenderAsBlock", &GUIStaticImage::SetRenderAsBlock)
        .method("SetVertexData", &GUIStaticImage::SetVertexData)
        .method("ReleaseTexture", &GUIStaticImage::ReleaseTexture)
        .function("ClipTexture", &FunctionCall<&clipTexture>::call)
        .method("GetImageName", &GUIStaticImage::GetImageName);
    bindPropertyRows(staticImage);
}

void openGUIProgressBarScriptClass(lua_State* L)
{
    using ZEPH::GUIProgressBar;
    class_def<GUIProgressBar> progressBar("GUIProgressBar", L);
    // GUISlider names this class as its parent, so a change to the progress or image rows here
    // also concerns sliders.
    progressBar.parent<GUIWindow>("GUIWindow")
        .method("DrawSelf", &GUIWindow::DrawSelf)
        .constructor(&newWidget<GUIProgressBar>)
        .method("GetProgress", &GUIProgressBar::GetProgress)
        .method("SetBackImage", &GUIProgressBar::SetBackImage)
        .method("SetHeaderImage", &GUIProgressBar::SetHeaderImage)
        .method("SetProgress", &GUIProgressBar::SetProgress)
        .method("SetProgressImage", &GUIProgressBar::SetProgressImage);
    bindPropertyRows(progressBar);
}

void openGUISliderScriptClass(lua_State* L)
{
    using ZEPH::GUISlider;
    class_def<GUISlider> slider("GUISlider", L);
    // The slider adds only touch handling, its constructor and the property rows; progress and
    // image functions are registered on the parent class alone. It is the one widget here that
    // binds TouchMove.
    slider.parent<ZEPH::GUIProgressBar>("GUIProgressBar")
        .constructor(&newWidget<GUISlider>)
        .method("MotionRelease", &GUIWindow::MotionRelease)
        .method("TouchDown", &GUIWindow::TouchDown)
        .method("TouchMove", &GUIWindow::TouchMove)
        .method("TouchUp", &GUIWindow::TouchUp);
    bindPropertyRows(slider);
}

void openGUILayoutScriptClass(lua_State* L)
{
    using ZEPH::GUILayout;
    class_def<GUILayout> layout("GUILayout", L);
    // The wrapping type is a code, so it takes the truncating path: 2.7 arrives as 2.
    layout.parent<GUIWindow>("GUIWindow")
        .method("DrawSelf", &GUIWindow::DrawSelf)
        .constructor(&newWidget<GUILayout>)
        .method("LayoutChild", &GUILayout::LayoutChild)
        .method("SetBackImage", &GUILayout::SetBackImage)
        .function("SetMirroredWrappingType", truncatedSetter<GUILayout, &GUILayout::SetMirroredWrappingType>);
    bindPropertyRows(layout);
}

void openGUICellScriptClass(lua_State* L)
{
    using ZEPH::GUICell;
    // A cell registers no property rows of its own, so, as with the check box, no named class_def
    // is needed.
    class_def<GUICell>("GUICell", L)
        .parent<GUIWindow>("GUIWindow")
        .method("DrawSelf", &GUIWindow::DrawSelf)
        .constructor(&newWidget<GUICell>)
        .method("SetVertexData", &GUICell::SetVertexData);
}

void openGUIMutualNonoverlappingGroupScriptClass(lua_State* L)
{
    // With no constructor row, this registration gives scripts nothing that builds a group; Render
    // acts on one they already hold a handle to.
    class_def<ZEPH::GUIMutualNonoverlappingGroup>("GUIMutualNonoverlappingGroup", L)
        .parent<GUIWindow>("GUIWindow")
        .method("Render", &GUIWindow::Render);
}
}
