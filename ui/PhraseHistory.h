#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace kvarn {

// The phrases typed in this run, recalled with Up and Down as a shell does.
// Kept in memory only: the program writes nothing.
class PhraseHistory {
public:
    // A phrase sent with Enter; browsing starts afresh after it. A repeat of
    // the last phrase is kept once.
    void Add(const QString& phrase);

    // The phrase before the one recalled, or before all of them when none is;
    // `typed`, what the strip holds when browsing starts, comes back after the
    // newest. Nothing when there is no older phrase.
    std::optional<QString> Older(const QString& typed);

    // The phrase after the one recalled, then the typed text; nothing when no
    // phrase is recalled.
    std::optional<QString> Newer();

private:
    std::vector<QString> phrases_;
    std::size_t recalled_ = 0; // phrases_.size() while none is recalled
    QString typed_;
};

} // namespace kvarn
