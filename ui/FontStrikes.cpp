#include "FontStrikes.h"

#include <QtEndian>

#include <cstring>
#include <optional>

namespace kvarn {
namespace {

constexpr qsizetype kTableDirectory = 12; // sfnt version, table count, search fields
constexpr qsizetype kTableRecord = 16;    // tag, checksum, offset, length
constexpr qsizetype kStrikesHeader = 8;   // EBLC version, strike count
constexpr qsizetype kStrikeRecord = 48;   // one BitmapSize record
constexpr qsizetype kAscentField = 16;    // hori.ascender, signed byte
constexpr qsizetype kPpemYField = 45;

quint32 Read32(const QByteArray& bytes, qsizetype at)
{
    return qFromBigEndian<quint32>(bytes.constData() + at);
}

// Offset and length of the table `tag`, when it lies inside the file.
std::optional<std::pair<qsizetype, qsizetype>> FindTable(const QByteArray& ttf, const char (&tag)[5])
{
    if (ttf.size() < kTableDirectory)
        return std::nullopt;
    const int tables = qFromBigEndian<quint16>(ttf.constData() + 4);
    for (int i = 0; i < tables; ++i) {
        const qsizetype record = kTableDirectory + i * kTableRecord;
        if (record + kTableRecord > ttf.size())
            return std::nullopt;
        if (std::memcmp(ttf.constData() + record, tag, 4) != 0)
            continue;
        const qsizetype offset = Read32(ttf, record + 8), length = Read32(ttf, record + 12);
        if (offset > ttf.size() || length > ttf.size() - offset)
            return std::nullopt;
        return std::pair(offset, length);
    }
    return std::nullopt;
}

} // namespace

std::vector<FontStrike> SplitBitmapStrikes(const QByteArray& ttf)
{
    const auto table = FindTable(ttf, "EBLC");
    if (!table || table->second < kStrikesHeader)
        return {};
    const auto [eblc, length] = *table;
    const quint32 strikes = Read32(ttf, eblc + 4);
    if (strikes > static_cast<quint32>((length - kStrikesHeader) / kStrikeRecord))
        return {};

    std::vector<FontStrike> parts;
    for (quint32 i = 0; i < strikes; ++i) {
        const qsizetype record = eblc + kStrikesHeader + static_cast<qsizetype>(i) * kStrikeRecord;
        FontStrike part;
        part.pixelSize = static_cast<unsigned char>(ttf[record + kPpemYField]);
        part.ascent = static_cast<signed char>(ttf[record + kAscentField]);
        part.file = ttf;
        // The strike's record becomes the only one; its index offsets count
        // from the table's start and so stay valid.
        std::memmove(part.file.data() + eblc + kStrikesHeader, ttf.constData() + record, kStrikeRecord);
        qToBigEndian<quint32>(1, part.file.data() + eblc + 4);
        parts.push_back(std::move(part));
    }
    return parts;
}

} // namespace kvarn
