/*
 * Times two base64 encoders over one shared random buffer. Each iteration builds a fresh result
 * string and drops it, so allocation and release are measured along with the encoding.
 */
#include "engine/util/Base64.h"

#include "bench/support/RandomBytes.h"
#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <string>
#include <vector>

// Encoding 1 MiB into a string, against OpenSSL's block encoder writing into a string of the same
// size (so both pay the same allocation).
namespace
{
const std::vector<std::uint8_t>& input()
{
    // Built on the first call, which both benchmarks make before their timed loop.
    static const std::vector<std::uint8_t> bytes = Bench::randomBytes(1 << 20);
    return bytes;
}

void encodeOurs(benchmark::State& state)
{
    const std::vector<std::uint8_t>& bytes = input();
    for (auto _ : state)
    {
        std::string text = ZEPH::base64Encode(bytes.data(), bytes.size());
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void encodeOpenSsl(benchmark::State& state)
{
    const std::vector<std::uint8_t>& bytes = input();
    for (auto _ : state)
    {
        // Four characters for every three bytes, rounded up: 1048576 bytes give 1048578 / 3 * 4 =
        // 1398104 characters. The encoder also writes a closing zero, which lands on the string's
        // own terminator.
        std::string text((bytes.size() + 2) / 3 * 4, '\0');
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), bytes.data(), static_cast<int>(bytes.size()));
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

BENCHMARK(encodeOpenSsl)->Name("Encode1MiB/reference");
BENCHMARK(encodeOurs)->Name("Encode1MiB/ours");
}

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter("base64Encode / EVP_EncodeBlock time", "ours", "reference");
    return Bench::runBenchmarks(argc, argv, reporter);
}
