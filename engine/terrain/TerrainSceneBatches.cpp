// The part of a scene file's "TerrainRoot" from "LayerScale" on: the layer scales, the mask
// texture and the batch elements, which start at "BatchRoot" and run on over its siblings
// whatever their names.
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainBatch.h"
#include "engine/util/StringUtil.h"

#include <rapidxml/rapidxml.hpp>

#include <cstring>

namespace ZEPH
{
namespace
{
using Node = rapidxml::xml_node<char>;

Node* nextElement(Node* node)
{
    for (node = node->next_sibling(); node != nullptr; node = node->next_sibling())
        if (node->type() == rapidxml::node_element)
            return node;
    return nullptr;
}

String firstAttributeValue(const Node* node)
{
    const auto* attribute = node->first_attribute();
    return attribute != nullptr ? String(attribute->value(), attribute->value_size()) : String();
}
}

void Terrain::readSceneBatches(rapidxml::xml_node<char>* layerScale)
{
    for (auto* attribute = layerScale->first_attribute(); attribute != nullptr; attribute = attribute->next_attribute())
        m_layerScales.emplace(String(attribute->name(), attribute->name_size()),
                              StringUtil::ParseFloat(String(attribute->value(), attribute->value_size())));
    m_strMaskTexture = m_strDefaultTexture;
    Node* element = nextElement(layerScale);
    while (element != nullptr)
    {
        if (std::strcmp(element->name(), "MaskTexture") == 0)
            m_strMaskTexture = firstAttributeValue(element);
        else if (std::strcmp(element->name(), "BatchRoot") == 0)
        {
            // Fewer elements than batches: the batches past the last element keep their defaults.
            std::size_t read = 0;
            for (; read < m_batches.size() && element != nullptr; ++read, element = nextElement(element))
                m_batches[read]->readAttributes(element, m_strMaskTexture);
            if (read > 0)
                continue;
        }
        element = nextElement(element);
    }
}
}
