// The signing service's answer to a batch of three keys: whatever it holds, only elements that
// carry the pass-through text sent at their position give a record addresses.
#include "engine/pack/SignedArtUploader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const ZEPH::StringVector keys = {"k0", "k1", "k2"};
    const ZEPH::StringVector passThroughs = {"k0.0", "k1.1", "k2.2"};
    std::map<ZEPH::String, ZEPH::UploadResInfo> records;
    ZEPH::SignedArtUploader::readBatchAnswer(ZEPH::String(reinterpret_cast<const char*>(data), size), keys,
                                             passThroughs, records);
    for (const auto& [key, record] : records)
    {
        if (key != "k0" && key != "k1" && key != "k2")
            std::abort();
    }
    return 0;
}
