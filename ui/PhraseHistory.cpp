/*
 * Walks the phrases with one index, where the list's size stands for the text still being typed.
 */
#include "PhraseHistory.h"

namespace kvarn {

void PhraseHistory::Add(const QString& phrase)
{
    if (phrases_.empty() || phrases_.back() != phrase)
        phrases_.push_back(phrase);
    recalled_ = phrases_.size();
}

std::optional<QString> PhraseHistory::Older(const QString& typed)
{
    if (recalled_ == 0)
        return std::nullopt;
    // Only a step from the end saves the text; later ones would save a recalled phrase.
    if (recalled_ == phrases_.size())
        typed_ = typed;
    return phrases_[--recalled_];
}

std::optional<QString> PhraseHistory::Newer()
{
    if (recalled_ == phrases_.size())
        return std::nullopt;
    ++recalled_;
    return recalled_ == phrases_.size() ? typed_ : phrases_[recalled_];
}

} // namespace kvarn
