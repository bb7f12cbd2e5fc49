/*
 * Gives the result of a CSG operation the same client behaviour as a part, through the same shape
 * helpers but with a fixed kind and fixed rules. Creation makes the model together with the
 * operation, notifications reach the shared shape handler by way of ClientTwin, and the render
 * passes test for drawing before they hand over. The batch name decides both how the operation is
 * drawn and whether it casts a shadow.
 */
#include "client/part/PartOperationClient.h"

#include "client/objectrender/PartModel.h"
#include "client/twin/ClientTwin.h"
#include "engine/debug/SwitchableProfiler.h"
#include "logic/classdb/InstanceCreators.h"
#include "engine/scene/Camera.h"

namespace QUADRON
{
QUADRON_DEFINE_INSTANCE_TYPE(PartOperationClient, PartOperation, "PartOperationClient")

void PartOperationClient::registerClass()
{
    static bool s_registered = false;
    if (s_registered)
        return;
    s_registered = true;
    ClientTwin::registerTwin<PartOperationClient, PartOperation>(&PartOperation::registerClass, "PartOperationClient",
                                                                 "PartOperation", true, {});
    INSTANCE_BINDER::addCreator("PartOperation", [] {
        return makeShapeTwin<PartOperationClient>([](PartOperationClient& operation) {
            // Runs on the constructed operation, since the template instance id is read from it;
            // the result goes back to makeShapeTwin, which is told that way whether the model was
            // made.
            return operation.initModel(OperationKind, std::uint64_t(operation.getTemplateInstanceId()));
        });
    });
}

// Must stay in this destructor: in a base's destructor the operation's own overrides would no
// longer be reached.
PartOperationClient::~PartOperationClient() { leaveBeforeDestruction(*this); }

void PartOperationClient::notification(std::int32_t code, bool reversed)
{
    ClientTwin::notifyInOrder<PartOperation>(*this, code, reversed, &PartOperationClient::handleNotification);
}

void PartOperationClient::handleNotification(std::int32_t code)
{
    ZEPH_PROFILE_NAMED("QUADRON::PartOperationClient::handleNotification");
    // Rules is one constant for all operations, whereas a part works its rules out from its shape
    // on each call.
    handleShapeNotification(*this, code, Rules);
}

void PartOperationClient::setNetworkTransform(const ZEPH::Transform& transform, std::int32_t ticks,
                                              float /*partialTick*/)
{
    smoothTo(*this, transform, ticks);
}

void PartOperationClient::setStaticBatchNo(const ZEPH::String& name)
{
    // The base stores the name before the node is marked, because the helper can learn it just
    // from the operation.
    PartOperation::setStaticBatchNo(name);
    markStaticBatchNode(*this);
}

void PartOperationClient::onDecalChanged(Instance* decal) { decalChanged(*this, decal); }

void PartOperationClient::onDecalRemoved() { decalRemoved(*this); }

void PartOperationClient::render(ZEPH::Camera* camera, float /*partialTick*/)
{
    ZEPH_PROFILE_NAMED("PartOperationClient::render");
    if (!beginDraw(*this, camera))
        return;
    // Unlike a part, the operation gives its model neither its cull values nor its scale.
    drawModel(*this, camera, false, !getStaticBatchNo().empty());
}

void PartOperationClient::renderShadow()
{
    ZEPH_PROFILE_NAMED("PartOperationClient::renderShadow");
    // An operation with a batch name casts no shadow of its own, in the editor too.
    if (cannotDraw(*this) || !getStaticBatchNo().empty())
        return;
    // Reached with an empty batch name and a shape that can draw.
    castShadow(*this);
}

void PartOperationClient::renderBake()
{
    ZEPH_PROFILE_NAMED("PartOperationClient::renderBake");
    // False as in render's call to drawModel; a part passes true in both places.
    bake(*this, false);
}

void PartOperationClient::onQualityChanged() { replaceMaterialForQuality(*this); }
}
