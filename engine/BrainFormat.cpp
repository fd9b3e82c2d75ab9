#include "BrainFormat.h"

#include "CodePage.h"

namespace kvarn {

bool IsCommentLine(std::string_view line)
{
    return line.find(kCommentBackslashes) != std::string_view::npos || line.find(kCommentHyphens) != std::string_view::npos;
}

bool CanOccurInPhrase(std::string_view line)
{
    return !line.empty() && !HasLowerCase1251(line);
}

} // namespace kvarn
