#pragma once

#include <span>
#include <string>

// The character's own repertoire, in Windows-1251.
namespace kvarn {

std::span<const std::string> Greetings();       // 10, drawn once at start-up
std::span<const std::string> DontKnowPhrases(); // 10, for a phrase that matches nothing
std::span<const std::string> OffendedPhrases(); // 8, while offended
std::span<const std::string> ForgivePhrases();  // 5, ends the offence

} // namespace kvarn
