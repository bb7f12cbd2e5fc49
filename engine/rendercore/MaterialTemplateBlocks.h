#pragma once

#include "engine/memory/Ref.h"
#include "engine/memory/String.h"
#include "engine/rendercore/Material.h"
#include "engine/rendercore/MaterialSamplerDefaults.h"

#include "rapidjson/document.h"

namespace ZEPH
{
// The blocks of a material template, each read from the document's top-level object into the
// template material. A block of the wrong JSON type is skipped silently; a bad member or key is
// logged and skipped. The loader runs them in this order.
void readBlendState(const String& templateName, const rapidjson::Value& root, Ref<Material> material);
void readDepthStencilState(const String& templateName, const rapidjson::Value& root, Ref<Material> material);
// Throws the back end's engine exception for a polygon mode other than fill.
void readRasterizerState(const String& templateName, const rapidjson::Value& root, Ref<Material> material);
void readSamplerState(const String& templateName, const rapidjson::Value& root, Ref<Material> material);
void readTexture(const String& templateName, const rapidjson::Value& root, Ref<Material> material);
// "shaderProgram" by name, else the program "vs/ps" of the two files, made when missing (which
// throws the engine exception for a file that is no shader).
void readShader(const String& templateName, const rapidjson::Value& root, Ref<Material> material);
void readParam(const String& templateName, const rapidjson::Value& root, Ref<Material> material);
void readRenderQueue(const String& templateName, const rapidjson::Value& root, Ref<Material> material);

// A member name of "sampler" or "texture" as a unit: a leading decimal integer, -1 for none.
std::int32_t templateUnitOf(const char* memberName);
}
