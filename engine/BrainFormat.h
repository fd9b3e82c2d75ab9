#pragma once

#include <string_view>

// The rules of the brain file that more than one reader of it relies on: the
// program's reader and conversation, the match index and the checker.
namespace kvarn {

// Bytes that shape lines. Lines end at LF or CR LF; a lone CR is dropped.
inline constexpr char kLineFeed = '\n';
inline constexpr char kCarriageReturn = '\r';
// 0x1A ends the file at the start of a line, and the rest of its line inside one.
inline constexpr char kEndOfFileMark = 0x1A;

// Lines holding "\\" or "---" are comments and never reach the store.
inline constexpr std::string_view kCommentBackslashes = "\\\\";
inline constexpr std::string_view kCommentHyphens = "---";
bool IsCommentLine(std::string_view line);

// Comments that say something of the entry after them: "\\! urgent" lets its
// answers through whatever the mood; "\\! stems" and "\\! guarded" are for the
// checker (its short keywords are meant; no harmless word may reach it).
inline constexpr std::string_view kUrgentMark = "\\\\! urgent";
inline constexpr std::string_view kStemsMark = "\\\\! stems";
inline constexpr std::string_view kGuardedMark = "\\\\! guarded";
inline bool IsUrgentMark(std::string_view line)
{
    return line.starts_with(kUrgentMark);
}

// An entry is keyword lines, a line that is exactly "*", answer lines and a
// line that is exactly "%".
inline constexpr std::string_view kStarLine = "*";
inline constexpr std::string_view kPercentLine = "%";
inline bool IsStarLine(std::string_view line)
{
    return line == kStarLine;
}
inline bool IsPercentLine(std::string_view line)
{
    return line == kPercentLine;
}

// An answer starting with the Latin "m" takes offence; the "m" is not shown.
inline constexpr char kMoodMarker = 'm';
inline bool IsMarkedAnswer(std::string_view answer)
{
    return !answer.empty() && answer.front() == kMoodMarker;
}
inline std::string_view ShownAnswer(std::string_view answer)
{
    return IsMarkedAnswer(answer) ? answer.substr(1) : answer;
}

// Phrases are upper-cased before matching, so a stored line can occur in one
// only when it is not empty and holds no byte that upper-casing changes.
bool CanOccurInPhrase(std::string_view line);

} // namespace kvarn
