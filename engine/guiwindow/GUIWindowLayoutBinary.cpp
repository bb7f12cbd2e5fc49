// Binary layout file (".binary"), every number little-endian and unsigned:
//   reserved        u16    read and ignored
//   type id         u16    the root window's type (the window factory's type ids)
//   name            string the root window's name
//   record                 the root window's record
// Window record:
//   property count  u16
//   properties             each: property id u16 (the factory's property ids), value string
//   child count     u16
//   children               each: type id u16, name string, then the child's own record
// A string is a u16 byte length and that many bytes of UTF-8, its text ending at the first zero
// byte. Bytes after the root record are ignored. A file that ends inside any of these fields,
// or nests its windows deeper than the layout depth limit, is refused.
#include "engine/guiwindow/GUIWindow.h"
#include "engine/guiwindow/GUIWindowManager.h"
#include "engine/log/Log.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/stream/DataStream.h"

#include <cstring>
#include <memory>

namespace ZEPH
{
namespace
{
class LayoutBytes
{
public:
    LayoutBytes(const char* data, std::size_t size) : m_next(data), m_left(size) {}

    bool readU16(std::uint16_t& value)
    {
        if (m_left < 2)
            return false;
        const auto* bytes = reinterpret_cast<const unsigned char*>(m_next);
        value = static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
        m_next += 2;
        m_left -= 2;
        return true;
    }

    bool readText(GUIString& text)
    {
        std::uint16_t length = 0;
        if (!readU16(length) || m_left < length)
            return false;
        const void* zero = std::memchr(m_next, 0, length);
        text.assign(m_next, zero != nullptr ? static_cast<std::size_t>(static_cast<const char*>(zero) - m_next) : length);
        m_next += length;
        m_left -= length;
        return true;
    }

private:
    const char* m_next;
    std::size_t m_left;
};

enum class RecordResult
{
    Read,
    CutShort,
    TooDeep,
};

RecordResult readRecord(GUIWindowManager& manager, GUIWindow& window, LayoutBytes& bytes, int depth)
{
    std::uint16_t count = 0;
    if (!bytes.readU16(count))
        return RecordResult::CutShort;
    GUIString text;
    for (std::uint16_t i = 0; i < count; ++i)
    {
        std::uint16_t id = 0;
        if (!bytes.readU16(id) || !bytes.readText(text))
            return RecordResult::CutShort;
        window.SetPropertyById(id, text);
    }
    if (!bytes.readU16(count))
        return RecordResult::CutShort;
    if (count > 0 && depth >= GUIWindowManager::MaxLayoutDepth)
        return RecordResult::TooDeep;
    for (std::uint16_t i = 0; i < count; ++i)
    {
        std::uint16_t typeId = 0;
        if (!bytes.readU16(typeId) || !bytes.readText(text))
            return RecordResult::CutShort;
        GUIWindow* child = manager.CreateGUIWindowById(typeId, text);
        if (child != &window)
        {
            window.AddChild(child, -1);
            window.OnChildAdd();
        }
        const RecordResult result = readRecord(manager, *child, bytes, depth + 1);
        if (result != RecordResult::Read)
            return result;
    }
    return RecordResult::Read;
}
}

GUIWindow* GUIWindowManager::LoadWindowFromBinary(const String& fileName)
{
    const LoadingLayoutScope loading(*this);
    FileResourceManager* files = FileResourceManager::Instance();
    std::unique_ptr<DataStream> stream = files != nullptr ? files->openResource(fileName) : nullptr;
    if (!stream)
        return nullptr;
    const String data = stream->readAllAsString();
    stream.reset();

    LayoutBytes bytes(data.data(), data.size());
    std::uint16_t reserved = 0;
    std::uint16_t typeId = 0;
    GUIString name;
    if (!bytes.readU16(reserved) || !bytes.readU16(typeId) || !bytes.readText(name))
    {
        ZEPH_LOG_ERROR("GUIWindowManager::LoadWindowFromBinary: %s ends inside its header", fileName.c_str());
        return nullptr;
    }
    GUIWindow* window = CreateGUIWindowById(typeId, name);
    window->SetThisWindowDialog();
    const RecordResult result = readRecord(*this, *window, bytes, 1);
    if (result == RecordResult::Read)
        return window;
    if (result == RecordResult::CutShort)
        ZEPH_LOG_ERROR("GUIWindowManager::LoadWindowFromBinary: %s ends inside a window record", fileName.c_str());
    else
        ZEPH_LOG_ERROR("[%s] nests its windows deeper than %d levels", fileName.c_str(), MaxLayoutDepth);
    DestroyGUIWindow(window);
    return nullptr;
}
}
