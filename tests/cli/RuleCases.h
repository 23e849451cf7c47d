#pragma once
// Small files of every kind that line ends come in, the rules of eolvert-cli, and what each rule
// makes of each file: shared by the tests of the runs that convert and of those that only look.

#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

struct Fixture {
    const char* name;
    std::string content;
};

using namespace std::string_literals;

// clang-format off
inline const Fixture fixtures[] = {
    {"mixed", "a\r\nb\nc\r\n"},
    {"CR LF", "a\r\nb\r\n"},
    {"LF", "a\nb\n"},
    {"CR only", "a\rb\r"},
    {"empty", ""},
    {"no final newline", "a\nb"},
    {"UTF-16LE, mixed", "\xFF\xFE" "a\0\r\0\n\0b\0\n\0"s},
    {"UTF-16BE, LF", "\xFE\xFF" "\0a\0\n\0b\0\n"s},
    {"binary", "\x89PNG\r\n\x1A\n\0\0\0\r"s},
    {"UTF-8 with its mark, LF", "\xEF\xBB\xBF" "a\nb\n"},
    {"UTF-16 of odd length", "\xFF\xFE" "a\0\n\0b"s},
};
// clang-format on

struct Rule {
    const char* name;
    std::vector<std::string> options;
};

inline const Rule rules[] = {
    {"-w", {"-w"}},
    {"-u", {"-u"}},
    {"-w --normalize", {"-w", "--normalize"}},
    {"-u --normalize", {"-u", "--normalize"}},
    {"-u -f", {"-u", "-f"}},
};

struct Expected {
    std::string content;
    bool modified;
};

// What each rule makes of each fixture, in the order of `fixtures` and `rules`.
inline const Expected expected[std::size(fixtures)][std::size(rules)] = {
    // mixed: -w leaves a file with a CR alone; line by line only the LF alone changes.
    {{"a\r\nb\nc\r\n", false},
     {"a\nb\nc\n", true},
     {"a\r\nb\r\nc\r\n", true},
     {"a\nb\nc\n", true},
     {"a\nb\nc\n", true}},
    {{"a\r\nb\r\n", false},
     {"a\nb\n", true},
     {"a\r\nb\r\n", false},
     {"a\nb\n", true},
     {"a\nb\n", true}},
    {{"a\r\nb\r\n", true},
     {"a\nb\n", false},
     {"a\r\nb\r\n", true},
     {"a\nb\n", false},
     {"a\nb\n", false}},
    // CR only: -u removes every CR; line by line a lone CR stays.
    {{"a\rb\r", false}, {"ab", true}, {"a\rb\r", false}, {"a\rb\r", false}, {"ab", true}},
    // empty: -w counts it as modified, as the window does; line by line nothing changed.
    {{"", true}, {"", false}, {"", false}, {"", false}, {"", false}},
    {{"a\r\nb", true}, {"a\nb", false}, {"a\r\nb", true}, {"a\nb", false}, {"a\nb", false}},
    // UTF-16: the same rules on 16-bit units, the mark kept.
    {{"\xFF\xFE"
      "a\0\r\0\n\0b\0\n\0"s,
      false},
     {"\xFF\xFE"
      "a\0\n\0b\0\n\0"s,
      true},
     {"\xFF\xFE"
      "a\0\r\0\n\0b\0\r\0\n\0"s,
      true},
     {"\xFF\xFE"
      "a\0\n\0b\0\n\0"s,
      true},
     {"\xFF\xFE"
      "a\0\n\0b\0\n\0"s,
      true}},
    {{"\xFE\xFF"
      "\0a\0\r\0\n\0b\0\r\0\n"s,
      true},
     {"\xFE\xFF"
      "\0a\0\n\0b\0\n"s,
      false},
     {"\xFE\xFF"
      "\0a\0\r\0\n\0b\0\r\0\n"s,
      true},
     {"\xFE\xFF"
      "\0a\0\n\0b\0\n"s,
      false},
     {"\xFE\xFF"
      "\0a\0\n\0b\0\n"s,
      false}},
    // binary: left alone, unless forced.
    {{"\x89PNG\r\n\x1A\n\0\0\0\r"s, false},
     {"\x89PNG\r\n\x1A\n\0\0\0\r"s, false},
     {"\x89PNG\r\n\x1A\n\0\0\0\r"s, false},
     {"\x89PNG\r\n\x1A\n\0\0\0\r"s, false},
     {"\x89PNG\n\x1A\n\0\0\0"s, true}},
    // UTF-8 with its mark: bytes, the mark kept.
    {{"\xEF\xBB\xBF"
      "a\r\nb\r\n",
      true},
     {"\xEF\xBB\xBF"
      "a\nb\n",
      false},
     {"\xEF\xBB\xBF"
      "a\r\nb\r\n",
      true},
     {"\xEF\xBB\xBF"
      "a\nb\n",
      false},
     {"\xEF\xBB\xBF"
      "a\nb\n",
      false}},
    // UTF-16 of odd length: left alone, even forced.
    {{"\xFF\xFE"
      "a\0\n\0b"s,
      false},
     {"\xFF\xFE"
      "a\0\n\0b"s,
      false},
     {"\xFF\xFE"
      "a\0\n\0b"s,
      false},
     {"\xFF\xFE"
      "a\0\n\0b"s,
      false},
     {"\xFF\xFE"
      "a\0\n\0b"s,
      false}},
};

// Calls `check(fixture, rule, expected)` for each rule on each fixture, traced by both names.
template <typename Check> void ForEachRuleOnEachFixture(const Check& check) {
    for (std::size_t f = 0; f < std::size(fixtures); ++f) {
        for (std::size_t r = 0; r < std::size(rules); ++r) {
            SCOPED_TRACE(std::string(fixtures[f].name) + ", " + rules[r].name);
            check(fixtures[f], rules[r], expected[f][r]);
        }
    }
}
