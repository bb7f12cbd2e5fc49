// Imageset file: JSON in UTF-8, an optional byte-order mark (EF BB BF) first. Members read
// (every other member is ignored; numbers may be integers or reals and are read as float; a
// missing or non-numeric number reads as 0):
//   "meta"   object, required
//     "image"  string, required: the texture file name
//     "size"   object, required: "w", "h" the texture width and height in pixels, both > 0
//   "frames" object, required; one member per image, the member name is the image name:
//     "frame"  object: "x", "y", "w", "h" the rectangle in texture pixels
//     "offset" object, optional: only "y" is read, the image's vertical draw offset
#include "engine/guiimage/GUIImagesetFile.h"

#include "rapidjson/document.h"

#include <cmath>
#include <cstring>

namespace ZEPH
{
namespace
{
using Value = rapidjson::Value;

float numberMember(const Value& object, const char* name)
{
    const auto found = object.FindMember(name);
    if (found == object.MemberEnd() || !found->value.IsNumber())
        return 0.0f;
    return static_cast<float>(found->value.GetDouble());
}

const Value* objectMember(const Value& object, const char* name)
{
    const auto found = object.FindMember(name);
    return found != object.MemberEnd() && found->value.IsObject() ? &found->value : nullptr;
}

bool isPositiveSize(float value) { return std::isfinite(value) && value > 0.0f; }
}

bool readGUIImagesetFile(const char* data, std::size_t size, GUIImagesetFileContent& content)
{
    if (size > 2 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0)
    {
        data += 3;
        size -= 3;
    }
    rapidjson::Document document;
    document.Parse<rapidjson::kParseIterativeFlag>(data, size);
    if (document.HasParseError() || !document.IsObject())
        return false;
    const Value* meta = objectMember(document, "meta");
    const Value* frames = objectMember(document, "frames");
    if (meta == nullptr || frames == nullptr)
        return false;
    const auto image = meta->FindMember("image");
    const Value* sizeObject = objectMember(*meta, "size");
    if (image == meta->MemberEnd() || !image->value.IsString() || sizeObject == nullptr)
        return false;
    const float width = numberMember(*sizeObject, "w");
    const float height = numberMember(*sizeObject, "h");
    if (!isPositiveSize(width) || !isPositiveSize(height))
        return false;

    content.textureName.assign(image->value.GetString(), image->value.GetStringLength());
    content.width = width;
    content.height = height;
    content.frames.clear();
    content.frames.reserve(frames->MemberCount());
    for (const auto& member : frames->GetObject())
    {
        GUIImagesetFileContent::Frame frame;
        frame.name.assign(member.name.GetString(), member.name.GetStringLength());
        if (member.value.IsObject())
        {
            if (const Value* rect = objectMember(member.value, "frame"))
            {
                const float x = numberMember(*rect, "x");
                const float y = numberMember(*rect, "y");
                frame.pixels = Rect(x, y, x + numberMember(*rect, "w"), y + numberMember(*rect, "h"));
            }
            if (const Value* offset = objectMember(member.value, "offset"))
                frame.offsetY = numberMember(*offset, "y");
        }
        content.frames.push_back(std::move(frame));
    }
    return true;
}
}
