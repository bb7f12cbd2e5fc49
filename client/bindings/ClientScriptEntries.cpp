/*
 * Builds the ordered table of what the client exposes to Lua and turns it into registration
 * entries. Each table row either carries a function that opens classes or sets a global, or it
 * ties a native type to a Lua class name. One function builds the table on first use and hands out
 * the same table afterwards; another walks it front to back and queues one step a row with the
 * auto runner. Nothing touches a Lua state during that walk: the state arrives as an argument when
 * the runner later calls the entries. Row order is therefore the order in which the entries are
 * queued, and moving a row changes what is already set up when a later opener runs.
 */
#include "client/bindings/ClientScriptEntries.h"

#include "client/audio/bindings/TdAudioEngineScriptClass.h"
#include "client/actoredit/bindings/ActorEditableScriptClass.h"
#include "client/bindings/CEGUIClientWidgetScriptClasses.h"
#include "client/bindings/CEGUIContextScriptClasses.h"
#include "client/bindings/CEGUIControlScriptClasses.h"
#include "client/bindings/CEGUICoreScriptClasses.h"
#include "client/bindings/CEGUILayoutScriptClasses.h"
#include "client/bindings/CEGUIRendererScriptClasses.h"
#include "client/bindings/CEGUIWidgetScriptClasses.h"
#include "client/bindings/CEGUIWindowScriptClass.h"
#include "client/bindings/CGameScriptClass.h"
#include "client/bindings/CameraScriptClasses.h"
#include "client/bindings/EngineObjectScriptClasses.h"
#include "client/bindings/GUIAnimationScriptClasses.h"
#include "client/bindings/GUIFontScriptClasses.h"
#include "client/bindings/GUIImageScriptClass.h"
#include "client/bindings/GUIScriptClasses.h"
#include "client/bindings/GUIScrollWidgetScriptClasses.h"
#include "client/bindings/GUIServiceScriptClasses.h"
#include "client/bindings/GUITextInputScriptClasses.h"
#include "client/bindings/GUIValueScriptClasses.h"
#include "client/bindings/GUIEditBoxScriptClasses.h"
#include "client/bindings/GUIListWidgetScriptClasses.h"
#include "client/bindings/GUIWidgetScriptClasses.h"
#include "client/bindings/GUIWindowFactoryScriptClass.h"
#include "client/bindings/GUIManagerScriptClass.h"
#include "client/bindings/GridRenderScriptClass.h"
#include "client/bindings/InputBoxScriptClass.h"
#include "client/bindings/ProfilingScriptClasses.h"
#include "client/bindings/TouchManagerScriptClass.h"
#include "client/bindings/SceneWindowScriptClass.h"
#include "client/cinemachine/Brain.h"
#include "client/gui/ActorWindow.h"
#include "client/gui/EffectWindow.h"
#include "client/gui/GUIRenderEffect.h"
#include "client/gui/ScrollableView.h"
#include "client/cinemachine/VirtualCamera.h"
#include "client/debug/bindings/DebugDrawScriptClass.h"
#include "client/debug/bindings/GeometryRendererScriptClasses.h"
#include "client/entity/bindings/ControlScriptClasses.h"
#include "client/entity/bindings/EntityRenderScriptClass.h"
#include "client/imagecompare/bindings/ImageComparerScriptClass.h"
#include "client/input/InputRecords.h"
#include "client/input/bindings/InputScriptClasses.h"
#include "client/objectrender/bindings/ObjectRenderScriptClasses.h"
#include "client/part/bindings/CSGShapeClientScriptClass.h"
#include "client/render/picture/bindings/ObjectPictureScriptClass.h"
#include "client/scene/bindings/SceneScriptClasses.h"
#include "client/sceneui/bindings/SceneUIClientScriptClass.h"
#include "client/shellinterface/bindings/ShellInterfaceScriptClass.h"
#include "client/skin/bindings/SkinSettingScriptClass.h"
#include "client/walltext/bindings/WallTextRendererScriptClass.h"
#include "client/voxel/bindings/VoxelRenderManagerScriptClass.h"
#include "client/textureatlas/bindings/TextureAtlasRegisterScriptClass.h"
#include "client/world/bindings/CameraIndicatorScriptClass.h"
#include "client/world/bindings/MapInstanceClientScriptClass.h"
#include "client/world/bindings/QuadronScriptClass.h"
#include "client/world/bindings/SimpleEffectScriptClass.h"
#include "client/world/bindings/WorldClientScriptClass.h"
#include "client/world/bindings/WorldEffectManagerScriptClass.h"
#include "client/worldimage/bindings/WorldImageScriptClasses.h"
#include "engine/actor/bindings/ActorManagerScriptClass.h"
#include "engine/actor/bindings/PartMaterialManagerScriptClass.h"
#include "engine/script/AutoRunner.h"
#include "engine/script/LuaClassName.h"
#include "engine/sound/bindings/SoundSystemScriptClass.h"
#include "logic/messagequeue/bindings/MessageQueueScriptClass.h"
#include "logic/world/bindings/GameSettingsScriptClass.h"

