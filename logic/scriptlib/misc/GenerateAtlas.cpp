#include "logic/scriptlib/misc/GenerateAtlas.h"

#include "engine/log/Log.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/resource/ResourcePath.h"
#include "engine/resource/ResourceRootPaths.h"
#include "engine/util/PathUtil.h"

#include <tinyxml2.h>

namespace QUADRON
{
namespace
{
constexpr std::size_t kShortestLayoutPath = 6;

ZEPH::String rootPath()
{
    const ZEPH::ResourceRootPaths* roots = ZEPH::ResourceRootPaths::current();
    return roots ? roots->getRootPath() : ZEPH::String();
}

// The image a layout names, joined to the folder; empty (logged) for a name that leads out of
// it, as text or through a link: layouts come with downloaded games.
ZEPH::String confinedImagePath(const ZEPH::String& name, const ZEPH::String& root)
{
    const ZEPH::String path = root + name;
    if (!root.empty() && name.find('\0') == ZEPH::String::npos && ZEPH::ResourcePath::staysInside(name) &&
        ZEPH::ResourcePath::resolvesInsideAny(path, {root}))
        return path;
    ZEPH_LOG_ERROR("layout image outside the game folder refused: %s", name.c_str());
    return ZEPH::String();
}
}

ZEPH::StringVector getLayoutFiles(const ZEPH::String& folder)
{
    ZEPH::StringVector files;
    ZEPH::PathUtil::EnumFilesInDir(files, folder, false, true, true, true, true);
    ZEPH::StringVector layouts;
    for (const ZEPH::String& file : files)
        if (file.size() > kShortestLayoutPath && file.find(".layout") != ZEPH::String::npos)
            layouts.push_back(file);
    return layouts;
}

ZEPH::StringVector getLayoutFiles()
{
    return getLayoutFiles(rootPath());
}

void findOutImgInLayoutElement(const tinyxml2::XMLElement* element, ZEPH::StringVector& images,
                               const ZEPH::String& folder)
{
    for (const tinyxml2::XMLElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
    {
        if (const char* value = child->Attribute("value"))
        {
            const ZEPH::String text(value);
            if (text.find(".png") != ZEPH::String::npos)
            {
                const std::size_t bar = text.find('|');
                const ZEPH::String image = confinedImagePath(bar == ZEPH::String::npos ? text : text.substr(bar + 1), folder);
                if (!image.empty())
                    images.push_back(image);
            }
            else if (text.find(".jpg") != ZEPH::String::npos)
            {
                ZEPH_LOG_ERROR("not support jpg image!!!");
            }
        }
        findOutImgInLayoutElement(child, images, folder);
    }
}

GenAtlasParamsList getAtlasParams(const ZEPH::StringVector& layoutFiles, const ZEPH::String& folder)
{
    GenAtlasParamsList result;
    for (const ZEPH::String& path : layoutFiles)
    {
        GenAtlasParams params;
        const std::size_t slash = path.rfind('/');
        const std::size_t nameStart = slash == ZEPH::String::npos ? 0 : slash + 1;
        const std::size_t dot = path.rfind('.');
        const std::size_t nameEnd = dot == ZEPH::String::npos || dot < nameStart ? path.size() : dot;
        params.atlasName = path.substr(nameStart, nameEnd - nameStart);
        params.dirPath = slash == ZEPH::String::npos ? ZEPH::String() : path.substr(0, slash);

        ZEPH::String text;
        if (!ZEPH::FileResourceManager::ReadFileAsText(path, text))
            continue;
        tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
        if (document.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS || !document.RootElement())
            continue;
        if (const tinyxml2::XMLElement* first = document.RootElement()->FirstChildElement())
            findOutImgInLayoutElement(first, params.pathList, folder);
        result.push_back(std::move(params));
    }
    return result;
}

GenAtlasParamsList getAtlasParams(const ZEPH::StringVector& layoutFiles)
{
    return getAtlasParams(layoutFiles, rootPath());
}

GenAtlasParamsList generateAtlas(const ZEPH::String& folder)
{
    return getAtlasParams(getLayoutFiles(folder), folder);
}

GenAtlasParamsList generateAtlas()
{
    return generateAtlas(rootPath());
}
}
