/*
 * Sorts brain-file lines by plain byte searches: the comment tests look for marks in the line, and
 * the phrase test asks the code page's case table.
 */
#include "BrainFormat.h"

#include "CodePage.h"

namespace kvarn {

bool IsCommentLine(std::string_view line)
{
    return line.find(kCommentBackslashes) != std::string_view::npos || line.find(kCommentHyphens) != std::string_view::npos;
}

// No mark is a prefix of another, so the order of these tests does not matter.
CommentKind KindOfComment(std::string_view comment)
{
    if (comment.starts_with(kUrgentMark))
        return CommentKind::Urgent;
    if (comment.starts_with(kStemsMark))
        return CommentKind::Stems;
    if (comment.starts_with(kGuardedMark))
        return CommentKind::Guarded;
    if (comment.starts_with(kWordsMark))
        return CommentKind::Words;
    if (comment.starts_with(kSampleMark))
        return CommentKind::Sample;
    return CommentKind::Plain;
}

std::string_view SamplePhrase(std::string_view comment)
{
    // The comment must start with the sample mark: removing more than the view holds is undefined.
    comment.remove_prefix(kSampleMark.size());
    if (comment.starts_with(' '))
        comment.remove_prefix(1);
    return comment;
}

bool CanOccurInPhrase(std::string_view line)
{
    return !line.empty() && !HasLowerCase1251(line);
}

} // namespace kvarn
