#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace kvarn {

// memmove, with the short moves of most appended lines done inline: every
// byte is loaded before any is stored, so the ranges may overlap.
inline void MoveBytes(char* to, const char* from, std::size_t n)
{
    struct Bytes16 {
        char b[16];
    };
    struct Bytes32 {
        char b[32];
    };
    const auto move = [to, from, n]<typename Piece>(Piece) {
        Piece head;
        Piece tail;
        std::memcpy(&head, from, sizeof(Piece));
        std::memcpy(&tail, from + n - sizeof(Piece), sizeof(Piece));
        std::memcpy(to, &head, sizeof(Piece));
        std::memcpy(to + n - sizeof(Piece), &tail, sizeof(Piece));
    };
    if (n > 64) {
        std::memmove(to, from, n);
    } else if (n >= 32) {
        move(Bytes32{});
    } else if (n >= 16) {
        move(Bytes16{});
    } else if (n >= 8) {
        move(std::uint64_t{});
    } else if (n >= 4) {
        move(std::uint32_t{});
    } else if (n > 0) {
        const char first = from[0];
        const char middle = from[n / 2];
        const char last = from[n - 1];
        to[0] = first;
        to[n / 2] = middle;
        to[n - 1] = last;
    }
}

// MoveBytes for a move down, where the bytes between the end of the moved
// ones and `from` are free to overwrite: a line moving down past the line
// ends and comments dropped before it. Once it moves by a piece or more, a
// line no longer than a piece moves as one whole piece, with no test of its
// length; the surplus lands on those free bytes.
inline constexpr std::size_t kMovePiece = 64;
inline void MoveDown(char* to, const char* from, std::size_t n)
{
    struct Piece {
        char bytes[kMovePiece];
    };
    if (static_cast<std::size_t>(from - to) >= kMovePiece && n <= kMovePiece)
        std::memcpy(to, from, sizeof(Piece));
    else
        MoveBytes(to, from, n);
}

} // namespace kvarn
