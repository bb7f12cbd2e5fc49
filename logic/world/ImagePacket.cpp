/*
 * Assigns each image a place in an atlas by filling horizontal strips from left to right and
 * reusing the space below shorter images. ImagePacket looks a name up first and asks place for
 * room only when it is new; place picks a strip, tryShelf finds the spot and record stores the
 * region and grows the atlas extent. Nothing here copies pixels.
 */
#include "logic/world/ImagePacket.h"

#include "engine/image/Image.h"

#include <algorithm>
#include <memory>

namespace QUADRON
{
bool RegionPacket::tryShelf(Shelf& shelf, std::int32_t w, std::int32_t h, std::int32_t& x, std::int32_t& y)
{
    if (shelf.bottom <= 0)
    {
        shelf.bottom = shelf.top + h;
        if (shelf.bottom > MaxSize)
            return false;
    }
    else if (shelf.bottom - shelf.top < h)
        return false;
    // The first rectangle that is large enough is taken whole; what the image leaves of it is not
    // offered again.
    const auto free = std::find_if(shelf.freeRects.begin(), shelf.freeRects.end(),
                                   [&](const Rect& rect) { return rect.width >= w && rect.height >= h; });
    if (free != shelf.freeRects.end())
    {
        x = free->x;
        y = free->y;
        shelf.freeRects.erase(free);
        return true;
    }
    if (shelf.xCursor + w > MaxSize)
        return false;
    x = shelf.xCursor;
    y = shelf.top;
    shelf.xCursor += w;
    // In a strip 100 high, an image 50 wide and 60 high leaves a free rectangle of 50 by 40 under
    // it.
    const std::int32_t gap = shelf.bottom - shelf.top - h;
    if (gap > 0)
        shelf.freeRects.push_back({x, shelf.top + h, w, gap});
    return true;
}

void RegionPacket::record(const Shelf& shelf, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h)
{
    regions.push_back({x, y, w, h});
    width = std::max(width, shelf.xCursor);
    height = std::max(height, shelf.bottom);
}

bool RegionPacket::place(std::int32_t w, std::int32_t h, std::int32_t& x, std::int32_t& y)
{
    // A strip at least twice the image's height is left for taller images first.
    for (Shelf& shelf : shelves)
    {
        // An image 20 high skips strips of 40 or more here. A strip still open has bottom -1 and
        // is not skipped.
        if (shelf.bottom >= 0 && shelf.bottom - shelf.top >= 2 * h)
            continue;
        if (tryShelf(shelf, w, h, x, y))
        {
            record(shelf, x, y, w, h);
            return true;
        }
    }
    // The new strip starts where the last one ends, so strips never overlap.
    shelves.push_back({shelves.empty() ? 0 : shelves.back().bottom, -1, 0, {}});
    if (tryShelf(shelves.back(), w, h, x, y))
    {
        record(shelves.back(), x, y, w, h);
        return true;
    }
    // The failed strip must go before the retry, which now also accepts the tall strips skipped at
    // first.
    shelves.pop_back();
    for (Shelf& shelf : shelves)
    {
        if (tryShelf(shelf, w, h, x, y))
        {
            record(shelf, x, y, w, h);
            return true;
        }
    }
    return false;
}

bool RegionPacket::getRegion(std::size_t index, float (&rect)[4]) const
{
    const Rect region = index < regions.size() ? regions[index] : Rect();
    rect[0] = static_cast<float>(region.x);
    rect[1] = static_cast<float>(region.y);
    rect[2] = static_cast<float>(region.width);
    rect[3] = static_cast<float>(region.height);
    return index < regions.size();
}

bool ImagePacket::addImage(const ZEPH::String& name, std::int32_t& index, std::int32_t width, std::int32_t height)
{
    const auto known = std::find(imageNames.begin(), imageNames.end(), name);
    if (known != imageNames.end())
    {
        index = static_cast<std::int32_t>(known - imageNames.begin());
        return true;
    }
    // One negative side is enough to replace both with the file's size.
    if (width < 0 || height < 0)
    {
        const std::unique_ptr<ZEPH::Image> image(ZEPH::Image::loadFromResource(name));
        if (!image)
        {
            index = -1;
            return false;
        }
        width = static_cast<std::int32_t>(image->getWidth());
        height = static_cast<std::int32_t>(image->getHeight());
    }
    std::int32_t x = 0;
    std::int32_t y = 0;
    if (!place(width, height, x, y))
        return false;
    // Added only after place has recorded a region, which keeps both lists at equal length and the
    // index valid for both.
    imageNames.push_back(name);
    index = static_cast<std::int32_t>(imageNames.size()) - 1;
    return true;
}
}