#include <CEGUI/BasicImage.h>
#include <CEGUI/CoordConverter.h>
#include <CEGUI/DefaultResourceProvider.h>
#include <CEGUI/Element.h>
#include <CEGUI/Event.h>
#include <CEGUI/Font.h>
#include <CEGUI/GUIContext.h>
#include <CEGUI/ImageManager.h>
#include <CEGUI/InputEvent.h>
#include <CEGUI/Quaternion.h>
#include <CEGUI/Scheme.h>
#include <CEGUI/System.h>
#include <CEGUI/Window.h>
#include <CEGUI/WindowManager.h>
#include <CEGUI/WindowRendererSets/Core/Button.h>
#include <CEGUI/WindowRendererSets/Core/CustomSlider.h>
#include <CEGUI/WindowRendererSets/Core/Editbox.h>
#include <CEGUI/WindowRendererSets/Core/ProgressBar.h>
#include <CEGUI/WindowRendererSets/Core/ScrollablePane.h>
#include <CEGUI/WindowRendererSets/Core/Slider.h>
#include <CEGUI/WindowRendererSets/Core/Static.h>
#include <CEGUI/WindowRendererSets/Core/StaticImage.h>
#include <CEGUI/WindowRendererSets/Core/StaticText.h>
#include <CEGUI/falagard/WidgetLookFeel.h>
#include <CEGUI/widgets/ButtonBase.h>
#include <CEGUI/widgets/CustomSlider.h>
#include <CEGUI/widgets/DefaultWindow.h>
#include <CEGUI/widgets/DragContainer.h>
#include <CEGUI/widgets/Editbox.h>
#include <CEGUI/widgets/FrameWindow.h>
#include <CEGUI/widgets/GridLayoutContainer.h>
#include <CEGUI/widgets/GridView.h>
#include <CEGUI/widgets/HorizontalLayoutContainer.h>
#include <CEGUI/widgets/LayoutContainer.h>
#include <CEGUI/widgets/Listbox.h>
#include <CEGUI/widgets/ProgressBar.h>
#include <CEGUI/widgets/PushButton.h>
#include <CEGUI/widgets/RadioButton.h>
#include <CEGUI/widgets/ScrollablePane.h>
#include <CEGUI/widgets/Scrollbar.h>
#include <CEGUI/widgets/ScrolledContainer.h>
#include <CEGUI/widgets/Slider.h>
#include <CEGUI/widgets/TabButton.h>
#include <CEGUI/widgets/Thumb.h>
#include <CEGUI/widgets/ToggleButton.h>
#include <CEGUI/widgets/Tooltip.h>
#include <CEGUI/widgets/VerticalLayoutContainer.h>

