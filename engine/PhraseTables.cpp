/*
 * Keeps the character's fixed replies as UTF-8 literals and hands them out as Windows-1251
 * strings. A public function passes its table to Converted, which builds that table's strings and
 * returns a span over them. The tables share no state, so using one converts none of the others.
 */
#include "PhraseTables.h"

#include "CodePage.h"

#include <array>
#include <string_view>

namespace kvarn {
namespace {

// The stated size must follow the list: one literal too many fails to compile, but one too few
// compiles and leaves an empty view at the end.
constexpr std::array<std::string_view, 10> kGreetings = {
    "Привет, как жизнь !?",
    "Ну, как поживаешь ?",
    "Давно не виделись .",
    "Привет !",
    "Здрасте, давно не виделись .",
    "Здрасте-здрасте .",
    "Привет . Давай поговорим .",
    "Hai!",
    "Привет, хороший день!",
    "Привет, как настроение!",
};

constexpr std::array<std::string_view, 10> kDontKnowPhrases = {
    "Не понял, давай больше не говорить об этом .",
    "Не знаю ничего об этой теме, давай больше не говорить об этом .",
    "Давай больше не говорить об этом .",
    "Ладно, проехали .",
    "Проехали, больше ничего не буду говорить .",
    "Надоело, больше ничего не буду говорить .",
    "Не будем больше про это .",
    "Проехали, не будем больше про это",
    "Лано, проехали, не хочу больше говорить .",
    "Язык мой уже заплетается говорить ...",
};

constexpr std::array<std::string_view, 8> kOffendedPhrases = {
    "Не хочу с тобой говорить, матерщик!!!",
    "Отвали, я обиделся!",
    "Завали, уродец!",
    "И говорить с тобой не хочу",
    "Я обиделся!!!",
    "Я обижен!!!",
    "Отстань!",
    "Отвали!",
};

constexpr std::array<std::string_view, 5> kForgivePhrases = {
    "Ладно, прощаю, ну чтобы больше это не повторялось!",
    "Прощаю уж так и быть тебя!",
    "Прощаю тебя матерщика.",
    "Ладно, давай помиримся.",
    "Ну ладно - мир во всем мире!",
};

// Kept as UTF-8 in the source for readability, converted once on first use
// (one static per table: the table itself is the template argument).
template <const auto& Utf8>
std::span<const std::string> Converted()
{
    // Initialising a local static is thread-safe; if a conversion throws, it stays uninitialised
    // and the next call tries again.
    static const auto converted = [] {
        std::array<std::string, Utf8.size()> out;
        // Order is kept, and the length comes from the table: kForgivePhrases gives 5 strings,
        // indexes 0 to 4.
        for (std::size_t i = 0; i < Utf8.size(); ++i)
            out[i] = Utf8ToCp1251(Utf8[i]);
        return out;
    }();
    // The span owns nothing; it stays valid after the return because the array is static.
    return converted;
}

} // namespace

std::span<const std::string> Greetings() { return Converted<kGreetings>(); }
std::span<const std::string> DontKnowPhrases() { return Converted<kDontKnowPhrases>(); }
std::span<const std::string> OffendedPhrases() { return Converted<kOffendedPhrases>(); }
std::span<const std::string> ForgivePhrases() { return Converted<kForgivePhrases>(); }

} // namespace kvarn
