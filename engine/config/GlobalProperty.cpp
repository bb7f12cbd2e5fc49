/*
 * Fills the shared property table with its defaults and logs failed reads. The constructor and
 * every later init store the same set, chosen by the client flag kept from construction.
 */
#include "engine/config/GlobalProperty.h"

#include "engine/log/Log.h"

namespace ZEPH
{
GlobalProperty::GlobalProperty(bool withClientDefaults) : m_bClientDefaults(withClientDefaults)
{
    init();
}

void GlobalProperty::init()
{
    ZEPH_LOG_INFO("GlobalProperty::init()");
    // Reports and charges belong to the entries, so they are emptied together with them.
    m_properties.clear();
    m_wrongTypesReported.clear();
    m_scriptCharges.clear();

    // These first values also fix each name's type: LongTouchTime stays a 32-bit integer, and a
    // later float set is ignored.
    setBoolProperty("IsChina", false);
    setBoolProperty("ScriptExceptionAssert", false);
    setBoolProperty("DisableCheckBlockTouch", false);
    setIntProperty("LongTouchTime", 300);
    setIntProperty("UILongTouchTime", 1000);
    setFloatProperty("MaxYMotion", -2.0f);

    if (m_bClientDefaults)
    {
        setBoolProperty("DisableRenderHeadText", false);
        setBoolProperty("DebugSound", false);
        setBoolProperty("CheckEntityIsLadder", false);
        setBoolProperty("EnableEntityDistanceAlpha", false);
        setBoolProperty("DisableThirdPersonCameraOffset", true);
        setFloatProperty("HorizontalFollowSpeed", 0.7f);
        setFloatProperty("ThirdPersonCameraHorizontalOffset", 0.7f);
        setFloatProperty("ThirdPersonCameraVerticalOffset", 0.6f);
    }
    else
    {
        setIntProperty("MoveQueueSize", 10);
    }
}

void GlobalProperty::reportMissing(const std::string& name)
{
    ZEPH_LOG_ERROR("get property %s failed!", name.c_str());
}

void GlobalProperty::reportWrongType(const std::string& name) const
{
    // insert tells whether the name is new, so repeats stay silent until init.
    if (m_wrongTypesReported.insert(name).second)
        ZEPH_LOG_ERROR("get property %s failed: the value has another type!", name.c_str());
}
}