namespace GameClient
{
namespace
{
// Makes a row that binds a native type to a Lua name and opens nothing. The type is a template
// argument, so it has to be written out at each use:
// typeNameRow<CEGUI::Quaternion>("CEGUIQuaternion"). The name is passed by hand because it does
// not follow from the C++ name by one rule: CEGUI::GUIContext goes by "CEGUIContext",
// CEGUI::DragContainer by plain "DragContainer", and the nested
// QUADRON::TouchScreenInput::SingleTouch by "SingleTouch". The text has to match the name in the
// class row it belongs to, and the compiler does not check that it does.
template <typename T>
ClientScriptRow typeNameRow(const char* luaClassName)
{
    // The null opener is what marks the row as a type-name row for addClientScriptEntries, and
    // globalFunction keeps its default of false. The object typeid refers to lives until the
    // program ends, so its address can be stored in the table and used much later. typeid of a
    // class needs the full definition, not a forward declaration, which is why the headers of the
    // types named in the table have to be included above; a new type-name row needs its header
    // there too.
    return {luaClassName, nullptr, &typeid(T)};
}
}

// The table is a local static, built on the first call and shared by later ones, so it does not
// depend on the order in which global objects of other source files are constructed. The fields of
// a row are the Lua name, the opener, the native type and the global-function flag. The name is
// not a unique key: "CEGUIQuaternion" stands in two rows, first with a type and no opener, then
// with an opener and no type. Nor does the number of rows equal the number of classes, since an
// opener such as the one beside "GUIWindow" covers several. Code that looks a class up here has to
// allow for both.
const std::vector<ClientScriptRow>& clientScriptRows()
{
    // The client's run order. A class not built yet joins at its place when its issue adds it;
    // a name marked * comes with the type-name row that directly precedes its class row.
    static const std::vector<ClientScriptRow> s_rows = {
        {"GUIEditBoxImpl", &GameClient::openGUIEditBoxImplScriptClass, nullptr},
        {"EditBoxImplWin", &GameClient::openEditBoxImplWinScriptClass, nullptr},
        {"CWin32InputBox", &GameClient::openInputBoxScriptClass, nullptr},
        {"WIN32INPUTBOX_PARAM", &GameClient::openInputBoxParamScriptClass, nullptr},
        {"GUIAction", &GameClient::openGUIActionScriptClass, nullptr},
        {"GUIActionKeyFrame", &GameClient::openGUIActionKeyFrameScriptClass, nullptr},
        {"GUIAnimate", &GameClient::openGUIAnimateScriptClass, nullptr},
        {"GUIAnimateController", &GameClient::openGUIAnimateControllerScriptClass, nullptr},
        {"GUIAnimateWindow", &GameClient::openGUIAnimateWindowScriptClass, nullptr},
        {"GUIAnimatMgr", &GameClient::openGUIAnimatMgrScriptClass, nullptr},
        {"BoundSlot", &GameClient::openBoundSlotScriptClass, nullptr},
        {"ElemInfo", &GameClient::openElemInfoScriptClass, nullptr},
        {"GUIButton", &GameClient::openGUIButtonScriptClass, nullptr},
        {"GUICell", &GameClient::openGUICellScriptClass, nullptr},
        {"GUICheckBox", &GameClient::openGUICheckBoxScriptClass, nullptr},
        {"CoordConverter", &GameClient::openCoordConverterScriptClass, nullptr},
        {"GUIEditBox", &GameClient::openGUIEditBoxScriptClass, nullptr},
        {"__createSystemEditBox", &GameClient::openCreateSystemEditBoxGlobal, nullptr, true},
        {"__destroySystemEditBox", &GameClient::openDestroySystemEditBoxGlobal, nullptr, true},
        {"EventArgs", &GameClient::openEventArgsScriptClass, nullptr},
        {"MouseEventArgs", &GameClient::openMouseEventArgsScriptClass, nullptr},
        {"TouchEventArgs", &GameClient::openTouchEventArgsScriptClass, nullptr},
        {"EditInputArgs", &GameClient::openEditInputArgsScriptClass, nullptr},
        {"WindowEventArgs", &GameClient::openWindowEventArgsScriptClass, nullptr},
        {"GUIFlyAnimateController", &GameClient::openGUIFlyAnimateControllerScriptClass, nullptr},
        {"GUIFont", &GameClient::openGUIFontScriptClass, nullptr},
        {"GUIFontGlyph", &GameClient::openGUIFontGlyphScriptClass, nullptr},
        {"GUIFontManager", &GameClient::openGUIFontManagerScriptClass, nullptr},
        {"GUIGridView", &GameClient::openGUIGridViewScriptClass, nullptr},
        {"GUIHyperlinkManager", &GameClient::openGUIHyperlinkManagerScriptClass, nullptr},
        {"FontBuffer", &GameClient::openFontBufferScriptClass, nullptr},
        {"GUIImage", &GameClient::openGUIImageScriptClass, nullptr},
        {"ImageBuffer", &GameClient::openImageBufferScriptClass, nullptr},
        {"GUIImagesetManager", &GameClient::openGUIImagesetManagerScriptClass, nullptr},
        {"GUIInputBox", &GameClient::openGUIInputBoxScriptClass, nullptr},
        {"GUILayout", &GameClient::openGUILayoutScriptClass, nullptr},
        {"GUIMultiLineEdit", &GameClient::openGUIMultiLineEditScriptClass, nullptr},
        {"GUIMutualNonoverlappingGroup", &GameClient::openGUIMutualNonoverlappingGroupScriptClass, nullptr},
        {"GUIPageView", &GameClient::openGUIPageViewScriptClass, nullptr},
        {"GUIPixmapFont", &GameClient::openGUIPixmapFontScriptClass, nullptr},
        {"GUIProgressBar", &GameClient::openGUIProgressBarScriptClass, nullptr},
        {"GUIRadioButton", &GameClient::openGUIRadioButtonScriptClass, nullptr},
        {"GUIRenderTargetManager", &GameClient::openGUIRenderTargetManagerScriptClass, nullptr},
        {"GUIRenderText", &GameClient::openGUIRenderTextScriptClass, nullptr},
        {"GUISceneMap", &GameClient::openGUISceneMapScriptClass, nullptr},
        {"GUIScrollablePane", &GameClient::openGUIScrollablePaneScriptClass, nullptr},
        {"GUIScrollCard", &GameClient::openGUIScrollCardScriptClass, nullptr},
        {"GUIScrolledContainer", &GameClient::openGUIScrolledContainerScriptClass, nullptr},
        {"GUISlider", &GameClient::openGUISliderScriptClass, nullptr},
        {"GUIStaticImage", &GameClient::openGUIStaticImageScriptClass, nullptr},
        {"GUIStaticText", &GameClient::openGUIStaticTextScriptClass, nullptr},
        {"GUITableView", &GameClient::openGUITableViewScriptClass, nullptr},
        // also "GUIWindowManager", "GUISystem", "GUIImageset", "GUIBubbleContain",
        // "GUIBubbleContainEx", "GUIListBox", "GUIListHorizontalBox", "GUIIrregular", "Touch" and
        // "GUIActorWindow", in this order: the widgets after the window they derive from
        {"GUIWindow", &GameClient::openGUIScriptClasses, nullptr},
        {"GUIWindowFactory", &GameClient::openGUIWindowFactoryScriptClass, nullptr},
        {"TouchManager", &GameClient::openTouchManagerScriptClass, nullptr},
        typeNameRow<CEGUI::Quaternion>("CEGUIQuaternion"),
        {"CEGUIQuaternion", &GameClient::openCEGUIQuaternionScriptClass, nullptr},
        typeNameRow<CEGUI::CoordConverter>("CEGUICoordConverter"),
        {"CEGUICoordConverter", &GameClient::openCEGUICoordConverterScriptClass, nullptr},
        typeNameRow<CEGUI::Scheme>("CEGUIScheme"),
        {"CEGUIScheme", &GameClient::openCEGUISchemeScriptClass, nullptr},
        typeNameRow<CEGUI::Event>("CEGUIEvent"),
        {"CEGUIEvent", &GameClient::openCEGUIEventScriptClass, nullptr},
        typeNameRow<CEGUI::EventSet>("CEGUIEventSet"),
        {"CEGUIEventSet", &GameClient::openCEGUIEventSetScriptClass, nullptr},
        typeNameRow<CEGUI::PropertySet>("CEGUIPropertySet"),
        {"CEGUIPropertySet", &GameClient::openCEGUIPropertySetScriptClass, nullptr},
        typeNameRow<CEGUI::Element>("CEGUIElement"),
        {"CEGUIElement", &GameClient::openCEGUIElementScriptClass, nullptr},
        typeNameRow<CEGUI::Element::CachedRectf>("CEGUIElementCachedRectf"),
        {"CEGUIElementCachedRectf", &GameClient::openCEGUIElementCachedRectfScriptClass, nullptr},
        typeNameRow<CEGUI::NamedElement>("CEGUINamedElement"),
        {"CEGUINamedElement", &GameClient::openCEGUINamedElementScriptClass, nullptr},
        typeNameRow<CEGUI::System>("CEGUISystem"),
        {"CEGUISystem", &GameClient::openCEGUISystemScriptClass, nullptr},
        typeNameRow<CEGUI::GUIContext>("CEGUIContext"),
        {"CEGUIContext", &GameClient::openCEGUIContextScriptClass, nullptr},
        typeNameRow<CEGUI::Tooltip>("CEGUITooltip"),
        {"CEGUITooltip", &GameClient::openCEGUITooltipScriptClass, nullptr},
        typeNameRow<CEGUI::ResourceProvider>("CEGUIResourceProvider"),
        {"CEGUIResourceProvider", &GameClient::openCEGUIResourceProviderScriptClass, nullptr},
        typeNameRow<CEGUI::DefaultResourceProvider>("CEGUIDefaultResourceProvider"),
        {"CEGUIDefaultResourceProvider", &GameClient::openCEGUIDefaultResourceProviderScriptClass, nullptr},
        typeNameRow<CEGUI::Image>("CEGUIImage"),
        {"CEGUIImage", &GameClient::openCEGUIImageScriptClass, nullptr},
        typeNameRow<CEGUI::BasicImage>("CEGUIBasicImage"),
        {"CEGUIBasicImage", &GameClient::openCEGUIBasicImageScriptClass, nullptr},
        typeNameRow<CEGUI::ImageManager>("CEGUIImageManager"),
        {"CEGUIImageManager", &GameClient::openCEGUIImageManagerScriptClass, nullptr},
        typeNameRow<CEGUI::Window>("CEGUIWindow"),
        {"CEGUIWindow", &GameClient::openCEGUIWindowScriptClass, nullptr},
        typeNameRow<CEGUI::ButtonBase>("CEGUIButtonBase"),
        {"CEGUIButtonBase", &GameClient::openCEGUIButtonBaseScriptClass, nullptr},
        typeNameRow<CEGUI::PushButton>("CEGUIPushButton"),
        {"CEGUIPushButton", &GameClient::openCEGUIPushButtonScriptClass, nullptr},
        typeNameRow<CEGUI::Listbox>("CEGUIListbox"),
        {"CEGUIListbox", &GameClient::openCEGUIListboxScriptClass, nullptr},
        typeNameRow<CEGUI::Thumb>("CEGUIThumb"),
        {"CEGUIThumb", &GameClient::openCEGUIThumbScriptClass, nullptr},
        typeNameRow<CEGUI::TabButton>("CEGUITabButton"),
        {"CEGUITabButton", &GameClient::openCEGUITabButtonScriptClass, nullptr},
        typeNameRow<CEGUI::ToggleButton>("CEGUIToggleButton"),
        {"CEGUIToggleButton", &GameClient::openCEGUIToggleButtonScriptClass, nullptr},
        typeNameRow<CEGUI::RadioButton>("CEGUIRadioButton"),
        {"CEGUIRadioButton", &GameClient::openCEGUIRadioButtonScriptClass, nullptr},
        typeNameRow<CEGUI::Slider>("CEGUISlider"),
        {"CEGUISlider", &GameClient::openCEGUISliderScriptClass, nullptr},
        typeNameRow<CEGUI::CustomSlider>("CEGUICustomSlider"),
        {"CEGUICustomSlider", &GameClient::openCEGUICustomSliderScriptClass, nullptr},
        typeNameRow<CEGUI::Editbox>("CEGUIEditbox"),
        {"CEGUIEditbox", &GameClient::openCEGUIEditboxScriptClass, nullptr},
        typeNameRow<CEGUI::ProgressBar>("CEGUIProgressBar"),
        {"CEGUIProgressBar", &GameClient::openCEGUIProgressBarScriptClass, nullptr},
        typeNameRow<CEGUI::LayoutContainer>("CEGUILayoutContainer"),
        {"CEGUILayoutContainer", &GameClient::openCEGUILayoutContainerScriptClass, nullptr},
        typeNameRow<CEGUI::HorizontalLayoutContainer>("CEGUIHorizontalLayoutContainer"),
        {"CEGUIHorizontalLayoutContainer", &GameClient::openCEGUIHorizontalLayoutContainerScriptClass, nullptr},
        typeNameRow<CEGUI::VerticalLayoutContainer>("CEGUIVerticalLayoutContainer"),
        {"CEGUIVerticalLayoutContainer", &GameClient::openCEGUIVerticalLayoutContainerScriptClass, nullptr},
        typeNameRow<CEGUI::GridLayoutContainer>("CEGUIGridLayoutContainer"),
        {"CEGUIGridLayoutContainer", &GameClient::openCEGUIGridLayoutContainerScriptClass, nullptr},
        typeNameRow<CEGUI::Scrollbar>("CEGUIScrollbar"),
        {"CEGUIScrollbar", &GameClient::openCEGUIScrollbarScriptClass, nullptr},
        typeNameRow<CEGUI::ScrollableView>("CEGUIScrollableView"),
        {"CEGUIScrollableView", &GameClient::openCEGUIScrollableViewScriptClass, nullptr},
        typeNameRow<CEGUI::GridView>("CEGUIGridView"),
        {"CEGUIGridView", &GameClient::openCEGUIGridViewScriptClass, nullptr},
        typeNameRow<CEGUI::ScrollablePane>("CEGUIScrollablePane"),
        {"CEGUIScrollablePane", &GameClient::openCEGUIScrollablePaneScriptClass, nullptr},
        typeNameRow<CEGUI::ScrolledContainer>("CEGUIScrolledContainer"),
        {"CEGUIScrolledContainer", &GameClient::openCEGUIScrolledContainerScriptClass, nullptr},
        typeNameRow<CEGUI::ActorWindow>("CEGUIActorWindow"),
        {"CEGUIActorWindow", &GameClient::openCEGUIActorWindowScriptClass, nullptr},
        typeNameRow<CEGUI::EffectWindow>("CEGUIEffectWindow"),
        {"CEGUIEffectWindow", &GameClient::openCEGUIEffectWindowScriptClass, nullptr},
        // Not built yet: SceneUI.
        {"SceneUIClient", &QUADRON::openSceneUIClientScriptClass, nullptr},
        {"SceneWindow", &GameClient::openSceneWindowScriptClass, nullptr},
        typeNameRow<CEGUI::FrameWindow>("CEGUIFrameWindow"),
        {"CEGUIFrameWindow", &GameClient::openCEGUIFrameWindowScriptClass, nullptr},
        typeNameRow<CEGUI::DefaultWindow>("CEGUIDefaultWindow"),
        {"CEGUIDefaultWindow", &GameClient::openCEGUIDefaultWindowScriptClass, nullptr},
        typeNameRow<CEGUI::WindowManager>("CEGUIWindowManager"),
        {"CEGUIWindowManager", &GameClient::openCEGUIWindowManagerScriptClass, nullptr},
        typeNameRow<CEGUI::EventArgs>("CEGUIEventArgs"),
        {"CEGUIEventArgs", &GameClient::openCEGUIEventArgsScriptClass, nullptr},
        typeNameRow<CEGUI::WindowEventArgs>("CEGUIWindowEventArgs"),
        {"CEGUIWindowEventArgs", &GameClient::openCEGUIWindowEventArgsScriptClass, nullptr},
        typeNameRow<CEGUI::MouseEventArgs>("CEGUIMouseEventArgs"),
        {"CEGUIMouseEventArgs", &GameClient::openCEGUIMouseEventArgsScriptClass, nullptr},
        typeNameRow<CEGUI::NamedElementEventArgs>("CEGUINamedElementEventArgs"),
        {"CEGUINamedElementEventArgs", &GameClient::openCEGUINamedElementEventArgsScriptClass, nullptr},
        typeNameRow<CEGUI::ElementEventArgs>("CEGUIElementEventArgs"),
        {"CEGUIElementEventArgs", &GameClient::openCEGUIElementEventArgsScriptClass, nullptr},
        typeNameRow<CEGUI::DisplayEventArgs>("CEGUIDisplayEventArgs"),
        {"CEGUIDisplayEventArgs", &GameClient::openCEGUIDisplayEventArgsScriptClass, nullptr},
        typeNameRow<CEGUI::ActivationEventArgs>("CEGUIActivationEventArgs"),
        {"CEGUIActivationEventArgs", &GameClient::openCEGUIActivationEventArgsScriptClass, nullptr},
        typeNameRow<CEGUI::WidgetLookFeel>("CEGUIWidgetLookFeel"),
        {"CEGUIWidgetLookFeel", &GameClient::openCEGUIWidgetLookFeelScriptClass, nullptr},
        typeNameRow<CEGUI::WindowRenderer>("CEGUIWindowRenderer"),
        {"CEGUIWindowRenderer", &GameClient::openCEGUIWindowRendererScriptClass, nullptr},
        typeNameRow<CEGUI::FalagardStatic>("CEGUIFalagardStatic"),
        {"CEGUIFalagardStatic", &GameClient::openCEGUIFalagardStaticScriptClass, nullptr},
        typeNameRow<CEGUI::FalagardStaticText>("CEGUIFalagardStaticText"),
        {"CEGUIFalagardStaticText", &GameClient::openCEGUIFalagardStaticTextScriptClass, nullptr},
        typeNameRow<CEGUI::FalagardStaticImage>("CEGUIFalagardStaticImage"),
        {"CEGUIFalagardStaticImage", &GameClient::openCEGUIFalagardStaticImageScriptClass, nullptr},
        typeNameRow<CEGUI::FalagardButton>("CEGUIFalagardButton"),
        {"CEGUIFalagardButton", &GameClient::openCEGUIFalagardButtonScriptClass, nullptr},
        typeNameRow<CEGUI::SliderWindowRenderer>("CEGUISliderWindowRenderer"),
        {"CEGUISliderWindowRenderer", &GameClient::openCEGUISliderWindowRendererScriptClass, nullptr},
        typeNameRow<CEGUI::FalagardSlider>("CEGUIFalagardSlider"),
        {"CEGUIFalagardSlider", &GameClient::openCEGUIFalagardSliderScriptClass, nullptr},
        typeNameRow<CEGUI::CustomSliderWindowRenderer>("CEGUICustomSliderWindowRenderer"),
        {"CEGUICustomSliderWindowRenderer", &GameClient::openCEGUICustomSliderWindowRendererScriptClass, nullptr},
        typeNameRow<CEGUI::FalagardCustomSlider>("CEGUIFalagardCustomSlider"),
        {"CEGUIFalagardCustomSlider", &GameClient::openCEGUIFalagardCustomSliderScriptClass, nullptr},
        typeNameRow<CEGUI::EditboxWindowRenderer>("CEGUIEditboxWindowRenderer"),
        {"CEGUIEditboxWindowRenderer", &GameClient::openCEGUIEditboxWindowRendererScriptClass, nullptr},
        typeNameRow<CEGUI::FalagardEditbox>("CEGUIFalagardEditbox"),
        {"CEGUIFalagardEditbox", &GameClient::openCEGUIFalagardEditboxScriptClass, nullptr},
        typeNameRow<CEGUI::FalagardProgressBar>("CEGUIFalagardProgressBar"),
        {"CEGUIFalagardProgressBar", &GameClient::openCEGUIFalagardProgressBarScriptClass, nullptr},
        typeNameRow<CEGUI::ScrollablePaneWindowRenderer>("CEGUIScrollablePaneWindowRenderer"),
        {"CEGUIScrollablePaneWindowRenderer", &GameClient::openCEGUIScrollablePaneWindowRendererScriptClass, nullptr},
        typeNameRow<CEGUI::FalagardScrollablePane>("CEGUIFalagardScrollablePane"),
        {"CEGUIFalagardScrollablePane", &GameClient::openCEGUIFalagardScrollablePaneScriptClass, nullptr},
        typeNameRow<CEGUI::Font>("CEGUIFont"),
        {"CEGUIFont", &GameClient::openCEGUIFontScriptClass, nullptr},
        {"GUIManager", &GameClient::openGUIManagerScriptClass, nullptr},
        typeNameRow<CEGUI::DragContainer>("DragContainer"),
        {"DragContainer", &GameClient::openDragContainerScriptClass, nullptr},
        {"ActorEditable", &Editor::openActorEditableScriptClass, nullptr},
        {"WorldEffectManager", &QUADRON::openWorldEffectManagerScriptClass, nullptr},
        {"SimpleEffect", &QUADRON::openSimpleEffectScriptClass, nullptr},
        {"EffectSystem", &GameClient::openEffectSystemScriptClass, nullptr},
        {"SceneNode", &GameClient::openSceneNodeScriptClass, nullptr},
        {"MessageQueue", &QUADRON::openMessageQueueScriptClass, nullptr},
        {"CameraIndicator", &QUADRON::openCameraIndicatorScriptClass, nullptr},
        {"Camera", &GameClient::openCameraScriptClass, nullptr},
        {"CameraManager", &GameClient::openCameraManagerScriptClass, nullptr},
        {"CameraMain", &GameClient::openCameraMainScriptClass, nullptr},
        typeNameRow<Cinemachine::Brain>("CinemachineBrain"),
        {"CinemachineBrain", &GameClient::openCinemachineBrainScriptClass, nullptr},
        typeNameRow<Cinemachine::VirtualCamera>("VirtualCamera"),
        {"VirtualCamera", &GameClient::openVirtualCameraScriptClass, nullptr},
        {"RenderExperimentSwitch", &GameClient::openRenderExperimentSwitchScriptClass, nullptr},
        {"PerformanceStatistics", &GameClient::openPerformanceStatisticsScriptClass, nullptr},
        {"SwitchableProfiler", &GameClient::openSwitchableProfilerScriptClass, nullptr},
        {"Quadron", &QUADRON::openQuadronScriptClass, nullptr},
        {"DebugDraw", &QUADRON::openDebugDrawScriptClass, nullptr},
        {"SimpleGeometryRenderer", &QUADRON::openSimpleGeometryRendererScriptClass, nullptr},
        {"DrawRender", &QUADRON::openDrawRenderScriptClass, nullptr},
        {"GridRender", &GameClient::openGridRenderScriptClass, nullptr},
        // also "WorldImageRender"
        {"WorldImage", &QUADRON::openWorldImageScriptClasses, nullptr},
        {"WallTextRenderer", &QUADRON::openWallTextRendererScriptClass, nullptr},
        {"GameSettings", &QUADRON::openGameSettingsScriptClass, nullptr},
        {"WorldClient", &QUADRON::openWorldClientScriptClass, nullptr},
        // also "PlayerControl" and "DynamicPlayerControl"
        {"ControlBase", &QUADRON::openControlScriptClasses, nullptr},
        {"CGame", &GameClient::openCGameScriptClass, nullptr},
        {"ShellInterface", &GameClient::openShellInterfaceScriptClass, nullptr},
        {"TextureAtlasRegister", &QUADRON::openTextureAtlasRegisterScriptClass, nullptr},
        // also "ObjectModel" and "PartModel"
        {"ModelManager", &QUADRON::openModelScriptClasses, nullptr},
        {"MeshModel", &QUADRON::openMeshModelScriptClass, nullptr},
        {"TdAudioEngine", &QUADRON::openTdAudioEngineScriptClass, nullptr},
        {"SoundSystem", &ZEPH::openSoundSystemScriptClass, nullptr},
        {"ObjectPicture", &QUADRON::openObjectPictureScriptClass, nullptr},
        {"ActorManager", &ZEPH::openActorManagerScriptClass, nullptr},
        {"MapInstanceClient", &QUADRON::openMapInstanceClientScriptClass, nullptr},
        {"EntityRender", &QUADRON::openEntityRenderScriptClass, nullptr},
        {"ObjectRenderManager", &QUADRON::openObjectRenderManagerScriptClass, nullptr},
        {"VoxelRenderManager", &QUADRON::openVoxelRenderManagerScriptClass, nullptr},
        {"ImageComparer", &QUADRON::openImageComparerScriptClass, nullptr},
        {"SkinSetting", &QUADRON::openSkinSettingScriptClass, nullptr},
        // also "MouseInput" and "KeyboardInput"
        {"InputSystem", &QUADRON::openInputSystemScriptClasses, nullptr},
        typeNameRow<QUADRON::TouchScreenInput::SingleTouch>("SingleTouch"),
        // also "TouchScreenInput"
        {"SingleTouch", &QUADRON::openTouchInputScriptClasses, nullptr},
        {"SceneManagerClient", &QUADRON::openSceneManagerClientScriptClass, nullptr},
        {"SceneClient", &QUADRON::openSceneClientScriptClass, nullptr},
        {"CSGShapeClient", &QUADRON::openCSGShapeClientScriptClass, nullptr},
        {"GizmoTransformBase", &GameClient::openGizmoScriptClasses, nullptr},
        {"GizmoTransformMove", &GameClient::openGizmoTransformMoveScriptClass, nullptr},
        {"GizmoTransformScale", &GameClient::openGizmoTransformScaleScriptClass, nullptr},
        {"GizmoTransformRotate", &GameClient::openGizmoTransformRotateScriptClass, nullptr},
        {"GizmoTransformAlign", &GameClient::openGizmoTransformAlignScriptClass, nullptr},
        {"PartMaterialManager", &ZEPH::openPartMaterialManagerScriptClass, nullptr},
        {"GizmoLight", &GameClient::openGizmoLightScriptClass, nullptr},
        typeNameRow<GUI::GUIRenderEffect>("GUIRenderEffect"),
        {"GUIRenderEffect", &GameClient::openGUIRenderEffectScriptClass, nullptr},
        {"CPUTimer", &GameClient::openCPUTimerScriptClass, nullptr},
    };
    // The caller gets a reference to the static table, not a copy, so rows and their addresses
    // stay put for as long as the program runs normally. The table is const and nothing is added
    // after it is built; a class joins by a new row in the initializer above, at the place where
    // it has to run.
    return s_rows;
}

// Queues one entry a row, in table order, by one of two routes: openers go through addOnce as
// plain function pointers, type names go through add as small closures. Take the rows from
// "CEGUIQuaternion" on: the first has no opener and becomes a closure holding the type and the
// name, the second hands over openCEGUIQuaternionScriptClass. When neither opener nor type was
// queued before, the entries sit next to each other, so the name is bound to the type just before
// the class is opened. Calling this does not open a class by itself; that waits for the runner.
void addClientScriptEntries()
{
    // Its own guard, not addOnce alone: a row that only names a type is added as a new entry each time.
    static bool s_added = false;
    // A later call leaves here without adding anything, so more than one start-up path may call
    // this function. The flag is a plain bool without a lock, which means the calls have to come
    // one after another and not from two threads at once. It belongs to the process and not to a
    // Lua state: it is never set back, so a second state does not make the rows be added again.
    if (s_added)
        return;
    // Set before the walk, not after it, so that a call made again while the rows are still being
    // added, or after an exception cut the walk short, does not start from the top. Starting over
    // would do no harm to the openers, which addOnce filters, but it would add a second closure
    // for each type-name row already passed.
    s_added = true;
    // The first use of the table builds it, so the cost of filling it falls here unless something
    // asked for the rows earlier. The walk must stay a plain front-to-back one: sorting the rows,
    // or handling all type names in one pass and all openers in another, would break the pairs
    // apart and change the run order. The row is a reference into the static table and is not
    // copied.
    for (const ClientScriptRow& row : clientScriptRows())
    {
        // The opener alone decides the route; neither the type nor the global-function flag is
        // looked at. A global-function row such as "__createSystemEditBox" has an opener too and
        // so goes the same way as a class, its flag being only information for other readers of
        // the table. A row with both an opener and a type would have its type passed over, which
        // is why a class that needs its type named takes two rows. A row without an opener must
        // have a type, because the closure below dereferences it.
        if (row.openClass != nullptr)
        {
            // Only the function pointer is handed on; the Lua name of the row is not, so the name
            // the class gets in the script is up to the opener and the text in the table does not
            // change it. A function pointer can be compared with those already registered, which a
            // closure cannot, and that is what makes a once-only add possible on this route. Two
            // rows with the same opener would therefore end up as a single entry, at the earlier
            // place.
            LUA_REGISTER::AutoRunner::addOnce(row.openClass);
            continue;
        }
        // The type and the name are taken out of the row into locals so that the closure can
        // capture two plain pointers by value. The entry runs after this loop has moved on and
        // this function has returned; a closure that captured the loop variable by reference would
        // then refer to a variable that is gone.
        const std::type_info* type = row.nativeType;
        // Copies the pointer and not the text, so the characters have to outlive the entry. The
        // names in the table are string literals, which last as long as the program. A row whose
        // name came from the buffer of a temporary string would leave the closure with a dangling
        // pointer by the time it runs.
        const char* name = row.luaClassName;
        // The binding is put off until the runner reaches the entry, which keeps it in its place
        // between the openers around it; calling setLuaClassName right here would bind all names
        // ahead of all openers. The parameter has no name because the binding needs only the type
        // and the text, but it has to be there to fit the entry's signature. For the
        // Cinemachine::Brain row the closure calls setLuaClassName with the type info of
        // Cinemachine::Brain and "CinemachineBrain", and the next row's opener,
        // openCinemachineBrainScriptClass, is queued after it.
        LUA_REGISTER::AutoRunner::add([type, name](lua_State*) { LUA_REGISTER::setLuaClassName(*type, name); });
    }
}
}
