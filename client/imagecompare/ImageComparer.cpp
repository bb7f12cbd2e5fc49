#include "client/imagecompare/ImageComparer.h"

#include "engine/image/Image.h"

#include <algorithm>
#include <array>
#include <memory>

namespace QUADRON
{
namespace
{
constexpr std::uint32_t BlockSide = 8;
// (0.03 x 255)^2 and (0.01 x 255)^2.
constexpr double ContrastConstant = 58.5225;
constexpr double LuminanceConstant = 6.5025;

using Block = std::array<double, BlockSide * BlockSide>;

double pixelValue(const ZEPH::Color& colour, std::int32_t mode)
{
    const double r = colour.r, g = colour.g, b = colour.b, a = colour.a;
    if (mode == ImageComparer::LumaMode)
        return (54.213 * r + 182.376 * g + 18.411 * b) * a;
    return (r + g + b) * 255.0 * a;
}

// The values of one block in reading order; returns how many there are.
std::uint32_t readBlock(const ZEPH::Image& image, std::uint32_t left, std::uint32_t top, std::int32_t mode,
                        Block& values)
{
    const std::uint32_t width = std::min(left + BlockSide, image.getWidth()) - left;
    const std::uint32_t bottom = std::min(top + BlockSide, image.getHeight());
    std::array<ZEPH::Color, BlockSide> row;
    std::uint32_t count = 0;
    for (std::uint32_t y = top; y < bottom; ++y)
    {
        image.getColorsAt(left, y, 0, width, row.data());
        for (std::uint32_t x = 0; x < width; ++x)
            values[count++] = pixelValue(row[x], mode);
    }
    return count;
}

double blockSimilarity(const Block& a, const Block& b, std::uint32_t count)
{
    double meanA = 0, meanB = 0;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        meanA += a[i];
        meanB += b[i];
    }
    meanA /= count;
    meanB /= count;
    double varianceA = 0, varianceB = 0, covariance = 0;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const double da = a[i] - meanA, db = b[i] - meanB;
        varianceA += da * da;
        varianceB += db * db;
        covariance += da * db;
    }
    varianceA /= count;
    varianceB /= count;
    covariance /= count;
    return ((2 * covariance + ContrastConstant) / (varianceA + varianceB + ContrastConstant)) *
           ((2 * meanA * meanB + LuminanceConstant) / (meanA * meanA + meanB * meanB + LuminanceConstant));
}
}

double ImageComparer::compareStructural(const ZEPH::String& pathA, const ZEPH::String& pathB, std::int32_t mode)
{
    const std::unique_ptr<ZEPH::Image> imageA(ZEPH::Image::loadFromResource(pathA));
    if (!imageA)
        return 0;
    const std::unique_ptr<ZEPH::Image> imageB(ZEPH::Image::loadFromResource(pathB));
    if (!imageB)
        return 0;
    const std::uint32_t width = imageA->getWidth(), height = imageA->getHeight();
    if (width != imageB->getWidth() || height != imageB->getHeight() || width == 0 || height == 0)
        return 0;

    Block valuesA{}, valuesB{};
    double sum = 0;
    std::uint32_t blocks = 0;
    for (std::uint32_t left = 0; left < width; left += BlockSide)
        for (std::uint32_t top = 0; top < height; top += BlockSide)
        {
            const std::uint32_t count = readBlock(*imageA, left, top, mode, valuesA);
            readBlock(*imageB, left, top, mode, valuesB);
            sum += blockSimilarity(valuesA, valuesB, count);
            ++blocks;
        }
    return std::clamp(sum / blocks, 0.0, 1.0);
}
}
