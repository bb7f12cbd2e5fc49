#pragma once

#include "engine/math/Matrix4.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/memory/String.h"
#include "logic/instance/Instance.h"
#include "logic/instance/InstanceType.h"

#include <cstdint>

namespace CEGUI
{
class GUIContext;
class Window;
}

namespace ZEPH
{
class Camera;
}

namespace QUADRON
{
// A user-interface layout placed in the 3-D scene: a rectangle at a position and rotation,
// of a size, showing the layout of a file. This class holds the placement and calls
// onSceneUIChanged after every change; the client's kind loads, holds and draws the layout.
class SceneUI : public Instance
{
public:
    enum UIScaleMode : std::int32_t
    {
        ScaledWithDistance = 0,
        NotScaledWithDistance = 1,
    };

    SceneUI();
    ~SceneUI() override = default;

    // Declares the class "SceneUI" and its properties once per process.
    static void registerClass();
    QUADRON_INSTANCE_TYPE;

    // The generic copy leaves "size" out, as it follows from other values in placed nodes;
    // here it is a value of its own.
    void copyProperties(Instance* source, const CloneMap& clones) override;

    // Virtual operations, in the order subclasses know them.
    virtual void setSize(const ZEPH::Vector2& size);
    virtual void setSizeX(float width);
    virtual void setSizeY(float height);
    // A flat rectangle has no depth.
    virtual void setSizeZ(float) {}
    virtual void setLayoutFile(const ZEPH::String& layoutFile);
    // A mode other than 0 or 1 becomes 0.
    virtual void setUIScaleMode(std::int32_t mode);
    // Called once after every change of a value.
    virtual void onSceneUIChanged() {}
    virtual void setLayoutWindow(CEGUI::Window*) {}
    virtual CEGUI::Window* getLayoutWindow() const { return nullptr; }
    // The GUI context the layout draws in.
    virtual CEGUI::GUIContext* getLayoutEntity() const { return nullptr; }
    virtual float getWorldWidth() const { return 0.0f; }
    virtual float getWorldHeight() const { return 0.0f; }
    virtual bool isVisibleToCamera(ZEPH::Camera*) const { return false; }
    // The frame value is not read.
    virtual void render(float, ZEPH::Camera*) {}
    virtual void renderOutline() {}
    virtual void refreshLayoutSize() {}
    // The parent's world position plus the local position when the parent is a movable node
    // (its rotation and scale are not applied); otherwise the local position.
    virtual ZEPH::Vector3 getUIWorldPosition() const;
    virtual ZEPH::Matrix4 getUIWorldMatrix() const { return ZEPH::Matrix4::IDENTITY; }

    void setIsTop(bool isTop);
    bool getIsTop() const { return m_bIsTop; }
    void setIsFaceCamera(bool isFaceCamera);
    bool getIsFaceCamera() const { return m_bIsFaceCamera; }
    void setPosition(const ZEPH::Vector3& position);
    const ZEPH::Vector3& getPosition() const { return m_position; }
    void setRotation(const ZEPH::Vector3& rotation);
    const ZEPH::Vector3& getRotation() const { return m_rotation; }
    const ZEPH::Vector2& getSize() const { return m_size; }
    void setRangeDistance(float rangeDistance);
    float getRangeDistance() const { return m_fRangeDistance; }
    const ZEPH::String& getLayoutFile() const { return m_strLayoutFile; }
    // The layout file, which scripts set.
    std::size_t setterTextBytes() const override { return m_strLayoutFile.size(); }
    std::int32_t getUIScaleMode() const { return m_nUIScaleMode; }
    void setStretch(bool stretch);
    bool getStretch() const { return m_bStretch; }
    void setIsLock(bool isLock);
    bool getIsLock() const { return m_bIsLock; }
    // Calls the hook even when the mode stays.
    void setScaleWithDistance(bool scaled);
    bool isScaleWithDistance() const { return m_nUIScaleMode == ScaledWithDistance; }

private:
    // Marks the property so clones and table forms carry it, then calls the hook.
    void changed(const char* propertyName);

    bool m_bIsTop = false;
    bool m_bIsFaceCamera = false;
    ZEPH::Vector3 m_position;
    ZEPH::Vector3 m_rotation;
    ZEPH::Vector2 m_size;
    float m_fRangeDistance = 0.0f;
    ZEPH::String m_strLayoutFile;
    std::int32_t m_nUIScaleMode = ScaledWithDistance;
    bool m_bStretch = false;
    bool m_bIsLock = false;
};
}
