// The bytes of an imageset file as the set's prepare reads them. Whatever is read defines
// "FullImage" over the whole texture, and every image's uv is its pixel rectangle over the
// texture size; unreadable bytes define nothing. Read a second time (a set loaded again), the
// bytes keep every image object and define no other.
#include "engine/guiimage/GUIImage.h"
#include "engine/guiimage/GUIImageset.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>

namespace
{
bool sameOrBothNaN(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ZEPH::GUIImageset set("fuzz.json", false);
    set.readFileData(reinterpret_cast<const char*>(data), size);
    if (set.GetImages().empty())
    {
        if (!set.GetTextureName().empty())
            __builtin_trap();
        return 0;
    }
    const ZEPH::GUIImage* full = set.GetImage("FullImage");
    if (full == nullptr || full->GetArea() != ZEPH::Rect(0, 0, set.GetTextureWidth(), set.GetTextureHeight()))
        __builtin_trap();
    for (const auto& [name, image] : set.GetImages())
    {
        const ZEPH::Rect& area = image->GetArea();
        const ZEPH::Rect& uv = image->GetUV();
        if (image->GetImageset() != &set || !sameOrBothNaN(uv.left, area.left * set.GetInvTextureWidth()) ||
            !sameOrBothNaN(uv.bottom, area.bottom * set.GetInvTextureHeight()))
            __builtin_trap();
    }
    std::map<ZEPH::GUIString, const ZEPH::GUIImage*, ZEPH::GUIString::FastLessCompare> first(set.GetImages().begin(),
                                                                                           set.GetImages().end());
    set.readFileData(reinterpret_cast<const char*>(data), size);
    if (set.GetImages().size() != first.size())
        __builtin_trap();
    for (const auto& [name, image] : set.GetImages())
    {
        const auto found = first.find(name);
        if (found == first.end() || found->second != image)
            __builtin_trap();
    }
    return 0;
}
