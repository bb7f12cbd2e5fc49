/*
 * Runs each input through the shared codec check as JPEG.
 */
#include "fuzz/engine/image/ImageFuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzzImageThroughCodec(data, size, ZEPH::IF_JPG);
}
