#pragma once

#include "engine/memory/Ref.h"
#include "engine/memory/StlAllocator.h"
#include "engine/memory/String.h"
#include "engine/rendercore/Material.h"
#include "engine/util/Singleton.h"

#include <cstdint>
#include <functional>
#include <map>

namespace ZEPH
{
// Material templates: JSON files named by scripts, each loaded once into a template material
// that is kept under the file name exactly as asked for, and cloned for every request. A load
// that failed keeps nothing: the next request tries the file again. One name
// counter numbers the template materials and the clones asked for without a name. Made by the
// root at start-up; main thread only.
//
// Template file: strict UTF-8 JSON (a byte-order mark allowed), a top-level object whose members
// are all optional and read in this order, whatever their order in the file:
//   "blend", "depthStencil", "rasterizer"  objects of descriptor fields; enumerators by their
//                                          names without prefix ("SRC_ALPHA", "LESS", "BACK")
//   "sampler"                              unit ("0".."15") -> object of sampler fields
//   "texture"                              unit -> texture file name
//   "shaderProgram"                        program name; else "vs" and "ps", the program "vs/ps"
//   "param"                                uniform -> {"type", "value", "num"}
//   "renderQueue"                          queue name
class RenderManager : public Singleton<RenderManager>
{
public:
    RenderManager() = default;
    ~RenderManager() = default;
    RenderManager(const RenderManager&) = delete;
    RenderManager& operator=(const RenderManager&) = delete;

    // A clone of the template's material named name, or the template name and the next count
    // when name is empty; null when the template can't be loaded. The back end's exception for
    // a polygon mode it lacks, and the program manager's for a shader file it can't make, leave
    // here with no entry kept.
    Ref<Material> CreateMaterialFromTemplate(const String& templateName, const String& name);
    // A new template material from the file; null (reported and logged) when the file can't be
    // opened or is not a JSON object.
    Ref<Material> LoadMaterialTemplate(const String& templateName);

    // The templates kept, one a name that loaded.
    std::size_t getTemplateCount() const { return m_templates.size(); }

private:
    String nextName(const String& templateName);

    std::map<String, Ref<Material>, std::less<>, SA<std::pair<const String, Ref<Material>>>> m_templates;
    std::uint64_t m_nNameCounter = 0;
};
}
