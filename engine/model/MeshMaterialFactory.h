#pragma once

#include "engine/memory/Ref.h"
#include "engine/memory/String.h"
#include "engine/rendercore/Material.h"
#include "engine/rendercore/MaterialFile.h"

#include <memory>

namespace ZEPH
{
// A material of kind M, named by the ".mtl" file at the path and configured from it; null, and
// no material left behind, when the file can't be read or the material refuses it.
template <typename M>
Ref<Material> createMeshMaterialFromMtl(const String& path)
{
    std::shared_ptr<MaterialFile> file(MaterialFile::Create(path));
    if (!file)
        return Ref<Material>();
    Ref<Material> material(new M(Material::StatelessTag, file->getName()));
    if (!material->initFromMtl(file))
        return Ref<Material>();
    return material;
}
}
