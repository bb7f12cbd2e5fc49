#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

#include <CEGUI/String.h>
#include <CEGUI/Window.h>

namespace ZEPH
{
class ActorObject;
struct Color;
}

namespace GUI
{
class GUITextureTarget;
}

namespace CEGUI
{
// A library window showing one engine actor: the actor, made through the actor manager from its
// file, is drawn into the window's own texture target at each draw of the window, and the target
// is shown as one quad over the window. A mouse move over it turns the actor about its vertical
// axis. Every actor the window holds tells it when the engine destroys it; the window destroys
// the actor it holds when it goes. Main thread only.
class ActorWindow : public Window
{
public:
    static const String WidgetTypeName;
    static const String EventNamespace;

    ActorWindow(const String& type, const String& name);
    ~ActorWindow() override;
    ActorWindow(const ActorWindow&) = delete;
    ActorWindow& operator=(const ActorWindow&) = delete;

    // The actor of the file (its skill "idle"), the previous one destroyed first; the empty name
    // only destroys. The current name changes nothing.
    void setActorName(const String& name);
    const String& getActorName() const { return d_actorName; }
    // Played at once while the actor is prepared (the empty name plays "idle"), else kept until
    // the first pulse after it is.
    void setSkillName(const String& name);
    const String& getSkillName() const { return d_skillName; }
    const String& getPendingSkillName() const { return d_pendingSkillName; }

    // Another actor to show, not made by this window and not destroyed by it when dropped; the
    // window's destroy notification moves from the dropped actor to it.
    void setActor(ZEPH::ActorObject* actor);
    ZEPH::ActorObject* getActor() const { return d_actor; }
    bool isExistAction(const String& skillName) const;

    void setRotateX(float degrees);
    float getRotateX() const { return d_rotateX; }
    void setRotateY(float degrees);
    float getRotateY() const { return d_rotateY; }
    void setRotateZ(float degrees);
    float getRotateZ() const { return d_rotateZ; }
    // Changed only when a component differs.
    void setRotation(float x, float y, float z);
    ZEPH::Vector3 getRotation() const { return ZEPH::Vector3(d_rotateX, d_rotateY, d_rotateZ); }
    void setActorScale(float scale);
    float getActorScale() const { return d_actorScale; }
    // Positions take effect at the next draw or resize.
    void setPositionX(float pixels) { d_positionX = pixels; }
    float getPositionX() const { return d_positionX; }
    void setPositionY(float pixels) { d_positionY = pixels; }
    float getPositionY() const { return d_positionY; }
    void setPositionZ(float pixels) { d_positionZ = pixels; }
    float getPositionZ() const { return d_positionZ; }
    void setActorPosition(float x, float y, float z);
    ZEPH::Vector3 getActorPosition() const { return ZEPH::Vector3(d_positionX, d_positionY, d_positionZ); }
    // Whether the actor's size follows the shorter side of the window rather than its width; no
    // immediate update.
    void setScaleAdaptWH(bool adapt) { d_scaleAdapt = adapt; }
    bool isScaleAdaptWH() const { return d_scaleAdapt; }

    void useBodyPart(const String& master, const String& slave);
    void ChangeActorAppearance(const String& master, const String& slave) { useBodyPart(master, slave); }
    void unloadBodyPart(const String& bodyPart);
    bool scaleBodyPart(const String& bodyPart, float x, float y, float z);
    bool offsetBodyPart(const String& bodyPart, float x, float y, float z);
    bool isActorPrepared() const;
    bool IsActorPrepared() const { return isActorPrepared(); }
    // An all-zero colour is ignored.
    void setActorCustomColor(const ZEPH::Color& colour);

    GUI::GUITextureTarget* getTextureTarget() const { return d_textureTarget; }
    // Places the held actor in the target's area: its foot at the bottom centre (position Y
    // raising it), turned by rotationOf, scaled by the width (or the shorter side) x scale x 0.4.
    void updateActorTransform();
    // qX(x + 180) qY(y) qZ(z): the extra half turn stands the model upright in the GUI's
    // downward Y axis.
    static ZEPH::Quaternion rotationOf(float x, float y, float z);

protected:
    void drawSelf(const RenderingContext& ctx) override;
    void onSized(ElementEventArgs& e) override;
    void onMouseMove(MouseEventArgs& e) override;
    void onMouseClicked(MouseEventArgs& e) override;
    void updateSelf(float elapsed) override;

private:
    // The engine destroyed the actor: it is forgotten and the target cleared.
    void onActorDestroyed();
    // A rotation or the scale, then the actor placed by it.
    void storeAndPlace(float& field, float value);
    void hookActor();
    void unhookActor();
    void addProperties();

    ZEPH::ActorObject* d_actor = nullptr;
    String d_actorName;
    String d_skillName;
    String d_pendingSkillName;
    float d_rotateX = 0.0f;
    float d_rotateY = 0.0f;
    float d_rotateZ = 0.0f;
    float d_actorScale = 1.0f;
    float d_positionX = 0.0f;
    float d_positionY = 0.0f;
    float d_positionZ = 0.0f;
    GUI::GUITextureTarget* d_textureTarget = nullptr;
    bool d_scaleAdapt = false;
};
}
