#pragma once

#include "engine/memory/String.h"
#include "engine/render/LightBakeManager.h"

#include <cstdint>

namespace QUADRON
{
using BakeRecord = ZEPH::BakeRecord;

// The record key: 64-bit FNV-1a over templateId (8 bytes, lowest first), meshId (4 bytes,
// lowest first) and 4 zero bytes.
constexpr std::uint64_t bakeRecordKey(std::uint64_t templateId, std::uint32_t meshId)
{
    std::uint64_t hash = 14695981039346656037ull;
    const auto mix = [&hash](std::uint64_t byte) {
        hash ^= byte;
        hash *= 1099511628211ull;
    };
    for (int i = 0; i < 8; ++i)
        mix((templateId >> (8 * i)) & 0xFF);
    for (int i = 0; i < 4; ++i)
        mix((meshId >> (8 * i)) & 0xFF);
    for (int i = 0; i < 4; ++i)
        mix(0);
    return hash;
}

// A sub-mesh's id: 32-bit FNV-1a over its name's bytes followed by its texture name's.
inline std::uint32_t bakeMeshId(const ZEPH::String& first, const ZEPH::String& second)
{
    std::uint32_t hash = 2166136261u;
    for (const ZEPH::String* text : {&first, &second})
    {
        for (const char c : *text)
        {
            hash ^= static_cast<unsigned char>(c);
            hash *= 16777619u;
        }
    }
    return hash;
}
}
