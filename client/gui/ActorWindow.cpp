/*
 * Shows an engine actor inside a GUI window by drawing it into a texture target and putting that
 * texture on a quad. Names, rotations, scale and positions are stored in the window, and
 * updateActorTransform turns them into the actor's placement from the target's current area, so
 * the target's size must be declared first. updateSelf asks for a redraw at each pulse while an
 * actor is held, and drawSelf then renders it. A skill asked for too early waits in
 * d_pendingSkillName until updateSelf finds the actor prepared. The destroy callback links the
 * actor back to the window, and is removed before the window itself lets the actor go.
 */
#include "client/gui/ActorWindow.h"

#include "client/gui/CeguiExt.h"
#include "client/gui/WindowPropertyRows.h"
#include "client/gui/GUIRenderTarget.h"
#include "client/gui/GUITextureTarget.h"

#include "engine/actor/ActorManager.h"
#include "engine/actor/ActorObject.h"
#include "engine/actor/SkillPlayInfo.h"
#include "engine/effect/EffectSystemManager.h"
#include "engine/math/Color.h"
#include "engine/rendercore/RenderTarget.h"
#include "engine/root/Root.h"
#include "engine/scene/CameraMain.h"
#include "engine/scenerender/SceneManager.h"

#include <CEGUI/GeometryBuffer.h>
#include <CEGUI/Renderer.h>
#include <CEGUI/System.h>
#include <CEGUI/Texture.h>
#include <CEGUI/TplWindowProperty.h>
#include <CEGUI/Vertex.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

