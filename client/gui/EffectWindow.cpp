/*
 * Runs a render effect on a window from values that may be set at any time, before or after the
 * effect exists. Setters store a value and push it to the held effect if there is one; applyEffect
 * pushes the stored values once a play has given an effect, so values set before the name are not
 * lost. The time pulse counts the effect's length down and restarts it in play mode 0. The effect
 * is held by a plain pointer and not deleted here: it comes from playOnWindow and goes through
 * removeFromWindow. The clip polygons are worked out separately, from the window's and its
 * parent's geometry.
 */
#include "client/gui/EffectWindow.h"

#include "client/gui/CeguiExt.h"
#include "client/gui/WindowPropertyRows.h"
#include "client/gui/GUIPolygonClipper.h"
#include "client/gui/GUIRenderEffect.h"

#include <CEGUI/GeometryBuffer.h>
#include <CEGUI/RenderingWindow.h>
#include <CEGUI/TplWindowProperty.h>

#include <memory>

namespace CEGUI
{
const String EffectWindow::WidgetTypeName("CEGUI/EffectWindow");
const String EffectWindow::EventNamespace("EffectWindow");

namespace
{
// Each row ends in its setter and getter, so a layout's value takes the same path as a call from
// code, with the same equality test and push.
const GUI::FloatPropertyRow<EffectWindow> kEffectFloatProperties[] = {
    {"effectXRotate", "Property to get/set the effect x rotate.  Value is a float.", &EffectWindow::setEffectXRotate,
     &EffectWindow::getEffectXRotate},
    {"effectYRotate", "Property to get/set the effect y rotate.  Value is a float.", &EffectWindow::setEffectYRotate,
     &EffectWindow::getEffectYRotate},
    {"effectZRotate", "Property to get/set the effect z rotate.  Value is a float.", &EffectWindow::setEffectZRotate,
     &EffectWindow::getEffectZRotate},
    {"effectScale", "Property to get/set the effect scale.  Value is a float.", &EffectWindow::setEffectScale,
     &EffectWindow::getEffectScale},
    {"effectXPosition", "Property to get/set the effect x position.  Value is a float.",
     &EffectWindow::setEffectXPosition, &EffectWindow::getEffectXPosition},
    {"effectYPosition", "Property to get/set the effect y position.  Value is a float.",
     &EffectWindow::setEffectYPosition, &EffectWindow::getEffectYPosition},
};

RenderingWindow* effectRenderingWindow(RenderingSurface* surface)
{
    return surface != nullptr && surface->isRenderingWindow() ? static_cast<RenderingWindow*>(surface) : nullptr;
}

// (left, top), (left, bottom), (right, bottom), (right, top): the window winding.
std::vector<Vector2f> windowCorners(float left, float top, float right, float bottom)
{
    return {Vector2f(left, top), Vector2f(left, bottom), Vector2f(right, bottom), Vector2f(right, top)};
}
}

EffectWindow::EffectWindow(const String& type, const String& name) : Window(type, name)
{
    addProperties();
}

EffectWindow::~EffectWindow()
{
    if (d_renderEffect != nullptr)
    {
        GUI::GUIRenderEffect::removeFromWindow(*this);
        d_renderEffect = nullptr;
        d_effectName.clear();
    }
}

void EffectWindow::addProperties()
{
    // The library keeps a window's properties by address and never frees them: one set made on
    // first use serves every effect window.
    static const std::vector<std::unique_ptr<Property>> s_properties = [] {
        const String origin(WidgetTypeName);
        std::vector<std::unique_ptr<Property>> made;
        made.push_back(std::make_unique<TplWindowProperty<EffectWindow, String>>(
            "effectName", "Property to get/set the effect name.  Value is a String.", origin,
            &EffectWindow::setEffectName, &EffectWindow::getEffectName, String()));
        GUI::appendFloatProperties<EffectWindow>(made, origin, kEffectFloatProperties);
        made.push_back(std::make_unique<TplWindowProperty<EffectWindow, std::int32_t>>(
            "effectPlayMode", "Property to get/set the effect play mode.  Value is a int.", origin,
            &EffectWindow::setEffectPlayMode, &EffectWindow::getEffectPlayMode, 0));
        return made;
    }();
    // The objects can be shared because a library property is handed its window with each get and
    // set and holds no window's value itself.
    for (const std::unique_ptr<Property>& property : s_properties)
        addProperty(property.get());
}

// With the factor 0.005 and y changing sign, x 100 and y 40 become the offset (0.5, -0.2, 0).
void EffectWindow::pushOffset()
{
    if (d_renderEffect != nullptr)
        d_renderEffect->setEffectOffset(
            ZEPH::Vector3(d_positionFactor * d_positionX, -d_positionFactor * d_positionY, 0.0f));
}

void EffectWindow::pushScale()
{
    if (d_renderEffect != nullptr)
        d_renderEffect->setEffectScale(ZEPH::Vector2(d_effectScale, d_effectScale));
}

void EffectWindow::pushRotation()
{
    if (d_renderEffect != nullptr)
        d_renderEffect->setRotation(ZEPH::Vector3(d_rotateX, d_rotateY, d_rotateZ));
}

void EffectWindow::applyEffect()
{
    // What the client world object's playUiEffect does, which sits above this module.
    d_renderEffect = GUI::GUIRenderEffect::playOnWindow(*this, GUI::fromCegui(d_effectName));
    // With no effect given, the name stays stored and the other values wait in their fields for a
    // later play.
    if (d_renderEffect == nullptr)
        return;
    pushOffset();
    pushScale();
    pushRotation();
    // The effect's length is in seconds and the pulse in milliseconds: 2.5 gives 2500.
    d_timeLeft = d_renderEffect->getEffectTimeLength() * 1000.0f;
}

// The caller must have checked that an effect is held. Rotation is pushed again after the play;
// offset and scale are not, unlike in applyEffect.
void EffectWindow::restartEffect()
{
    d_renderEffect->play(GUI::fromCegui(d_effectName));
    pushRotation();
    d_timeLeft = d_renderEffect->getEffectTimeLength() * 1000.0f;
}

// A name whose play gave no effect is stored all the same, so setting it again returns at the
// first test; PlayEffect is the way to try it again.
void EffectWindow::setEffectName(const String& name)
{
    if (name == d_effectName)
        return;
    if (d_renderEffect != nullptr)
    {
        GUI::GUIRenderEffect::removeFromWindow(*this);
        d_effectName.clear();
        d_renderEffect = nullptr;
    }
    d_effectName = name;
    if (!d_effectName.empty())
        applyEffect();
}

void EffectWindow::PlayEffect()
{
    if (!d_effectName.empty())
        applyEffect();
}

// Each axis passes the stored values of the other two, so the shared setter can find a change only
// in the one given.
void EffectWindow::setEffectXRotate(float degrees) { setEffectRotation(degrees, d_rotateY, d_rotateZ); }
void EffectWindow::setEffectYRotate(float degrees) { setEffectRotation(d_rotateX, degrees, d_rotateZ); }
void EffectWindow::setEffectZRotate(float degrees) { setEffectRotation(d_rotateX, d_rotateY, degrees); }

void EffectWindow::setEffectRotation(float x, float y, float z)
{
    if (x == d_rotateX && y == d_rotateY && z == d_rotateZ)
        return;
    d_rotateX = x;
    d_rotateY = y;
    d_rotateZ = z;
    pushRotation();
}

void EffectWindow::setEffectScale(float scale)
{
    if (scale == d_effectScale)
        return;
    d_effectScale = scale;
    pushScale();
}

void EffectWindow::setEffectXPosition(float x) { setEffectPosition(x, d_positionY); }
void EffectWindow::setEffectYPosition(float y) { setEffectPosition(d_positionX, y); }

void EffectWindow::setEffectPosition(float x, float y)
{
    if (x == d_positionX && y == d_positionY)
        return;
    d_positionX = x;
    d_positionY = y;
    pushOffset();
}

// The render effect is not told the mode; updateSelf acts on it, by restarting in mode 0 alone.
void EffectWindow::setEffectPlayMode(std::int32_t mode)
{
    if (mode == d_playMode)
        return;
    if (d_renderEffect != nullptr)
        d_renderEffect->play(GUI::fromCegui(d_effectName));
    d_playMode = mode;
}

void EffectWindow::setIsLoop(bool loop)
{
    if (loop == d_isLoop)
        return;
    d_isLoop = loop;
    // The pulse looks at the play mode and not at the flag, so the flag takes effect through this
    // call.
    setEffectPlayMode(loop ? 0 : 1);
}

void EffectWindow::updateSelf(float elapsed)
{
    if (d_renderEffect != nullptr && d_playMode == 0)
    {
        invalidate(false);
        // Starts as true so that a time already at or below zero, such as the initial -1, counts
        // as run out. With 20 left and pulses of 16, the first leaves 4 and the second -12, which
        // restarts the effect with its full length; the overshoot is dropped.
        bool runOut = true;
        if (d_timeLeft > 0.0f)
        {
            d_timeLeft -= elapsed;
            runOut = d_timeLeft <= 0.0f;
        }
        // An effect without a length would otherwise restart on every pulse.
        if (runOut && d_renderEffect->getEffectTimeLength() > 0.0f)
            restartEffect();
    }
    Window::updateSelf(elapsed);
}

void EffectWindow::updateClipPolygons()
{
    RenderingWindow* const rendering = effectRenderingWindow(d_surface);
    const bool clippedByParent = d_surface == nullptr && d_clippedByParent && d_parent != nullptr;
    if (clippedByParent)
    {
        const Rectf outer(getUnclippedOuterRect().get());
        d_childClipPolygon = windowCorners(outer.left(), outer.top(), outer.right(), outer.bottom());
        d_ownClipPolygon = d_childClipPolygon;
        // Brought up to date first when the parent is dirty.
        const std::vector<Vector2f>& inner = getParent()->getChildClipPolygon();
        // Where nothing of the parent shows, nothing of this window does, and there are no points
        // to take bounds of.
        if (inner.empty())
        {
            d_childClipPolygon.clear();
            d_ownClipPolygon.clear();
        }
        else
        {
            // A parent polygon with corners (50,0), (0,50), (50,100), (100,50) counts as the box
            // from (0,0) to (100,100). A window from (60,60) to (140,90) is then cut to (60,60) to
            // (100,90), although the corner (100,90) lies outside the parent's polygon.
            const Rectf bounds = GUI::polygonBounds(inner);
            const std::vector<Vector2f> box = windowCorners(bounds.left(), bounds.top(), bounds.right(), bounds.bottom());
            d_childClipPolygon = GUI::clipPolygonByPolygon(d_childClipPolygon, box);
            d_ownClipPolygon = GUI::clipPolygonByPolygon(d_ownClipPolygon, box);
        }
    }
    else
    {
        const Sizef size(getPixelSize());
        d_childClipPolygon = windowCorners(0.0f, 0.0f, size.d_width, size.d_height);
        d_ownClipPolygon = d_childClipPolygon;
    }
    // Fewer than three points enclose no area; clearing them leaves empty as the one sign of
    // nothing to show.
    for (std::vector<Vector2f>* polygon : {&d_childClipPolygon, &d_ownClipPolygon})
        if (polygon->size() < 3)
            polygon->clear();
    d_polygonsDirty = false;
    d_hitPolygon = d_ownClipPolygon;
    // A window clipped by its parent has no surface, so there is no rendering window to take the
    // polygon.
    if (!clippedByParent)
    {
        applyClipPolygon(d_ownClipPolygon);
        if (rendering != nullptr)
            rendering->setEffectClipped(false);
    }
}

void EffectWindow::applyClipPolygon(const std::vector<Vector2f>& polygon)
{
    if (RenderingWindow* const rendering = effectRenderingWindow(d_surface))
        rendering->setClipPolygon(polygon);
}

Vector2f EffectWindow::projectPoint(const Vector2f& point) const
{
    if (const RenderingWindow* const rendering = effectRenderingWindow(d_surface))
        return rendering->transformPoint(point);
    return point;
}
}
