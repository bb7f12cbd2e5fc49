/*
 * Draws an animation that it knows only by id: each use looks the animation up again, so no
 * pointer is kept, and a null lookup just draws nothing. The play position lives in the window's
 * own m_state, which DrawSelf hands to playStep together with the window's renderer. The property
 * overrides let layouts and scripts set and read the id and the play flag, and pass other
 * properties to GUIWindow.
 */
#include "engine/guiwidget/GUIAnimateWindow.h"

#include "engine/guiwidget/GUIAnimatMgr.h"
#include "engine/guiwidget/GUIWidgetProperty.h"
#include "engine/guiwindow/GUIWindowPropertyEnum.h"
#include "engine/guiwindow/GUIWindowPropertyText.h"

namespace ZEPH
{
namespace
{
using P = GUIWindowPropertyEnum;
using namespace WidgetProperty;

// Feeds only the property list and the type lookup; a new property also needs its case in
// SetPropertyById and GetProperty.
constexpr Row kAnimateRows[] = {{"AnimateID", KindInt}, {"Play", KindBool}};

GUIAnimate* animationOf(std::int32_t id)
{
    const GUIAnimatMgr* manager = GUIAnimatMgr::Instance();
    return manager != nullptr ? manager->GetAnimatById(id) : nullptr;
}
}

GUIAnimateWindow::GUIAnimateWindow(const GUIWindowType& type, const GUIString& name)
    : GUIWindow(type, name)
{
}

GUIAnimateWindow::~GUIAnimateWindow()
{
    if (GUIAnimate* animation = animationOf(m_animateId))
        animation->clearImage();
}

void GUIAnimateWindow::SetAnimateID(std::int32_t id)
{
    if (id != m_animateId)
        m_renderer.SetImageName(GUIString());
    m_animateId = id;
}

void GUIAnimateWindow::play()
{
    m_state.playing = true;
    m_state.elapsed = 0;
    m_state.frameIndex = 0;
}

void GUIAnimateWindow::DrawSelf()
{
    if (const GUIAnimate* animation = animationOf(m_animateId))
        animation->playStep(m_state, m_renderer, GetUnclippedOuterRect(), this, true);
}

void GUIAnimateWindow::OnVisibilityChanged()
{
    // The base runs first, so the visibility read next already includes whatever it updates.
    GUIWindow::OnVisibilityChanged();
    m_renderer.SetActive(IsEffectivelyVisible());
}

bool GUIAnimateWindow::SetPropertyById(std::int32_t id, const GUIString& value)
{
    using namespace PropertyText;
    switch (id)
    {
    case P::AnimateID: SetAnimateID(readInt(value)); return true;
    case P::Play: m_state.playing = readBool(value); return true;
    default: return GUIWindow::SetPropertyById(id, value);
    }
}

bool GUIAnimateWindow::GetProperty(const GUIString& name, GUIString& value) const
{
    using namespace PropertyText;
    // A name the base answers never reaches the switch below.
    if (GUIWindow::GetProperty(name, value))
        return true;
    switch (idOf(name))
    {
    case P::AnimateID: value = writeInt(m_animateId); return true;
    case P::Play: value = writeBool(m_state.playing); return true;
    default: return false;
    }
}

void GUIAnimateWindow::GetPropertyList(std::vector<GUIString>& names) const
{
    GUIWindow::GetPropertyList(names);
    appendNames(names, kAnimateRows);
}

bool GUIAnimateWindow::GetPropertyType(const GUIString& name, std::int32_t& code) const
{
    return GUIWindow::GetPropertyType(name, code) || typeOf(kAnimateRows, name, code);
}
}
