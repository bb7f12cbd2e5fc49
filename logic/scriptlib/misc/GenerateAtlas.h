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

// Every file under the engine's root folder whose path is longer than 6 characters and holds
// ".layout" anywhere, in listing order.
ZEPH::StringVector getLayoutFiles();

// One entry per layout file that parses as XML with a root element.
GenAtlasParamsList getAtlasParams(const ZEPH::StringVector& layoutFiles);

// Appends, depth first, the PNG images that the "value" attributes below element name (the part
// after the first '|', behind the engine's root folder). JPEG images are refused with a log.
void findOutImgInLayoutElement(const tinyxml2::XMLElement* element, ZEPH::StringVector& images);

// The atlas parameters of every layout under the root folder; nothing is written.
GenAtlasParamsList generateAtlas();
}
