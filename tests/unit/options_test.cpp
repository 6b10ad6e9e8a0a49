// The command line: parse_options with the number rules, then clamping.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/options.h"

namespace kelvora {
namespace {

// Checks how command-line words become game settings, along two routes. One puts a program name
// before the words, has parse_options fill a fresh Parsed and then clamps it, so its tables hold
// final values; read_option_number is also called alone, where the number before clamping shows.
// The other sends words through options_in_use, which reports for each option its range, its value
// and which word set it.
struct Parsed {
  GameState state;
  GraphicsRequest request;
};

// argv points into the strings of args, which the by-value parameter keeps alive through the call.
// No null pointer closes the list, so the count passed is its only bound.
Parsed parse(std::vector<std::string> args) {
  std::vector<const char*> argv{"kelvora"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  Parsed p;
  parse_options(p.state, p.request, static_cast<int>(argv.size()), argv.data());
  clamp_settings(p.state);
  return p;
}

struct Case {
  std::vector<std::string> args;
  int lines, columns, colors;
};

TEST(ParseOptions, NumbersAreReadAndClamped) {
  // Worked case: 99999999999 modulo 2^32 is 1215752191, whose low 16 bits are 59391, read as 59391
  // - 65536 = -6145 and clamped to 8 lines.
  const Case cases[] = {
      {{}, 12, 5, 8},
      {{"-h99"}, 30, 5, 8},
      {{"-h-5"}, 8, 5, 8},
      {{"-v12"}, 12, 8, 8},
      {{"-c1"}, 12, 5, 3},
      {{"-h65544"}, 8, 5, 8},        // low 16 bits: 8
      {{"-h65535"}, 8, 5, 8},        // reads as -1
      {{"-h10", "-h20"}, 10, 5, 8},  // the leftmost wins
      {{"-H20"}, 12, 5, 8},          // letters are case-sensitive
      {{"-h", "20"}, 8, 5, 8},       // no number reads as 0; the lone 20 is ignored
      {{"-v"}, 12, 3, 8},
      {{"-c"}, 12, 5, 3},
      {{"-h4294967306"}, 10, 5, 8},   // modulo 2^32: 10
      {{"-h99999999999"}, 8, 5, 8},   // modulo 2^32 then 16 bits: -6145
      {{"-h-4294967286"}, 10, 5, 8},  // the sign negates modulo 2^32
      {{"-h   +20"}, 20, 5, 8},       // leading blanks, one plus sign
      {{"-h+-20"}, 8, 5, 8},          // a second sign ends the number
      {{"-h2x5"}, 8, 5, 8},           // digits up to the first non-digit
      {{"-h" + std::string(400, '9')}, 8, 5, 8},
      {{"-v6", "-c5"}, 12, 6, 5},
      {{"20", "", "-", "-x7", "h9"}, 12, 5, 8},
      {{"-h32767"}, 30, 5, 8},
      {{"-h32768"}, 8, 5, 8},  // -32768
      {{"-h-0"}, 8, 5, 8},
  };
  for (const Case& c : cases) {
    std::string name;
    // The brackets keep an empty word visible in a failure message, as [].
    for (const std::string& a : c.args) name += "[" + a + "]";
    Parsed p = parse(c.args);
    EXPECT_EQ(p.state.line_count, c.lines) << name;
    EXPECT_EQ(p.state.column_count, c.columns) << name;
    EXPECT_EQ(p.state.color_count, c.colors) << name;
  }
}

// No clamping here, so a wrapped negative can be told from a small number; after parse both would
// be 8 lines.
TEST(ParseOptions, ReadOptionNumberKeepsTheLowSixteenBits) {
  EXPECT_EQ(read_option_number("65544"), 8);
  EXPECT_EQ(read_option_number("65535"), -1);
  EXPECT_EQ(read_option_number("-65535"), 1);
  EXPECT_EQ(read_option_number("4294967295"), -1);
  EXPECT_EQ(read_option_number("99999999999"), -6145);
  EXPECT_EQ(read_option_number(""), 0);
  EXPECT_EQ(read_option_number("\t 42"), 42);
}

TEST(ParseOptions, FlagsAndGraphicsRequest) {
  Parsed none = parse({});
  EXPECT_EQ(none.state.talvorn_rating, 0);
  EXPECT_EQ(none.state.multiple_colors, 0);
  EXPECT_EQ(none.request.graphics_driver, 0);

  // Text after a flag's letter is ignored: "-ax" counts as -a.
  Parsed all = parse({"-ax", "-mfoo", "-e"});
  EXPECT_EQ(all.state.talvorn_rating, REQUESTED);
  EXPECT_EQ(all.state.multiple_colors, REQUESTED);
  EXPECT_EQ(all.request.graphics_driver, 3);
  EXPECT_EQ(all.request.graphics_mode, 1);
}

TEST(ClampSettings, UniqueImpossibleWhenFewerColorsThanPegs) {
  // Only strictly fewer colours than pegs sets the flag: 5 for 6 does, 6 for 6 does not.
  EXPECT_EQ(parse({"-c5", "-v6"}).state.unique_impossible, 1);
  EXPECT_EQ(parse({"-c6", "-v6"}).state.unique_impossible, 0);
  EXPECT_EQ(parse({"-c1", "-v1"}).state.unique_impossible, 0);  // both clamp to 3
  EXPECT_EQ(parse({}).state.unique_impossible, 0);
}

// What the game makes of the words, for the page's options form.
OptionsInUse in_use(std::vector<const char*> words) {
  words.insert(words.begin(), "Kelvra");
  return options_in_use(static_cast<int>(words.size()), words.data());
}

TEST(OptionsInUse, EveryOptionWithItsRangeAndTheWordRead) {
  // The last field counts words from 0 after the program name, -1 when none set the option; the
  // unknown "-x" still takes place 0.
  const OptionsInUse expected{{
      {'h', true, 8, 30, 12, 20, 1},
      {'v', true, 3, 8, 5, 5, -1},
      {'c', true, 3, 10, 8, 8, -1},
      {'m', false, 0, 0, 0, 0, 2},
      {'a', false, 0, 0, 0, 0, -1},
      {'e', false, 0, 0, 0, 0, -1},
  }};
  EXPECT_EQ(in_use({"-x", "-h20", "-m"}), expected);
}

TEST(OptionsInUse, TheValuesPlayedWithAndTheWordsRead) {
  // 4294967301 wraps to 5, also the value without -v, so only the word index 0 shows that it was
  // read.
  const struct {
    std::vector<const char*> words;
    std::size_t option;  // 0 -h, 1 -v, 2 -c, 3 -m, 4 -a, 5 -e
    int value, word;
  } cases[] = {
      {{"-h999"}, 0, 30, 0},
      {{"-h-5"}, 0, 8, 0},
      {{"-h99999999999999999999"}, 0, 8, 0},
      {{"-v4294967301"}, 1, 5, 0},
      {{"-hx"}, 0, 8, 0},
      {{"-c4", "-zz", "-c9", "-c6"}, 2, 4, 0},  // the leftmost
      {{"foo", "-", "", "-v7"}, 1, 7, 3},
      {{"-zz", "-ex", "-e"}, 5, 0, 1},
      {{"--e"}, 5, 0, -1},
  };
  for (const auto& c : cases) {
    // in_use inserts the program name into its own copy, so c.words[0] below is still the case's
    // first word.
    const OptionInUse option = in_use(c.words).at(c.option);
    EXPECT_EQ(option.value, c.value) << c.words[0];
    EXPECT_EQ(option.word, c.word) << c.words[0];
  }
}

}  // namespace
}  // namespace kelvora
