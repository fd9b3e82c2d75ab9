#pragma once

#include <string>
#include <string_view>

// The engine works on Windows-1251 bytes; the front ends speak UTF-8.
namespace kvarn {

// Upper-cases every Windows-1251 lower-case letter that has a capital in the
// code page (Latin, Cyrillic, Ё and the other Cyrillic letters); other bytes
// stay and the length never changes.
std::string UpperCase1251(std::string_view text);

// True for a capital that UpperCase1251 makes of some lower-case letter.
bool IsUpperCase1251(unsigned char byte);

// True for a letter of the code page, either case: every one has its pair.
bool IsLetter1251(unsigned char byte);

// True for a letter or a digit: the bytes words are made of.
bool IsWordByte1251(unsigned char byte);

// True when any byte of `text` is a letter that UpperCase1251 would change.
bool HasLowerCase1251(std::string_view text);

// UTF-8 to Windows-1251. A character with no Windows-1251 form, and a byte
// that is not valid UTF-8, becomes "?".
std::string Utf8ToCp1251(std::string_view utf8);

// True when `text` holds two Cyrillic letters in a row written in UTF-8.
bool HoldsUtf8Cyrillic(std::string_view text);

// Windows-1251 to UTF-8. The one unassigned byte (0x98) becomes "?".
std::string Cp1251ToUtf8(std::string_view cp1251);

} // namespace kvarn
