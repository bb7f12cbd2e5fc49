/*
 * Stores the placement of a layout in the scene and reports each change to a hook that subclasses
 * fill in. Most setters compare the new value with the stored one, write it if it differs, and
 * call changed, which marks the property and then runs onSceneUIChanged. registerClass makes the
 * same setters and getters reachable as script methods and as named properties, so scripts and
 * property writes take the same path. The names passed to changed must match those bound there.
 */
#include "logic/movable/SceneUI.h"

#include "engine/script/LuaClassName.h"
#include "engine/script/class_def.h"
#include "logic/classdb/ClassDB.h"
#include "logic/classdb/InstanceBinder.h"
#include "logic/instance/InstanceClassRegistration.h"
#include "logic/movable/MovableNode.h"

#include <any>
#include <cmath>

namespace QUADRON
{
namespace
{
// Exact, with a NaN on either side comparing as equal.
bool differs(float current, float requested)
{
    // A NaN asked for on its own is therefore never stored: with 2 held and NaN requested, nothing
    // differs and 2 stays.
    return !std::isnan(current) && !std::isnan(requested) && current != requested;
}

bool differs(const ZEPH::Vector2& current, const ZEPH::Vector2& requested)
{
    return differs(current.x, requested.x) || differs(current.y, requested.y);
}

bool differs(const ZEPH::Vector3& current, const ZEPH::Vector3& requested)
{
    return differs(current.x, requested.x) || differs(current.y, requested.y) || differs(current.z, requested.z);
}

// Stores the whole value when any part of it differs; true when it did.
template <typename T>
bool store(T& member, const T& value)
{
    // For a vector one differing component is enough: (1, 2) against (1, 3) is replaced whole,
    // while (1, 2) against (NaN, 2) is left alone.
    if (!differs(member, value))
        return false;
    member = value;
    return true;
}

// Flags are compared directly and do not go through the float comparison of differs.
template <>
bool store(bool& member, const bool& value)
{
    if (member == value)
        return false;
    member = value;
    return true;
}

// The script class, linked to the script class of Instance.
void openScriptClass(lua_State* L)
{
    LUA_REGISTER::setLuaClassName(typeid(SceneUI), "SceneUI");
    // The parent's name is asked from ClassDB instead of written out, so the link uses the name
    // under which Instance is known to scripts.
    const ZEPH::String parent = ClassDB::getScriptName(Instance::staticTypeName().str());
    LUA_REGISTER::class_def<SceneUI>("SceneUI", L)
        .parent<Instance>(parent.c_str())
        .method("setLayoutFile", &SceneUI::setLayoutFile)
        .method("getLayoutFile", &SceneUI::getLayoutFile)
        .method("setIsTop", &SceneUI::setIsTop)
        .method("setIsFaceCamera", &SceneUI::setIsFaceCamera)
        .method("setIsLock", &SceneUI::setIsLock)
        .method("getIsTop", &SceneUI::getIsTop)
        .method("getIsFaceCamera", &SceneUI::getIsFaceCamera)
        .method("getIsLock", &SceneUI::getIsLock)
        .method("setRangeDistance", &SceneUI::setRangeDistance)
        .method("getRangeDistance", &SceneUI::getRangeDistance)
        .method("setPosition", &SceneUI::setPosition)
        .method("setRotation", &SceneUI::setRotation)
        .method("getPosition", &SceneUI::getPosition)
        .method("getRotation", &SceneUI::getRotation)
        .method("setSize", &SceneUI::setSize)
        .method("getSize", &SceneUI::getSize)
        .method("setScaleWithDistance", &SceneUI::setScaleWithDistance)
        .method("isScaleWithDistance", &SceneUI::isScaleWithDistance)
        .method("setSizeX", &SceneUI::setSizeX)
        .method("setSizeY", &SceneUI::setSizeY)
        .method("setSizeZ", &SceneUI::setSizeZ);
}
}

SceneUI::SceneUI() { setName("SceneUI"); }

void SceneUI::registerClass()
{
    // Later calls return here, so the properties below are bound only once.
    if (!INSTANCE_BINDER::registerInstanceClassOnce<SceneUI, Instance>("SceneUI", true, &openScriptClass))
        return;
    const ZEPH::String& className = staticTypeName().str();
    using INSTANCE_BINDER::bindProperty;
    // The registered defaults of isTop, isFaceCamera and rangeDistance are not a new object's values.
    bindProperty<SceneUI>(className, "isTop", &SceneUI::setIsTop, &SceneUI::getIsTop, std::any(true));
    bindProperty<SceneUI>(className, "isFaceCamera", &SceneUI::setIsFaceCamera, &SceneUI::getIsFaceCamera,
                          std::any(true));
    bindProperty<SceneUI>(className, "position", &SceneUI::setPosition, &SceneUI::getPosition,
                          std::any(ZEPH::Vector3()));
    bindProperty<SceneUI>(className, "rotation", &SceneUI::setRotation, &SceneUI::getRotation,
                          std::any(ZEPH::Vector3()));
    bindProperty<SceneUI>(className, "size", &SceneUI::setSize, &SceneUI::getSize, std::any(ZEPH::Vector2()));
    bindProperty<SceneUI>(className, "rangeDistance", &SceneUI::setRangeDistance, &SceneUI::getRangeDistance,
                          std::any(100.0f));
    bindProperty<SceneUI>(className, "layoutFile", &SceneUI::setLayoutFile, &SceneUI::getLayoutFile,
                          std::any(ZEPH::String()));
    // The enum constant is turned into std::int32_t so that the default holds the integer type
    // used by the setter and getter, as std::any keeps the exact type it is given.
    bindProperty<SceneUI>(className, "uiScaleMode", &SceneUI::setUIScaleMode, &SceneUI::getUIScaleMode,
                          std::any(std::int32_t(ScaledWithDistance)));
    bindProperty<SceneUI>(className, "stretch", &SceneUI::setStretch, &SceneUI::getStretch, std::any(false));
    bindProperty<SceneUI>(className, "isLock", &SceneUI::setIsLock, &SceneUI::getIsLock, std::any(false));
}

QUADRON_DEFINE_INSTANCE_TYPE(SceneUI, Instance, "SceneUI")

void SceneUI::copyProperties(Instance* source, const CloneMap& clones)
{
    Instance::copyProperties(source, clones);
    // The kind is tested before the cast, since the source may be any instance or null. Going
    // through setSize means that a size that differs is marked and reported like any other change.
    if (source != nullptr && source->isKindOf(staticTypeName()))
        setSize(static_cast<SceneUI*>(source)->getSize());
}

// Called after the new value is stored. The mark comes first, so the hook finds both the value and
// its mark in place.
void SceneUI::changed(const char* propertyName)
{
    markPropertyChanged(propertyName);
    onSceneUIChanged();
}

void SceneUI::setIsTop(bool isTop)
{
    // Setting the value already held does nothing: no mark and no hook. The other setters built on
    // store behave the same way.
    if (store(m_bIsTop, isTop))
        changed("isTop");
}

void SceneUI::setIsFaceCamera(bool isFaceCamera)
{
    if (store(m_bIsFaceCamera, isFaceCamera))
        changed("isFaceCamera");
}

void SceneUI::setIsLock(bool isLock)
{
    if (store(m_bIsLock, isLock))
        changed("isLock");
}

void SceneUI::setStretch(bool stretch)
{
    if (store(m_bStretch, stretch))
        changed("stretch");
}

void SceneUI::setPosition(const ZEPH::Vector3& position)
{
    if (store(m_position, position))
        changed("position");
}

void SceneUI::setRotation(const ZEPH::Vector3& rotation)
{
    if (store(m_rotation, rotation))
        changed("rotation");
}

void SceneUI::setRangeDistance(float rangeDistance)
{
    if (store(m_fRangeDistance, rangeDistance))
        changed("rangeDistance");
}

void SceneUI::setSize(const ZEPH::Vector2& size)
{
    if (store(m_size, size))
        changed("size");
}

// Goes through the virtual setSize with the other side unchanged, so a subclass that overrides
// setSize also hears of a change of width, and the property marked is "size".
void SceneUI::setSizeX(float width) { setSize(ZEPH::Vector2(width, m_size.y)); }

void SceneUI::setSizeY(float height) { setSize(ZEPH::Vector2(m_size.x, height)); }

void SceneUI::setLayoutFile(const ZEPH::String& layoutFile)
{
    // Compares the names only. Setting the same name again does not run the hook, even if the
    // file's content has changed.
    if (layoutFile == m_strLayoutFile)
        return;
    m_strLayoutFile = layoutFile;
    changed("layoutFile");
}

void SceneUI::setUIScaleMode(std::int32_t mode)
{
    // As an unsigned number a negative mode becomes huge, so one comparison covers both ends: -1
    // turns into 4294967295, is above 1 and becomes 0.
    if (static_cast<std::uint32_t>(mode) > NotScaledWithDistance)
        mode = ScaledWithDistance;
    // Compared after the correction, so a mode of 7 changes nothing when the mode is already 0.
    if (mode == m_nUIScaleMode)
        return;
    m_nUIScaleMode = mode;
    changed("uiScaleMode");
}

void SceneUI::setScaleWithDistance(bool scaled)
{
    // Writes the member directly instead of calling setUIScaleMode, so an override of that method
    // is not run; the mark and the hook still follow.
    m_nUIScaleMode = scaled ? ScaledWithDistance : NotScaledWithDistance;
    changed("uiScaleMode");
}

ZEPH::Vector3 SceneUI::getUIWorldPosition() const
{
    // Worked out on each call and never stored, so it follows a moving parent. A parent at (10, 0,
    // 0) and a position of (0, 2, 0) give (10, 2, 0), however the parent is turned.
    if (MovableNode* parent = MovableNode::fromInstance(getParent()))
        return parent->getPosition() + m_position;
    return m_position;
}
}
