#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Sound files written byte by byte, for the tests of what reads them.
namespace kvarn::test {

inline void Put16(std::string& out, std::uint16_t v)
{
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}

inline void Put32(std::string& out, std::uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// A 16-bit PCM WAV. `samples` are interleaved; the data chunk claims
// `claimedBytes` (its real size when negative); no data chunk at all when
// `withData` is false.
inline std::string Wav(const std::vector<std::int16_t>& samples, int channels = 1, int rate = 8000,
    long claimedBytes = -1, bool withData = true)
{
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::string fmt;
    Put16(fmt, 1);
    Put16(fmt, channels);
    Put32(fmt, rate);
    Put32(fmt, rate * channels * 2);
    Put16(fmt, channels * 2);
    Put16(fmt, 16);

    std::string body = "WAVEfmt ";
    Put32(body, fmt.size());
    body += fmt;
    if (withData) {
        body += "data";
        Put32(body, claimedBytes < 0 ? dataBytes : static_cast<std::uint32_t>(claimedBytes));
        for (std::int16_t s : samples)
            Put16(body, static_cast<std::uint16_t>(s));
    }
    std::string file = "RIFF";
    Put32(file, body.size());
    return file + body;
}

// Samples that differ from each other and from silence.
inline std::vector<std::int16_t> Ramp(std::size_t count)
{
    std::vector<std::int16_t> samples(count);
    for (std::size_t i = 0; i < count; ++i)
        samples[i] = static_cast<std::int16_t>(i * 7 - 300);
    return samples;
}

} // namespace kvarn::test
