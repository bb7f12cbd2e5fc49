#pragma once

#include "logic/scriptlib/misc/GenAtlasParams.h"

#include <vector>

namespace tinyxml2
{
class XMLElement;
}

namespace QUADRON
{
using GenAtlasParamsList = std::vector<GenAtlasParams>;

// Every file under the folder whose path is longer than 6 characters and holds ".layout"
// anywhere, in listing order.
ZEPH::StringVector getLayoutFiles(const ZEPH::String& folder);
// The same under the engine's root folder.
ZEPH::StringVector getLayoutFiles();

// One entry per layout file that parses as XML with a root element; images behind the folder.
GenAtlasParamsList getAtlasParams(const ZEPH::StringVector& layoutFiles, const ZEPH::String& folder);
// The same behind the engine's root folder.
GenAtlasParamsList getAtlasParams(const ZEPH::StringVector& layoutFiles);

// Appends, depth first, the PNG images that the "value" attributes below element name (the part
// after the first '|', behind the folder). JPEG images are refused with a log.
void findOutImgInLayoutElement(const tinyxml2::XMLElement* element, ZEPH::StringVector& images,
                               const ZEPH::String& folder);

// The atlas parameters of every layout under the folder (the engine's root folder when none is
// given); nothing is written.
GenAtlasParamsList generateAtlas(const ZEPH::String& folder);
GenAtlasParamsList generateAtlas();
}
