#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kvarn::bench {

// A deterministic brain of about `lines` lines in Windows-1251: entries of
// upper-case keyword lines and mixed-case answers, with comments, empty lines
// and a few answers long enough to wrap.
std::string GenerateBrain(std::size_t lines, std::uint32_t seed = 1);

// Phrases of 30 to 200 bytes, upper-cased, made of words like the brain's.
std::vector<std::string> GeneratePhrases(std::size_t count, std::uint32_t seed = 2);

} // namespace kvarn::bench
