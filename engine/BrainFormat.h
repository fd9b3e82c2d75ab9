#pragma once

#include <string_view>

// The rules of the brain file, each written once: the reader, the
// conversation, the match index and the checker all take them from here.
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

// Comments that say something of the entry after them. To a reader that
// knows none of them they are comments like any other.
//  "\\! urgent"  its answers are given whatever the mood;
//  "\\! stems"   its short keywords are meant to fire inside longer words;
//  "\\! guarded" no harmless word may reach it (the checker's sweep);
//  "\\! words"   its keyword lines match whole words (WordPattern.h); it
//                stands among the keyword lines, or before the entry;
//  "\\> PHRASE"  a sample phrase that must reach it (the checker).
enum class CommentKind { Plain, Urgent, Stems, Guarded, Words, Sample };
inline constexpr std::string_view kUrgentMark = "\\\\! urgent";
inline constexpr std::string_view kStemsMark = "\\\\! stems";
inline constexpr std::string_view kGuardedMark = "\\\\! guarded";
inline constexpr std::string_view kWordsMark = "\\\\! words";
inline constexpr std::string_view kSampleMark = "\\\\>";
// What a comment line says; a mark counts only at the line's start.
CommentKind KindOfComment(std::string_view comment);
// The phrase of a sample comment: what follows the mark and one blank.
std::string_view SamplePhrase(std::string_view comment);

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
// The Cyrillic "м" looks the same and marks nothing.
inline constexpr char kMoodMarker = 'm';
inline constexpr char kMoodMarkerLookalike = '\xEC';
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
