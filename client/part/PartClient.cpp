/*
 * Connects a logic part to its drawing: setters store a value in the logic base and then bring the
 * model, batch mark or cull record up to date. Creation builds the model along with the part, and
 * notifications go through ClientTwin to the shared shape handling. The render passes first test
 * whether the part may draw, then leave the drawing to helpers of the shape base.
 */
#include "client/part/PartClient.h"

#include "client/objectrender/ObjectModel.h"
#include "client/objectrender/PartModel.h"
#include "client/scene/SceneClient.h"
#include "client/twin/ClientTwin.h"
#include "engine/debug/SwitchableProfiler.h"
#include "logic/classdb/InstanceCreators.h"
#include "engine/model/ModelEntity.h"
#include "engine/scene/Camera.h"
#include "engine/scene/SceneNode.h"

namespace QUADRON
{
QUADRON_DEFINE_INSTANCE_TYPE(PartClient, Part, "PartClient")

void PartClient::registerClass()
{
    static bool s_registered = false;
    if (s_registered)
        return;
    s_registered = true;
    ClientTwin::registerTwin<PartClient, Part>(&Part::registerClass, "PartClient", "Part", true, {});
    // The model follows the constructed part; a part whose model can't be made is not made.
    INSTANCE_BINDER::addCreator("Part", [] { return makeShapeTwin<PartClient>([](PartClient& part) {
                                        return part.initModel(part.shape(),
                                                              std::uint64_t(part.getTemplateInstanceId()));
                                    }); });
}

// Done in this body because the object is still a whole PartClient here; once the body ends, its
// members and bases are destroyed.
PartClient::~PartClient() { leaveBeforeDestruction(*this); }

void PartClient::notification(std::int32_t code, bool reversed)
{
    ClientTwin::notifyInOrder<Part>(*this, code, reversed, &PartClient::handleNotification);
}

void PartClient::handleNotification(std::int32_t code)
{
    ZEPH_PROFILE_NAMED("QUADRON::PartClient::handleNotification");
    handleShapeNotification(*this, code, rules());
}

void PartClient::setNetworkTransform(const ZEPH::Transform& transform, std::int32_t ticks, float /*partialTick*/)
{
    // The partial tick is not used; the smoothing works from the target and the tick count alone.
    smoothTo(*this, transform, ticks);
}

void PartClient::setColor(const ZEPH::Color& color)
{
    Part::setColor(color);
    // Without a part model the colour is kept by the logic part alone.
    if (PartModel* model = getPartModel())
    {
        model->setColor(color);
        applyShapeColour(*this);
    }
}

void PartClient::setStaticBatchNo(const ZEPH::String& name)
{
    // Stored first, since the helper gets the part and not the name.
    Part::setStaticBatchNo(name);
    markStaticBatchNode(*this);
}

void PartClient::setScreenSpaceCullStartDis(float distance)
{
    // Both bases have a setter of this name, so each call is qualified; an unqualified one would
    // call this override again without end. The Part copy is the one render hands to the model.
    Part::setScreenSpaceCullStartDis(distance);
    CullBase::setScreenSpaceCullStartDis(distance);
}

void PartClient::setScreenSpaceCullRatioSQ(float ratio)
{
    Part::setScreenSpaceCullRatioSQ(ratio);
    CullBase::setScreenSpaceCullRatioSQ(ratio);
}

void PartClient::setViewDistance(float distance)
{
    Part::setViewDistance(distance);
    CullBase::setViewDistance(distance);
}

void PartClient::onDecalChanged(Instance* decal) { decalChanged(*this, decal); }

void PartClient::onDecalRemoved() { decalRemoved(*this); }

void PartClient::render(ZEPH::Camera* camera, float /*partialTick*/)
{
    ZEPH_PROFILE_NAMED("PartClient::render");
    // A refused draw leaves here, so neither the model's cull values nor the last render tick
    // change.
    if (!beginDraw(*this, camera))
        return;
    ObjectModel& model = *getModel();
    // Handed over on every draw, so a changed setting reaches the model at the next one without
    // the setters touching it.
    model.setScreenSpaceCullRatioSQ(Part::getScreenSpaceCullRatioSQ());
    model.setScreenSpaceCullStartDis(Part::getScreenSpaceCullStartDis());
    model.setViewDistance(Part::getViewDistance());
    m_nLastRenderTick = tickCount();
    drawModel(*this, camera, true, getStaticBatchNo().empty());
}

void PartClient::renderShadow()
{
    ZEPH_PROFILE_NAMED("PartClient::renderShadow");
    if (cannotDraw(*this) || canStaticBatch())
        return;
    castShadow(*this);
}

void PartClient::renderBake()
{
    ZEPH_PROFILE_NAMED("PartClient::renderBake");
    bake(*this, true);
}

void PartClient::onQualityChanged() { replaceMaterialForQuality(*this); }

void PartClient::renderAttached(ZEPH::Matrix4& transform)
{
    // With no model the caller's matrix stays as it was.
    if (getModel() == nullptr)
        return;
    // The argument is both input and output. A caller that passes the same matrix again without
    // resetting it gets the world transform applied twice: M becomes W * M, then W * W * M.
    transform = getWorldTransform().toMatrix4() * transform;
    getModel()->render(0xFFFFFFFFu, transform, ZEPH::Camera::getActiveCamera(), false, !getStaticBatchNo().empty(),
                       false);
}
}
