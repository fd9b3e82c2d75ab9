#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace kvarn {

class LineStore;
class LoadListener;

// The loader's quick road: the lines that hold no byte the reading rules
// treat specially go straight into the store. One pass of 64-byte blocks
// marks the line feeds and the special bytes; a cut stops before the first
// line with one, or with no end read yet, which the rules then take.
//
// Each line's text moves down to the rows' end, without its line end.
// Where the processor can, the text of a whole block moves at once, and a
// line is measured for wrapping from the widths of its bytes, found for
// the whole block at once. Otherwise lines move one by one, as they do
// while the listener wants to be told of each: it may throw there, and
// the lines after the one it was told of must stay as they were read.
class PlainLineCutter {
public:
    static constexpr std::size_t kReadsPast = 128; // bytes past the end a cut may read

    PlainLineCutter(LineStore& store, LoadListener& listener);

    // Cuts the plain lines of data[pos, size), which lie in the store's
    // memory past its rows; `pos` moves past them and `line`, the file line
    // of the last line cut, on with them. A failure throws with them moved
    // past the lines stored, and the rest as they were read.
    void Cut(char* data, std::size_t size, std::size_t& pos, std::size_t& line);

private:
    LineStore& store_;
    LoadListener& listener_;
    bool narrowGlyphs_ = true; // no glyph so wide that the block's widths cannot be summed quickly
    alignas(64) std::array<std::uint8_t, 256> byteWidths_{}; // line ends count 0: they are never measured
};

} // namespace kvarn
