/*
 * Carries look values onto a ModelEntity from one of three sources: the actor's stored state,
 * another entity, or the template's record for a mesh. The actor pass writes colours, light and
 * the optional outline and x-ray passes, while the other two write what belongs to a single mesh,
 * such as bloom, overlay, specular and reflection. No state is kept between calls, so a look can
 * be applied again to the same entity.
 */
#include "engine/actor/ActorEntityLook.h"

#include "engine/model/ModelEntity.h"
#include "engine/texture/Texture.h"

namespace ZEPH
{
void applyActorLook(const ActorObject& actor, ModelEntity& entity, float alphaFactor)
{
    entity.setColorParams(actor.m_colorParams);
    entity.setBrightnessScale(actor.m_fBrightness);
    entity.setBrightness(toVector4(actor.m_lightFactor));
    entity.setNaturalColor(toVector4(actor.m_naturalColor));
    if (entity.getCustomColor() != toVector4(actor.m_customColor))
        entity.setCustomColor(toVector4(actor.m_customColor));
    // The actor's own alpha is scaled, not replaced: a stored 0.5 with an alphaFactor of 0.5 is
    // passed on as 0.25.
    entity.setAlphaColor(withAlpha(actor.m_alphaColor, alphaFactor * actor.m_alphaColor.a));
    entity.setColourFactor(toVector4(actor.m_colorScale));
    entity.setColourOffset(toVector4(actor.m_colorBias));
    entity.setReceiveRealShadow(actor.m_fReceiveShadow);
    entity.setVoxelLight(toVector4(actor.m_voxelLightColor), toVector4(actor.m_blockLightColor));
    // Stays after the colour setters, so that the final colour is worked out from the new values.
    entity.updateFinalColor();
    // This block and the two below can switch a pass on but not off: an entity that already has
    // one keeps it when the actor's flag is false.
    if (actor.m_bEdge)
        entity.setEdge(true, toVector4(actor.m_edgeColor));
    if (actor.m_bEdgeWithDepth)
        entity.setEdgeWithDepth(true, toVector4(actor.m_edgeColor), actor.m_fEdgeWidth);
    if (actor.m_bXRay)
        entity.setXray(true, toVector4(actor.m_xrayColor));
}

void copyEntityOwnLook(const ModelEntity& from, ModelEntity& to)
{
    to.setUseBloom(from.getUseBloom());
    to.setDiscardAlpha(from.getDiscardAlpha());
    to.setLocalBrightnessScale(from.getLocalBrightnessScale());
    to.setOverlayColor(from.getOverlayColor());
    to.setUseOverlayColorReplaceMode(from.getUseOverlayColorReplaceMode() != 0);
    const ModelEntity::DrawValues& source = from.drawValues();
    ModelEntity::DrawValues& target = to.changeDrawValues();
    target.specularColor = source.specularColor;
    target.specularCoef = source.specularCoef;
    target.reflect = source.reflect;
    target.reflectScale = source.reflectScale;
    // A source without a reflect texture leaves the target's own in place, and likewise for the
    // mask below.
    if (from.getReflectTexture() != nullptr)
        to.setReflectTexture(from.getReflectTexture()->getName());
    if (from.getReflectMaskTexture() != nullptr)
        to.setReflectMaskTexture(from.getReflectMaskTexture()->getName());
    target.edge = source.edge;
    target.edgeColor = source.edgeColor;
    target.originalColor = source.originalColor;
}

void applyTemplateMeshLook(ModelEntity& entity, const ActorTemplateRecords::MeshLook& look, float overlayAlpha)
{
    entity.setUseBloom(look.UseBloom);
    const Color& overlay = look.OverlayColor;
    // The template supplies red, green and blue; the fourth component is the caller's
    // overlayAlpha.
    entity.setOverlayLook(look.LocalBrightnessScale, Vector4(overlay.r, overlay.g, overlay.b, overlayAlpha),
                          look.UseOverlayColorReplaceMode);
    ModelEntity::DrawValues& values = entity.changeDrawValues();
    values.specularColor = Vector4(look.SpecularColor.r, look.SpecularColor.g, look.SpecularColor.b, 1.0f);
    values.specularCoef = look.SpecularCoef;
    values.reflect = look.UseReflect ? 1 : 0;
    entity.setReflectTexture(look.ReflectTexture);
    entity.setReflectMaskTexture(look.ReflectMaskTexture);
    values.edge = look.UseEdge ? 1 : 0;
    values.edgeColor = Vector4(look.EdgeColor.r, look.EdgeColor.g, look.EdgeColor.b, 1.0f);
    values.originalColor = look.UseOriginalcolor ? 1 : 0;
    values.reflectScale = look.ReflectScale;
}
}
