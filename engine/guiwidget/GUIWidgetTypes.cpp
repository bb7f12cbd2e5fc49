/*
 * Makes this module's widget classes creatable through the window factory. For each pair of class
 * and type, one template gives the factory a creator and declares the class's rectangle hit test.
 * The factory's registry is the only record of what has been done; nothing is remembered here.
 */
#include "engine/guiwidget/GUIWidgetTypes.h"

#include "engine/guiwidget/GUIActorWindow.h"
#include "engine/guiwidget/GUIAnimateWindow.h"
#include "engine/guiwidget/GUIBubbleContain.h"
#include "engine/guiwidget/GUIButton.h"
#include "engine/guiwidget/GUICell.h"
#include "engine/guiwidget/GUICheckBox.h"
#include "engine/guiwidget/GUIEditBox.h"
#include "engine/guiwidget/GUIGridView.h"
#include "engine/guiwidget/GUIInputBox.h"
#include "engine/guiwidget/GUIIrregular.h"
#include "engine/guiwidget/GUILayout.h"
#include "engine/guiwidget/GUIListBox.h"
#include "engine/guiwidget/GUIListHorizontalBox.h"
#include "engine/guiwidget/GUIMultiLineEdit.h"
#include "engine/guiwidget/GUIPageView.h"
#include "engine/guiwidget/GUIProgressBar.h"
#include "engine/guiwidget/GUIRadioButton.h"
#include "engine/guiwidget/GUISceneMap.h"
#include "engine/guiwidget/GUIScrollCard.h"
#include "engine/guiwidget/GUIScrollablePane.h"
#include "engine/guiwidget/GUIScrolledContainer.h"
#include "engine/guiwidget/GUISlider.h"
#include "engine/guiwidget/GUIStaticImage.h"
#include "engine/guiwidget/GUIStaticText.h"
#include "engine/guiwidget/GUITableView.h"
#include "engine/guiwindow/GUIWindowFactory.h"

namespace ZEPH
{
namespace
{
// Binds one widget class to one window type. The class must be constructible from the type and the
// name, in that order.
template <typename Widget>
void registerWidget(const GUIWindowType& type)
{
    GUIWindowFactory& factory = GUIWindowFactory::Instance();
    // Whoever registers a type first decides its creator. The return also skips the hit test, so a
    // class whose type is already taken does not get one declared by this call.
    if (factory.registry().count(type) != 0)
        return;
    // The creator receives the type as an argument instead of capturing it, so it holds no
    // reference to this function's parameter after the return.
    factory.registerWindowType(type, [](const GUIWindowType& made, const GUIString& name) -> GUIWindow* {
        // The window is handed out as a raw pointer and no copy of it is kept here, so its
        // lifetime is up to the code that asked for it.
        return new Widget(made, name);
    });
    // Declared for the class, not for the type: the call takes no type name.
    GUIWindow::DeclareRectangleHit<Widget>();
}
}

// The order of the lines matters only if two of them share a type, when the earlier one wins. A
// new widget needs its header above and a line here.
void registerWidgetTypes()
{
    registerWidget<GUIStaticImage>(GUIWindowTypes::StaticImage);
    registerWidget<GUIStaticText>(GUIWindowTypes::StaticText);
    registerWidget<GUIButton>(GUIWindowTypes::Button);
    registerWidget<GUICheckBox>(GUIWindowTypes::CheckBox);
    registerWidget<GUIRadioButton>(GUIWindowTypes::RadioButton);
    registerWidget<GUIProgressBar>(GUIWindowTypes::ProgressBar);
    registerWidget<GUISlider>(GUIWindowTypes::Slider);
    // The type's name does not always repeat the class's: GUIEditBox goes under Edit, and
    // GUIListBox further down under List.
    registerWidget<GUIEditBox>(GUIWindowTypes::Edit);
    registerWidget<GUIMultiLineEdit>(GUIWindowTypes::MultilineEdit);
    registerWidget<GUIInputBox>(GUIWindowTypes::InputBox);
    registerWidget<GUIAnimateWindow>(GUIWindowTypes::Animate);
    registerWidget<GUIBubbleContain>(GUIWindowTypes::BubbleContain);
    // This class has no include of its own name above; it comes in with one of the other headers.
    registerWidget<GUIBubbleContainEx>(GUIWindowTypes::BubbleContainEx);
    registerWidget<GUICell>(GUIWindowTypes::Cell);
    // The lists, the panels and the scrolling views.
    registerWidget<GUIListBox>(GUIWindowTypes::List);
    registerWidget<GUILayout>(GUIWindowTypes::Layout);
    registerWidget<GUIListHorizontalBox>(GUIWindowTypes::ListHorizontal);
    registerWidget<GUIScrolledContainer>(GUIWindowTypes::ScrolledContainer);
    registerWidget<GUIScrollablePane>(GUIWindowTypes::ScrollablePane);
    registerWidget<GUITableView>(GUIWindowTypes::TableView);
    registerWidget<GUIGridView>(GUIWindowTypes::GridView);
    registerWidget<GUIPageView>(GUIWindowTypes::PageView);
    registerWidget<GUIScrollCard>(GUIWindowTypes::ScrollCard);
    registerWidget<GUISceneMap>(GUIWindowTypes::SceneMap);
    registerWidget<GUIIrregular>(GUIWindowTypes::Irregular);
    registerWidget<GUIActorWindow>(GUIWindowTypes::ActorWindow);
}
}
