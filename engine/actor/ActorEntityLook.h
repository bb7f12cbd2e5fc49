#pragma once

#include "engine/actor/ActorBodyPart.h"
#include "engine/actor/ActorObject.h"
#include "engine/math/Color.h"
#include "engine/math/Vector4.h"

namespace ZEPH
{
class ModelEntity;

inline Vector4 toVector4(const Color& color)
{
    return Vector4(color.r, color.g, color.b, color.a);
}

// The actor's stored appearance on an entity it builds: colours, brightness, shadow, voxel light,
// and the edge, edge-with-depth and x-ray switches. Its alpha colour takes the actor's rgb and
// alphaFactor x the effective alpha.
void applyActorLook(const ActorObject& actor, ModelEntity& entity, float alphaFactor);

// The render settings a template skin or static mesh gives its entity, after the actor's.
void applyTemplateMeshLook(ModelEntity& entity, const ActorTemplateRecords::MeshLook& look, float overlayAlpha);

// What an entity carries of its own template mesh (bloom, discard, local brightness, overlay,
// specular, reflection, edge, original colour), onto its replacement.
void copyEntityOwnLook(const ModelEntity& from, ModelEntity& to);

// "master.slave" of the body part's template part; empty without one.
inline String bodyPartKeyOf(const ActorObject::Body_Part_Info& part)
{
    return part.templatePart != nullptr ? part.templatePart->MasterName + "." + part.templatePart->SlaveName : String();
}

// The colour with the alpha given.
inline Vector4 withAlpha(const Color& color, float alpha)
{
    return Vector4(color.r, color.g, color.b, alpha);
}
}
