#include "engine/rendercore/RenderManager.h"

#include "engine/log/ErrorReport.h"
#include "engine/log/Log.h"
#include "engine/rendercore/MaterialTemplateBlocks.h"
#include "engine/rendercore/ResourceJsonText.h"
#include "engine/util/StringUtil.h"

#include "rapidjson/document.h"

namespace ZEPH
{
namespace
{
void reportTemplateFailure(const char* format, const String& templateName)
{
    reportError(format, templateName.c_str());
    ZEPH_LOG_ERROR(format, templateName.c_str());
}
}

Ref<Material> Material::CreateFromTemplate(const String& templateName, const String& name)
{
    RenderManager* templates = RenderManager::Instance();
    return templates != nullptr ? templates->CreateMaterialFromTemplate(templateName, name) : Ref<Material>();
}

String RenderManager::nextName(const String& templateName)
{
    return templateName + StringUtil::ToStringUInt64(++m_nNameCounter);
}

Ref<Material> RenderManager::CreateMaterialFromTemplate(const String& templateName, const String& name)
{
    Ref<Material>& entry = m_templates[templateName];
    if (!entry)
        entry = LoadMaterialTemplate(templateName);
    if (!entry)
        return Ref<Material>();
    // The caller's name is handed on as it is, not copied first.
    return name.empty() ? entry->clone(nextName(templateName)) : entry->clone(name);
}

Ref<Material> RenderManager::LoadMaterialTemplate(const String& templateName)
{
    ResourceJsonText file;
    if (!file.read(templateName))
    {
        reportTemplateFailure("Failed to read material %s: cannot open json file", templateName);
        return Ref<Material>();
    }
    rapidjson::Document document;
    document.Parse<rapidjson::kParseIterativeFlag>(file.text);
    if (document.HasParseError() || !document.IsObject())
    {
        reportTemplateFailure("Failed to read material %s: failed to parse material json file", templateName);
        return Ref<Material>();
    }
    Ref<Material> material = Material::create(nextName(templateName));
    readBlendState(templateName, document, material);
    readDepthStencilState(templateName, document, material);
    readRasterizerState(templateName, document, material);
    readSamplerState(templateName, document, material);
    readTexture(templateName, document, material);
    readShader(templateName, document, material);
    readParam(templateName, document, material);
    readRenderQueue(templateName, document, material);
    return material;
}
}
