/*
 * Decodes sound files held in memory with libsndfile. decodeHeader copies the bytes, checks the
 * header and yields a sound that several decoders can share; each decoder opens its own libsndfile
 * handle over those bytes and keeps its own position. libsndfile reaches the bytes through the
 * callbacks below, whose user pointer is a MemoryReader. Frames already stored as the floats a
 * decode would give are handed out in place; others are decoded and fitted to one or two output
 * channels.
 */
#include "platform/audio/AudioDecoder.h"

#include <sndfile.h>

#include <algorithm>
#include <bit>
#include <cstring>

namespace Platform
{
namespace
{
sf_count_t audioMemoryLength(void* user)
{
    return static_cast<sf_count_t>(static_cast<AudioDecoder::MemoryReader*>(user)->data->bytes.size());
}

// Returns the new offset, or -1 with the cursor unmoved when the target is outside the data. With
// 100 bytes, SEEK_END and -10 lead to 90; 100 itself is allowed and means the end.
sf_count_t audioMemorySeek(sf_count_t offset, int whence, void* user)
{
    auto* reader = static_cast<AudioDecoder::MemoryReader*>(user);
    const sf_count_t size = static_cast<sf_count_t>(reader->data->bytes.size());
    sf_count_t target = offset;
    if (whence == SEEK_CUR)
        target = reader->offset + offset;
    else if (whence == SEEK_END)
        target = size + offset;
    if (target < 0 || target > size)
        return -1;
    reader->offset = target;
    return target;
}

// Reads short at the end: with 100 bytes and the cursor at 90, a request for 20 copies 10 and
// returns 10, and the next one returns 0.
sf_count_t audioMemoryRead(void* out, sf_count_t count, void* user)
{
    auto* reader = static_cast<AudioDecoder::MemoryReader*>(user);
    const sf_count_t size = static_cast<sf_count_t>(reader->data->bytes.size());
    const sf_count_t available = std::max<sf_count_t>(0, size - reader->offset);
    const sf_count_t taken = std::min(std::max<sf_count_t>(count, 0), available);
    if (taken > 0)
        std::memcpy(out, reader->data->bytes.data() + reader->offset, static_cast<std::size_t>(taken));
    reader->offset += taken;
    return taken;
}

// Fills the write slot of the callback table; files are opened for reading only, so it accepts no
// bytes.
sf_count_t audioMemoryWrite(const void*, sf_count_t, void*)
{
    return 0;
}

sf_count_t audioMemoryTell(void* user)
{
    return static_cast<AudioDecoder::MemoryReader*>(user)->offset;
}

// Filled by position, so the order must stay length, seek, read, write, tell.
SF_VIRTUAL_IO audioMemoryIo = {&audioMemoryLength, &audioMemorySeek, &audioMemoryRead, &audioMemoryWrite,
                               &audioMemoryTell};

// Above this the rate is no sound file's; OpenAL's resampler would refuse it anyway.
constexpr int MaxAudioSampleRate = 768000;
// Limits the samples per frame, and with them the buffer that read sizes from a channel count
// found in a file.
constexpr int MaxAudioChannels = 64;
// Frames compared between libsndfile's decode and the bytes in place before trusting them.
constexpr sf_count_t InPlaceCheckFrames = 256;

// True for 32-bit float WAV data on a little-endian host. WAV is little-endian unless marked
// otherwise, so only an explicit big-endian mark rules it out.
bool storesHostFloats(const SF_INFO& info)
{
    const int major = info.format & SF_FORMAT_TYPEMASK;
    return std::endian::native == std::endian::little && (info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_FLOAT &&
           (major == SF_FORMAT_WAV || major == SF_FORMAT_WAVEX) && (info.format & SF_FORMAT_ENDMASK) != SF_ENDIAN_BIG;
}

// Where libsndfile stood after reading the header, if the frames from there are the bytes it
// decodes them to and all of them fit in the file; -1 otherwise.
std::int64_t findFloatFrames(SNDFILE* file, const SF_INFO& info, const AudioDecoder::MemoryReader& reader)
{
    // Taken before anything is decoded, because the reads below move this same reader's cursor.
    const std::int64_t offset = reader.offset;
    // Stereo gives 2 * 4 = 8 bytes. The check below divides the remaining bytes by this instead of
    // multiplying the frame count, which could overflow; channel counts of 0 or less are ruled out
    // before the division.
    const std::int64_t frameBytes = static_cast<std::int64_t>(info.channels) * static_cast<std::int64_t>(sizeof(float));
    const auto size = static_cast<std::int64_t>(reader.data->bytes.size());
    // A sound of no frames has none to compare (and no buffer to compare them in).
    if (!storesHostFloats(info) || info.channels <= 0 || info.frames <= 0 || offset <= 0 || offset > size ||
        info.frames > (size - offset) / frameBytes)
        return -1;
    const sf_count_t checked = std::min(info.frames, InPlaceCheckFrames);
    std::vector<float> decoded(static_cast<std::size_t>(checked * info.channels));
    // Compares bit patterns, so equal NaNs match, which a float comparison would deny.
    if (sf_readf_float(file, decoded.data(), checked) != checked ||
        std::memcmp(decoded.data(), reader.data->bytes.data() + offset, decoded.size() * sizeof(float)) != 0)
        return -1;
    return offset;
}
}

// Returns null for empty input, a file libsndfile cannot open, or a rate, channel count or frame
// count out of range. The bytes are copied, so the caller may free its own afterwards.
std::shared_ptr<const AudioSoundData> AudioSoundData::decodeHeader(const void* data, std::size_t size)
{
    if (data == nullptr || size == 0)
        return nullptr;
    auto sound = std::make_shared<AudioSoundData>();
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    sound->bytes.assign(bytes, bytes + size);
    AudioDecoder::MemoryReader reader{sound.get(), 0};
    SF_INFO info{};
    SNDFILE* file = sf_open_virtual(&audioMemoryIo, SFM_READ, &info, &reader);
    if (file == nullptr)
        return nullptr;
    // Needs the open file, so it comes before the close. It also runs ahead of the limits below
    // and therefore checks channels and frames itself.
    const std::int64_t floatFramesOffset = findFloatFrames(file, info, reader);
    sf_close(file);
    if (info.samplerate <= 0 || info.samplerate > MaxAudioSampleRate || info.channels <= 0 ||
        info.channels > MaxAudioChannels || info.frames <= 0)
        return nullptr;
    sound->sampleRate = info.samplerate;
    sound->channels = info.channels;
    sound->frames = info.frames;
    sound->floatFramesOffset = floatFramesOffset;
    return sound;
}

// Any output channel count other than 1 becomes 2. The data must not be null, since the callbacks
// read through it during the open.
AudioDecoder::AudioDecoder(std::shared_ptr<const AudioSoundData> data, int outputChannels)
    : m_pData(std::move(data)), m_nOutputChannels(outputChannels == 1 ? 1 : 2)
{
    // libsndfile holds on to this reader's address while the file is open, so the reader is a
    // member and not a local.
    m_reader.data = m_pData.get();
    SF_INFO info{};
    m_pFile = sf_open_virtual(&audioMemoryIo, SFM_READ, &info, &m_reader);
    // A decoder that reports another shape than the header did is not trusted.
    if (m_pFile != nullptr && (info.channels != m_pData->channels || info.samplerate != m_pData->sampleRate))
    {
        sf_close(m_pFile);
        m_pFile = nullptr;
    }
}

AudioDecoder::~AudioDecoder()
{
    if (m_pFile != nullptr)
        sf_close(m_pFile);
}

// Returns the frames delivered, 0 at the end or when the file did not open. out must have room for
// frameCount frames of the output channel count.
std::int64_t AudioDecoder::read(float* out, std::int64_t frameCount)
{
    if (m_pFile == nullptr || frameCount <= 0)
        return 0;
    const int channels = m_pData->channels;
    float* target = out;
    if (channels != m_nOutputChannels)
    {
        // Decoding goes straight to out when the channel counts agree; otherwise 480 frames of 6
        // channels need 2880 floats here first.
        m_scratch.resize(static_cast<std::size_t>(frameCount * channels));
        target = m_scratch.data();
    }
    const sf_count_t got = sf_readf_float(m_pFile, target, frameCount);
    if (got <= 0)
        return 0;
    if (channels != m_nOutputChannels)
    {
        for (sf_count_t frame = 0; frame < got; ++frame)
        {
            const float* in = target + frame * channels;
            if (m_nOutputChannels == 1)
            {
                float sum = 0.0f;
                for (int channel = 0; channel < channels; ++channel)
                    sum += in[channel];
                // The mean of the channels, so 0.2 and 0.6 give 0.4 and the mix never exceeds its
                // loudest input.
                out[frame] = sum / static_cast<float>(channels);
            }
            else
            {
                // Stereo output keeps the first two channels and drops further ones; a mono source
                // goes to both sides.
                out[frame * 2] = in[0];
                out[frame * 2 + 1] = channels > 1 ? in[1] : in[0];
            }
        }
    }
    m_nPosition += got;
    return got;
}

// Points frames at the next frames and returns their number. In place they lie in the shared bytes
// and last as long as the sound; otherwise they lie in scratch and last until it is changed. Go by
// the returned number, since scratch is sized for the full request.
std::int64_t AudioDecoder::take(std::int64_t frameCount, std::vector<float>& scratch, const void*& frames)
{
    if (m_pFile == nullptr || frameCount <= 0)
        return 0;
    if (readsInPlace())
    {
        const std::int64_t got = std::min(frameCount, m_pData->frames - m_nPosition);
        if (got <= 0)
            return 0;
        // With frames starting at byte 44, position 100 in stereo is 44 + 100 * 2 * 4 = 844. The
        // step uses the output channel count, so it relies on the stored count being the same.
        frames = m_pData->bytes.data() + m_pData->floatFramesOffset +
                 m_nPosition * m_nOutputChannels * static_cast<std::int64_t>(sizeof(float));
        m_nPosition += got;
        return got;
    }
    scratch.resize(static_cast<std::size_t>(frameCount * m_nOutputChannels));
    frames = scratch.data();
    return read(scratch.data(), frameCount);
}

// Moves to an absolute frame; on failure the position stays as it was.
bool AudioDecoder::seek(std::int64_t frame)
{
    if (m_pFile == nullptr)
        return false;
    // Frames in place need no decoder cursor: libsndfile's stays where it was.
    if (readsInPlace())
    {
        // The frame count itself is a valid target: it is the end, where take returns 0.
        if (frame < 0 || frame > m_pData->frames)
            return false;
        m_nPosition = frame;
        return true;
    }
    const sf_count_t at = sf_seek(m_pFile, frame, SEEK_SET);
    if (at < 0)
        return false;
    m_nPosition = at;
    return true;
}
}
