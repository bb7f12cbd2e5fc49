// The effect file ".effect" (primitives as in EffectDataReader.cpp; N: the name's byte count):
//   0       uint32    version, 0x10000 to 0x1000A
//   4       text      effect name (becomes the template name)
//   8+N     uint32    box state: 0 empty, anything else the corners below are valid
//   12+N    Vector3   box minimum, in effect space
//   24+N    Vector3   box maximum
//   36+N    uint8     the effect sorts its 2D billboards among themselves; from 0x10006 on
//                     (older files: 1)
//   then    uint32    layer count L, then L layer records:
//                       uint32 layer type code, then the layer's blocks (EffectLayer.cpp)
//   then    uint32    link value count K, then K uint32 (child index, parent index) pairs,
//                     present only when K is even and not 0; an odd K or 0 means no links
// No magic number and no block lengths: a layer code no kind knows makes the file unreadable.
#include "engine/effect/EffectSystem.h"

#include "engine/effect/EffectDataReader.h"
#include "engine/effect/EffectDataWriter.h"
#include "engine/effect/EffectLayer.h"
#include "engine/effect/EffectSystemManager.h"
#include "engine/exception/Exception.h"
#include "engine/log/Log.h"
#include "engine/stream/DataStream.h"

#include <stdexcept>

namespace ZEPH
{
namespace
{
constexpr std::uint32_t kFirstEffectVersion = 0x10000;
constexpr std::uint32_t kLastEffectVersion = 0x1000A;
constexpr std::uint32_t kVersionWithSortFlag = 0x10006;
constexpr std::uint32_t kLinkCountLimit = 1u << 30;

class EffectFileDamaged : public std::runtime_error
{
public:
    EffectFileDamaged() : std::runtime_error("effect file damaged") {}
};
}

void EffectSystem::importData(DataStream& stream)
{
    if (stream.size() < 8)
    {
        ZEPH_LOG_ERROR("Error effect file: %s, length: %u", m_strName.c_str(), static_cast<unsigned>(stream.size()));
        return;
    }
    EffectDataReader reader(stream);
    try
    {
        const std::uint32_t version = reader.readUInt32();
        if (version < kFirstEffectVersion || version > kLastEffectVersion)
        {
            ZEPH_LOG_ERROR("Error effect file: %s, version: %x", m_strName.c_str(), version);
            return;
        }
        m_strTemplateName = reader.readText();
        const bool boxValid = reader.readUInt32() != 0;
        const Vector3 minimum = reader.readVector3();
        const Vector3 maximum = reader.readVector3();
        if (boxValid)
            m_box.setExtents(minimum, maximum);
        else
            m_box.setEmpty();
        m_bSortInEffect = version >= kVersionWithSortFlag ? reader.readBool() : true;

        const std::uint32_t layerCount = reader.readUInt32();
        for (std::uint32_t i = 0; i < layerCount; ++i)
        {
            EffectLayer* layer = EffectSystemManager::createLayer(reader.readUInt32());
            if (layer == nullptr)
                throw EffectFileDamaged();
            addLayer(layer);
            layer->importData(stream, version);
        }

        const std::uint32_t linkCount = reader.readUInt32();
        if (linkCount >= kLinkCountLimit)
            throw EffectFileDamaged();
        if (linkCount == 0 || linkCount % 2 != 0)
            return;
        // The values must fit in what is left before the list is sized.
        const std::uint64_t position = stream.tell();
        const std::uint64_t left = position < stream.size() ? stream.size() - position : 0;
        if (std::uint64_t(linkCount) * 4 > left)
            throw EffectFileDamaged();
        m_links.resize(linkCount);
        for (std::uint32_t& link : m_links)
            link = reader.readUInt32();
    }
    catch (const std::exception&)
    {
        abandonImport();
    }
    catch (const Exception&)
    {
        abandonImport();
    }
}

void EffectSystem::abandonImport()
{
    unprepare();
    destroyLayers();
    m_links.clear();
    ZEPH_LOG_ERROR("Error effect file: %s, cannot importData because the effect resource is have been damaged.",
                   m_strName.c_str());
}

void EffectSystem::exportData(DataStream& stream, std::uint32_t version) const
{
    EffectDataWriter writer(stream);
    writer.writeUInt32(version);
    writer.writeText(m_strTemplateName);
    writer.writeUInt32(m_box.isValid ? 1 : 0);
    writer.writeVector3(m_box.vMin);
    writer.writeVector3(m_box.vMax);
    if (version >= kVersionWithSortFlag)
        writer.writeBool(m_bSortInEffect);
    writer.writeUInt32(static_cast<std::uint32_t>(m_layers.size()));
    for (const EffectLayer* layer : m_layers)
    {
        writer.writeUInt32(static_cast<std::uint32_t>(layer->getType()));
        layer->exportData(stream, version);
    }
    writer.writeUInt32(static_cast<std::uint32_t>(m_links.size()));
    if (!m_links.empty() && m_links.size() % 2 == 0)
    {
        for (std::uint32_t link : m_links)
            writer.writeUInt32(link);
    }
}
}
