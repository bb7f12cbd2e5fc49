#include "engine/guiwidget/GUIWidgetTypes.h"

#include "engine/guiwidget/GUIActorWindow.h"
#include "engine/guiwidget/GUIAnimateWindow.h"
#include "engine/guiwidget/GUIBubbleContain.h"
#include "engine/guiwidget/GUIButton.h"
#include "engine/guiwidget/GUICell.h"
#include "engine/guiwidget/GUICheckBox.h"
#include "engine/guiwidget/GUIEditBox.h"
#include "engine/guiwidget/GUIInputBox.h"
#include "engine/guiwidget/GUIIrregular.h"
#include "engine/guiwidget/GUIMultiLineEdit.h"
#include "engine/guiwidget/GUIProgressBar.h"
#include "engine/guiwidget/GUIRadioButton.h"
#include "engine/guiwidget/GUISlider.h"
#include "engine/guiwidget/GUIStaticImage.h"
#include "engine/guiwidget/GUIStaticText.h"
#include "engine/guiwindow/GUIWindowFactory.h"

namespace ZEPH
{
namespace
{
template <typename Widget>
void registerWidget(const GUIWindowType& type)
{
    GUIWindowFactory& factory = GUIWindowFactory::Instance();
    if (factory.registry().count(type) != 0)
        return;
    factory.registerWindowType(type, [](const GUIWindowType& made, const GUIString& name) -> GUIWindow* {
        return new Widget(made, name);
    });
    GUIWindow::DeclareRectangleHit<Widget>();
}
}

void registerWidgetTypes()
{
    registerWidget<GUIStaticImage>(GUIWindowTypes::StaticImage);
    registerWidget<GUIStaticText>(GUIWindowTypes::StaticText);
    registerWidget<GUIButton>(GUIWindowTypes::Button);
    registerWidget<GUICheckBox>(GUIWindowTypes::CheckBox);
    registerWidget<GUIRadioButton>(GUIWindowTypes::RadioButton);
    registerWidget<GUIProgressBar>(GUIWindowTypes::ProgressBar);
    registerWidget<GUISlider>(GUIWindowTypes::Slider);
    registerWidget<GUIEditBox>(GUIWindowTypes::Edit);
    registerWidget<GUIMultiLineEdit>(GUIWindowTypes::MultilineEdit);
    registerWidget<GUIInputBox>(GUIWindowTypes::InputBox);
    registerWidget<GUIAnimateWindow>(GUIWindowTypes::Animate);
    registerWidget<GUIBubbleContain>(GUIWindowTypes::BubbleContain);
    registerWidget<GUIBubbleContainEx>(GUIWindowTypes::BubbleContainEx);
    registerWidget<GUICell>(GUIWindowTypes::Cell);
    registerWidget<GUIIrregular>(GUIWindowTypes::Irregular);
    registerWidget<GUIActorWindow>(GUIWindowTypes::ActorWindow);
}
}
