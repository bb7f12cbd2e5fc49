// The game-folder upload's two costs beside the libraries doing the same work directly, each
// pair timed in every iteration ("ratio": our time over the reference's; target at most 1/0.9):
//   BM_PackGameFolder: zipGameFile over a folder of 1,000 files and 50 MB against listing the
//                      folder and adding each file with libzip's zip_source_file;
//   BM_Upload64MiB:    uploadJob's PUT of a 64 MiB file against the same PUT with libcurl's easy
//                      interface, both to one local server that reads and drops the body.

#include "client/filetransfer/FileTransfer.h"
#include "engine/http/HttpPromise.h"

#include "bench/engine/script/PairedRuns.h"
#include "bench/support/RandomBytes.h"
#include "bench/support/ScratchFolder.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <httplib.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

namespace
{
namespace fs = std::filesystem;

constexpr int kPackedFiles = 1000;
// Must divide evenly by kPackedFiles: each file gets 50,000 bytes, and the last slice ends exactly
// at the end of the buffer.
constexpr std::size_t kPackedBytes = 50u * 1000 * 1000;
constexpr std::size_t kUploadBytes = 64u * 1024 * 1024;

void writeBenchFile(const fs::path& path, const std::uint8_t* data, std::size_t size)
{
    fs::create_directories(path.parent_path());
    // The stream is a temporary, so the file is flushed and closed when this statement ends and
    // can be read right after.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// The reference packer: the same listing, names and files, straight through libzip.
void libzipPack(const fs::path& folder, const std::string& archive)
{
    // Clears the archive of the previous run; on the first run there is none, which is not an
    // error.
    fs::remove(archive);
    int error = 0;
    zip_t* zip = zip_open(archive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
    {
        // Directories get no entry of their own, but the iterator still descends into them.
        if (!entry.is_regular_file())
            continue;
        // The backslash follows the top folder only; the rest keeps the platform's separators, as
        // in Game\dir3/f23.bin.
        const std::string name = "Game\\" + entry.path().lexically_relative(folder).string();
        // Start 0 and length -1 take the whole file. The data is read when the archive is closed,
        // so the files must stay in place until then.
        zip_source_t* source = zip_source_file(zip, entry.path().c_str(), 0, -1);
        zip_file_add(zip, name.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
    }
    // libzip reads, compresses and writes the entries here, so most of the reference's time falls
    // in this call.
    zip_close(zip);
}

void BM_PackGameFolder(benchmark::State& state)
{
    const Bench::ScratchFolder scratch("transfer-bench");
    const fs::path game = scratch / "Game";
    const std::vector<std::uint8_t> bytes = Bench::randomBytes(kPackedBytes);
    const std::size_t each = kPackedBytes / kPackedFiles;
    // File i goes to directory i % 20, which makes 20 directories of 50 files, each file with its
    // own slice of the random bytes.
    for (int i = 0; i < kPackedFiles; ++i)
        writeBenchFile(game / ("dir" + std::to_string(i % 20)) / ("f" + std::to_string(i) + ".bin"),
                       bytes.data() + i * each, each);
    // Both archives lie beside the Game folder, not in it, so neither packer picks up an archive
    // as input.
    const std::string ours = (scratch / "ours.zip").string();
    const std::string reference = (scratch / "libzip.zip").string();
    ScriptBench::timePairedRuns(state, 1, "libzip", [&](bool runOurs) {
        if (!runOurs)
        {
            libzipPack(game, reference);
            return;
        }
        ZEPH::HttpPromise promise;
        benchmark::DoNotOptimize(GameClient::FileTransfer::zipGameFile(game.c_str(), "Game", ours.c_str(), promise));
        // Settling the promise and ticking happen inside the timed callback, so their cost counts
        // towards our side.
        promise.resolve();
        ZEPH::HttpPromise::tickAll();
    });
}
// Wall time is measured because much of the work is file access, where waiting uses no CPU time.
BENCHMARK(BM_PackGameFolder)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(6);

// libcurl takes any count other than the full size as a write error, and without a callback it
// would print the answer to standard output.
std::size_t discardUploadAnswer(char*, std::size_t size, std::size_t count, void*)
{
    return size * count;
}

// The reference upload: what uploadJob sends, with the easy interface.
long easyPut(const std::string& url, const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    CURL* easy = curl_easy_init();
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(easy, CURLOPT_READDATA, file);
    // The size is announced up front, so the file at path must hold exactly kUploadBytes.
    curl_easy_setopt(easy, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(kUploadBytes));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &discardUploadAnswer);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_perform(easy);
    long status = 0;
    // The status has to be read before the handle is cleaned up; it stays 0 if no response
    // arrived.
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(easy);
    std::fclose(file);
    return status;
}

void BM_Upload64MiB(benchmark::State& state)
{
    // Done before the server thread starts, as global initialisation is not thread-safe in every
    // libcurl build.
    curl_global_init(CURL_GLOBAL_DEFAULT);
    const Bench::ScratchFolder scratch("transfer-bench");
    const std::string path = (scratch / "upload.bin").string();
    const std::vector<std::uint8_t> bytes = Bench::randomBytes(kUploadBytes);
    writeBenchFile(path, bytes.data(), bytes.size());

    httplib::Server server;
    server.Put(".*", [](const httplib::Request&, httplib::Response& response, const httplib::ContentReader& reader) {
        // Returning true keeps the body coming, chunk by chunk, so the 64 MiB are drained without
        // being stored.
        reader([](const char*, std::size_t) { return true; });
        response.status = 200;
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    // Listening blocks until the server is stopped, so it needs its own thread.
    std::thread serving([&server] { server.listen_after_bind(); });
    // Waiting here keeps the server's start out of the first timed run.
    while (!server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/upload";

    GameClient::FileTransfer::Job job;
    job.filePath = path.c_str();
    job.url = url.c_str();
    job.gameName = "Game";
    // The job is built once, so this state is shared by all runs, while each run gets a new
    // promise.
    job.uploadState = std::make_shared<std::atomic<std::int32_t>>(0);
    ScriptBench::timePairedRuns(state, 1, "easy", [&](bool runOurs) {
        if (!runOurs)
        {
            benchmark::DoNotOptimize(easyPut(url, path));
            return;
        }
        ZEPH::HttpPromise promise;
        benchmark::DoNotOptimize(GameClient::FileTransfer::uploadJob(job, promise));
        ZEPH::HttpPromise::tickAll();
    });
    // Stopping makes the listening call return; joining first would wait forever, and destroying
    // an unjoined thread ends the process.
    server.stop();
    serving.join();
}
// Part of the transfer runs on the server's thread, which the CPU time of the benchmark thread
// would miss.
BENCHMARK(BM_Upload64MiB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
}
