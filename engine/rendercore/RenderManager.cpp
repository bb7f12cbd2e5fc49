/*
 * Turns a template file name into a material of the caller's own. The first request for a name
 * reads the JSON file, fills a template material from it and keeps that; this request and later
 * ones return clones. Failures to open or parse the file are reported, logged and returned as a
 * null Ref, so callers must test the result.
 */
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
// The format must hold exactly one %s, which takes the template name.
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
    // Counts before use: on a new manager, an unnamed request for "a.json" makes the template
    // "a.json1" and the clone "a.json2"; the next unnamed clone is "a.json3".
    return templateName + StringUtil::ToStringUInt64(++m_nNameCounter);
}

Ref<Material> RenderManager::CreateMaterialFromTemplate(const String& templateName, const String& name)
{
    auto found = m_templates.find(templateName);
    if (found == m_templates.end())
    {
        // Only a loaded template is kept: an entry for every name that failed would let a
        // script's loop of distinct names grow the map without end.
        Ref<Material> loaded = LoadMaterialTemplate(templateName);
        if (!loaded)
            return Ref<Material>();
        found = m_templates.emplace(templateName, std::move(loaded)).first;
    }
    const Ref<Material>& entry = found->second;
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
    // The iterative parser does not recurse, so deeply nested text can't exhaust the call stack.
    document.Parse<rapidjson::kParseIterativeFlag>(file.text);
    if (document.HasParseError() || !document.IsObject())
    {
        reportTemplateFailure("Failed to read material %s: failed to parse material json file", templateName);
        return Ref<Material>();
    }
    // Made only after the file has parsed, so a failed parse uses up no number.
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
