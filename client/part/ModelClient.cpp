/*
 * Registers the client model with the twin registry and passes its notifications through
 * ClientTwin, whose handler keeps the scene membership flag in step.
 */
#include "client/part/ModelClient.h"

#include "client/scene/TwinSceneMembership.h"
#include "client/twin/ClientTwin.h"
#include "engine/debug/SwitchableProfiler.h"

namespace QUADRON
{
void ModelClient::registerClass()
{
    static bool s_registered = false;
    if (s_registered)
        return;
    // Set before registering, so a nested call returns at once.
    s_registered = true;
    ClientTwin::registerTwin<ModelClient, Model>(&Model::registerClass, "ModelClient", "Model", true, {});
}

QUADRON_DEFINE_INSTANCE_TYPE(ModelClient, Model, "ModelClient")

void ModelClient::notification(std::int32_t code, bool reversed)
{
    ClientTwin::notifyInOrder<Model>(*this, code, reversed, &ModelClient::handleNotification);
}

void ModelClient::handleNotification(std::int32_t code)
{
    ZEPH_PROFILE_NAMED("QUADRON::ModelClient::handleNotification");
    // The object is passed twice, once for each of its two bases.
    TwinSceneMembership::follow(*this, *this, m_bInClientScene, code, TwinSceneMembership::PlainCodes);
}
}
