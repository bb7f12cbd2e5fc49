#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

typedef struct sf_private_tag SNDFILE;

namespace Platform
{
// The encoded bytes of one sound (WAV, Ogg, FLAC, Opus, MP3: what libsndfile reads) and what
// opening them told: rate, channel count and length in frames. Shared by every channel that
// plays the sound, each through a decoder of its own.
struct AudioSoundData
{
    std::vector<std::uint8_t> bytes;
    int sampleRate = 0;
    int channels = 0;
    std::int64_t frames = 0;
    // Where the frames start in bytes when they are stored as this machine's 32-bit floats, one
    // after another (an uncompressed float WAV): a decoder of as many channels hands them out in
    // place. -1 otherwise.
    std::int64_t floatFramesOffset = -1;

    // Null when libsndfile does not take the bytes, or they hold no frame at a usable rate.
    static std::shared_ptr<const AudioSoundData> decodeHeader(const void* data, std::size_t size);
};

// One read cursor over a sound's bytes, giving float frames mixed down to the channel count
// asked for (1: the mean of all channels; 2: the first two, a mono sound on both).
class AudioDecoder
{
public:
    AudioDecoder(std::shared_ptr<const AudioSoundData> data, int outputChannels);
    ~AudioDecoder();
    AudioDecoder(const AudioDecoder&) = delete;
    AudioDecoder& operator=(const AudioDecoder&) = delete;

    bool isOpen() const { return m_pFile != nullptr; }
    int outputChannels() const { return m_nOutputChannels; }
    std::int64_t position() const { return m_nPosition; }

    // Up to frameCount frames (frameCount × outputChannels floats), pointing frames at them: at
    // the sound's own bytes when they are stored as the frames asked for (no copy), else at
    // scratch, which they are decoded into. 0 at the end or on a decoding error.
    std::int64_t take(std::int64_t frameCount, std::vector<float>& scratch, const void*& frames);
    // False when the decoder cannot seek there; the cursor then stays where it was.
    bool seek(std::int64_t frame);

    // Bytes read so far by libsndfile's virtual reader: what the cursor is at in the file.
    struct MemoryReader
    {
        const AudioSoundData* data = nullptr;
        std::int64_t offset = 0;
    };

private:
    // Up to frameCount frames decoded into out.
    std::int64_t read(float* out, std::int64_t frameCount);
    bool readsInPlace() const { return m_pData->floatFramesOffset >= 0 && m_pData->channels == m_nOutputChannels; }

    std::shared_ptr<const AudioSoundData> m_pData;
    MemoryReader m_reader;
    SNDFILE* m_pFile = nullptr;
    int m_nOutputChannels;
    std::int64_t m_nPosition = 0;
    std::vector<float> m_scratch;
};
}