namespace CEGUI
{
const String ActorWindow::WidgetTypeName("CEGUI/ActorWindow");
const String ActorWindow::EventNamespace("ActorWindow");

namespace
{
constexpr float kRadiansPerDegree = 0.01745329f;
constexpr float kSizeFactor = 0.4f;
const char* const kIdleSkill = "idle";

ZEPH::Quaternion turnAbout(float x, float y, float z, float degrees)
{
    return ZEPH::Quaternion::fromAxisAngle(ZEPH::Vector3(x, y, z), degrees * kRadiansPerDegree);
}

// The float properties: each stores its value, the rotations and the scale then place the actor.
const GUI::FloatPropertyRow<ActorWindow> kActorFloatProperties[] = {
    {"RotateX", "Property to get/set the actor x rotate.  Value is a float.", &ActorWindow::setRotateX,
     &ActorWindow::getRotateX},
    {"RotateY", "Property to get/set the actor y rotate.  Value is a float.", &ActorWindow::setRotateY,
     &ActorWindow::getRotateY},
    {"RotateZ", "Property to get/set the actor z rotate.  Value is a float.", &ActorWindow::setRotateZ,
     &ActorWindow::getRotateZ},
    {"ActorScale", "Property to get/set the actor scale.  Value is a float.", &ActorWindow::setActorScale,
     &ActorWindow::getActorScale},
    {"PositionX", "Property to get/set the actor x position.  Value is a float.", &ActorWindow::setPositionX,
     &ActorWindow::getPositionX},
    {"PositionY", "Property to get/set the actor y position.  Value is a float.", &ActorWindow::setPositionY,
     &ActorWindow::getPositionY},
    {"PositionZ", "Property to get/set the actor z position.  Value is a float.", &ActorWindow::setPositionZ,
     &ActorWindow::getPositionZ},
};

// Can be null, so callers test the result before using it.
ZEPH::ActorManager* actorManager() { return ZEPH::ActorManager::Instance(); }
}

ActorWindow::ActorWindow(const String& type, const String& name) : Window(type, name)
{
    addProperties();
    // The cast relies on the installed renderer making GUITextureTarget objects. The target goes
    // back to that same renderer in the destructor.
    d_textureTarget = static_cast<GUI::GUITextureTarget*>(System::getSingleton().getRenderer()->createTextureTarget());
    // The window may have no size of its own yet, so the target starts at the size of the UI
    // render target; onSized and drawSelf replace it with the window's own.
    if (const ZEPH::RenderTarget* ui = GUI::uiRenderTarget())
        d_textureTarget->declareRenderSize(Sizef(float(ui->getWidth()), float(ui->getHeight())));
}

ActorWindow::~ActorWindow()
{
    System::getSingleton().getRenderer()->destroyTextureTarget(d_textureTarget);
    if (d_actor != nullptr)
    {
        // The hook must go before the actor does: d_textureTarget is already destroyed here but
        // not null, so a callback reaching onActorDestroyed would use it.
        unhookActor();
        if (ZEPH::ActorManager* actors = actorManager())
            actors->DestroyActor(d_actor);
        d_actor = nullptr;
    }
}

void ActorWindow::addProperties()
{
    // The library keeps a window's properties by address and never frees them: one set made on
    // first use serves every actor window.
    static const std::vector<std::unique_ptr<Property>> s_properties = [] {
        const String origin(WidgetTypeName);
        std::vector<std::unique_ptr<Property>> made;
        made.push_back(std::make_unique<TplWindowProperty<ActorWindow, String>>(
            "ActorName", "Property to get/set the actor name.  Value is a String.", origin,
            &ActorWindow::setActorName, &ActorWindow::getActorName, String()));
        made.push_back(std::make_unique<TplWindowProperty<ActorWindow, String>>(
            "SkillName", "Property to get/set the actor skill name.  Value is a String.", origin,
            &ActorWindow::setSkillName, &ActorWindow::getSkillName, String()));
        GUI::appendFloatProperties<ActorWindow>(made, origin, kActorFloatProperties);
        return made;
    }();
    for (const std::unique_ptr<Property>& property : s_properties)
        addProperty(property.get());
}

void ActorWindow::hookActor()
{
    // The callback holds a bare pointer to this window, so it must not outlive it. An actor has
    // one such slot: hooking it from a second window replaces the first window's callback.
    if (d_actor != nullptr)
        d_actor->m_destroyCallback = [this]() { onActorDestroyed(); };
}

void ActorWindow::unhookActor()
{
    if (d_actor != nullptr)
        d_actor->m_destroyCallback = nullptr;
}

void ActorWindow::onActorDestroyed()
{
    d_actor = nullptr;
    // The names went with the actor: the same name set again makes a new one.
    d_actorName.clear();
    d_skillName.clear();
    // Without this the last image of the destroyed actor would stay in the target. A pending skill
    // name is left alone and goes to the next actor.
    if (d_textureTarget != nullptr)
        d_textureTarget->clear();
}

void ActorWindow::setActorName(const String& name)
{
    if (name == d_actorName)
        return;
    ZEPH::ActorManager* actors = actorManager();
    if (d_actor != nullptr)
    {
        // Unhooked first, so that destroying the actor does not call back into this method's own
        // clean-up.
        unhookActor();
        d_textureTarget->clear();
        if (actors != nullptr)
            actors->DestroyActor(d_actor);
        d_actorName.clear();
        d_skillName.clear();
        d_actor = nullptr;
    }
    // By now the old actor is gone and its names are empty, so an empty name ends here as a plain
    // removal.
    if (name.empty() || actors == nullptr)
        return;
    d_actor = actors->CreateActorWithDefaults(GUI::fromCegui(name), kIdleSkill, true, false, false, true, true, true);
    // The names are stored only after success: a failed creation leaves d_actorName empty, and the
    // same name can be tried again.
    if (d_actor == nullptr)
        return;
    hookActor();
    d_actor->SetScale(ZEPH::Vector3(1.0f, 1.0f, 1.0f));
    d_actorName = name;
    d_skillName = kIdleSkill;
    updateActorTransform();
}

void ActorWindow::setSkillName(const String& name)
{
    // Setting the skill already recorded does not restart it.
    if (name == d_skillName)
        return;
    if (d_actor != nullptr && d_actor->IsActorPrepared())
    {
        // The name is recorded as given, even when empty, while the skill played is then "idle".
        // Setting "idle" afterwards therefore counts as a change and plays it again.
        d_skillName = name;
        ZEPH::SkillPlayInfo info;
        info.SkillName = name.empty() ? ZEPH::String(kIdleSkill) : GUI::fromCegui(name);
        info.Speed = 1.0f;
        d_actor->PlaySkill(info);
        d_pendingSkillName.clear();
        return;
    }
    // Also reached with no actor at all, so a skill may be set before the actor is. A later call
    // replaces the waiting name; names are not queued.
    d_pendingSkillName = name;
}

void ActorWindow::setActor(ZEPH::ActorObject* actor)
{
    if (actor == d_actor)
        return;
    // The dropped actor is not this window's to destroy, but it must no longer tell the window.
    unhookActor();
    // The hook and unhook helpers work on d_actor, so the old one is unhooked before this
    // assignment and the new one hooked after it. Null is accepted and leaves the window without
    // an actor. The stored actor and skill names are not changed.
    d_actor = actor;
    hookActor();
    if (d_actor != nullptr)
        d_actor->SetScale(ZEPH::Vector3(1.0f, 1.0f, 1.0f));
    updateActorTransform();
}

bool ActorWindow::isExistAction(const String& skillName) const
{
    return d_actor != nullptr && !skillName.empty() && d_actor->IsSkillExist(GUI::fromCegui(skillName));
}

void ActorWindow::storeAndPlace(float& field, float value)
{
    field = value;
    updateActorTransform();
}

void ActorWindow::setRotateX(float degrees) { storeAndPlace(d_rotateX, degrees); }

void ActorWindow::setRotateY(float degrees) { storeAndPlace(d_rotateY, degrees); }

void ActorWindow::setRotateZ(float degrees) { storeAndPlace(d_rotateZ, degrees); }

void ActorWindow::setRotation(float x, float y, float z)
{
    if (x == d_rotateX && y == d_rotateY && z == d_rotateZ)
        return;
    // X and Y are stored directly and only Z goes through storeAndPlace, so the actor is placed
    // once, with all three angles already new.
    d_rotateX = x;
    d_rotateY = y;
    storeAndPlace(d_rotateZ, z);
}

void ActorWindow::setActorScale(float scale) { storeAndPlace(d_actorScale, scale); }

void ActorWindow::setActorPosition(float x, float y, float z)
{
    d_positionX = x;
    d_positionY = y;
    d_positionZ = z;
}

void ActorWindow::useBodyPart(const String& master, const String& slave)
{
    if (d_actor != nullptr)
        d_actor->AttachSlave(GUI::fromCegui(master), GUI::fromCegui(slave), 0);
}

void ActorWindow::unloadBodyPart(const String& bodyPart)
{
    if (d_actor != nullptr)
        d_actor->UnloadBodyPart(GUI::fromCegui(bodyPart));
}

bool ActorWindow::scaleBodyPart(const String& bodyPart, float x, float y, float z)
{
    if (d_actor == nullptr)
        return false;
    d_actor->ScaleBodyPartByName(GUI::fromCegui(bodyPart), ZEPH::Vector3(x, y, z));
    // True says only that an actor was there to receive the call, not that it has a part of that
    // name.
    return true;
}

bool ActorWindow::offsetBodyPart(const String& bodyPart, float x, float y, float z)
{
    if (d_actor == nullptr)
        return false;
    d_actor->OffsetBodyPart(GUI::fromCegui(bodyPart), ZEPH::Vector3(x, y, z));
    return true;
}

bool ActorWindow::isActorPrepared() const { return d_actor != nullptr && d_actor->IsActorPrepared(); }

void ActorWindow::setActorCustomColor(const ZEPH::Color& colour)
{
    // One component other than zero is enough: black with alpha 1 is applied.
    if (d_actor != nullptr && (colour.r != 0.0f || colour.g != 0.0f || colour.b != 0.0f || colour.a != 0.0f))
        d_actor->SetActorCustomColor(colour);
}

ZEPH::Quaternion ActorWindow::rotationOf(float x, float y, float z)
{
    // Quaternion products depend on their order, so the three factors cannot be swapped. With all
    // angles 0 the result is still the half turn about X.
    return turnAbout(1.0f, 0.0f, 0.0f, x + 180.0f) * turnAbout(0.0f, 1.0f, 0.0f, y) * turnAbout(0.0f, 0.0f, 1.0f, z);
}

void ActorWindow::updateActorTransform()
{
    if (d_actor == nullptr)
        return;
    const Rectf& area = d_textureTarget->getArea();
    const float width = area.getWidth();
    const float height = area.getHeight();
    // In an area at the origin, 300 wide and 200 high, an actor at position 0, 0 stands at (150,
    // 200), the bottom centre, since Y grows downward. A position Y of 20 gives 180, which is
    // higher on the screen.
    d_actor->SetPosition(
        ZEPH::Vector3(area.left() + d_positionX + width * 0.5f, area.top() - d_positionY + height, d_positionZ));
    d_actor->SetOrientation(rotationOf(d_rotateX, d_rotateY, d_rotateZ));
    // For the same 300 by 200 area and a scale of 1, the side is 300 * 0.4 = 120, or 200 * 0.4 =
    // 80 when the shorter side counts.
    const float side = (d_scaleAdapt ? std::min(width, height) : width) * d_actorScale * kSizeFactor;
    d_actor->SetScale(ZEPH::Vector3(side, side, side));
}

void ActorWindow::drawSelf(const RenderingContext& ctx)
{
    if (d_actor == nullptr)
        return;
    d_geometry->reset();
    // The size before the binding: the slot's viewport is set from its size when it is bound.
    d_textureTarget->declareRenderSize(getPixelSize());
    d_textureTarget->activate();
    d_textureTarget->clear();
    // Placed again at each draw, after the size is declared, because the area may have changed and
    // the position setters only store their values.
    updateActorTransform();

    const ZEPH::Root* root = ZEPH::Root::Instance();
    // Without a root the actor is updated with a frame time of 0.
    const std::uint32_t frameTime = root != nullptr ? root->getFrameStatistics().getLastFrameTime() : 0;
    const ZEPH::SceneManager* scene = ZEPH::SceneManager::Instance();
    ZEPH::CameraMain* camera = scene != nullptr ? scene->getMainCamera() : nullptr;
    // With no main camera nothing is drawn into the target, and the quad below shows it as
    // cleared.
    if (camera != nullptr)
    {
        d_actor->UpdateForUI(frameTime, camera);
        // Effects attached to the actor appear in the target too.
        if (ZEPH::EffectSystemManager* effects = ZEPH::EffectSystemManager::Instance())
        {
            effects->renderEffects(true, &camera->getViewProjectionMatrix(), false);
            effects->prepareRenderLists();
        }
    }
    // The drawing meant for the target has to come before this; from here on its texture is only
    // read.
    d_textureTarget->deactivate();

    Texture& texture = d_textureTarget->getTexture();
    const Rectf& area = d_textureTarget->getArea();
    const float width = area.getWidth();
    const float height = area.getHeight();
    const Vector2f& texel = texture.getTexelScaling();
    // The texture can be larger than the area, so the quad uses just the part that was drawn: 200
    // pixels of a 256 pixel texture end at 200 / 256 = 0.78125.
    const float right = width * texel.d_x;
    const bool inverted = d_textureTarget->isRenderingInverted();
    const float top = inverted ? 1.0f : 0.0f;
    // For an inverted target V runs down from 1: a height of 100 in a 256 pixel texture gives 1 -
    // 0.390625 = 0.609375 at the bottom edge, against 0.390625 otherwise.
    const float bottom = inverted ? 1.0f - height * texel.d_y : height * texel.d_y;

    const Colour white(1.0f, 1.0f, 1.0f, 1.0f);
    auto corner = [&white](float x, float y, float u, float v) {
        Vertex vertex;
        vertex.position = Vector3f(x, y, 0.0f);
        vertex.tex_coords = Vector2f(u, v);
        vertex.colour_val = white;
        return vertex;
    };
    // Two triangles with the same winding, sharing the diagonal from top left to bottom right.
    // Positions are relative to the window and span the target's area.
    const Vertex quad[6] = {
        corner(0.0f, 0.0f, 0.0f, top),         corner(0.0f, height, 0.0f, bottom),
        corner(width, height, right, bottom), corner(width, 0.0f, right, top),
        corner(0.0f, 0.0f, 0.0f, top),         corner(width, height, right, bottom),
    };
    d_geometry->setActiveTexture(&texture);
    d_geometry->appendGeometry(quad, 6);
    // The base class fills the geometry again only while this flag is set, and begins by resetting
    // it. Left true, the call below would throw away the quad just appended.
    d_needsRedraw = false;
    Window::drawSelf(ctx);
}

void ActorWindow::onSized(ElementEventArgs& e)
{
    Window::onSized(e);
    // The new size must reach the target before the transform, which reads position and scale from
    // the target's area.
    d_textureTarget->declareRenderSize(getPixelSize());
    updateActorTransform();
}

void ActorWindow::onMouseMove(MouseEventArgs& e)
{
    // One pixel of sideways movement is one degree, so 40 pixels to the right add 40. No button
    // needs to be held, and the angle is not wrapped at 360.
    d_rotateY += e.moveDelta.d_x;
    updateActorTransform();
    Window::onMouseMove(e);
}

void ActorWindow::onMouseClicked(MouseEventArgs& e) { Window::onMouseClicked(e); }

void ActorWindow::updateSelf(float elapsed)
{
    if (d_actor != nullptr)
    {
        // The actor can change from frame to frame without any window property changing, so the
        // window is marked for redraw at each pulse.
        invalidate();
        if (d_actor->IsActorPrepared() && !d_pendingSkillName.empty())
        {
            // A copy, because setSkillName takes a reference and clears d_pendingSkillName itself.
            const String pending = d_pendingSkillName;
            setSkillName(pending);
            // Needed when the waiting name equals the current skill: setSkillName then returns
            // early without clearing it, and the request would be repeated at each pulse.
            d_pendingSkillName.clear();
        }
    }
    Window::updateSelf(elapsed);
}
}
