// The font converter as the build runs it, on inputs that are missing or damaged: it must end
// with status 1 and one message naming the file and the line, and write no source at all.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/rig_harness.h"

namespace kelvora {
namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The first `count` lines of the Debian font the small font is made from.
std::vector<std::string> font_lines(std::size_t count) {
  std::ifstream in(KELVORA_SMALL_JHF);
  std::vector<std::string> lines;
  for (std::string line; lines.size() < count && std::getline(in, line);) lines.push_back(line);
  return lines;
}

struct ConverterRun {
  int status;
  std::string errors;
};

// fontconv OUTPUT TRIPLEX SMALL, with the small font from the system.
ConverterRun convert(const fs::path& directory, const fs::path& output, const fs::path& triplex) {
  const fs::path errors = directory / "errors.txt";
  const std::string command = std::string("'") + KELVORA_FONTCONV + "' '" + output.string() +
                              "' '" + triplex.string() + "' '" + KELVORA_SMALL_JHF + "' 2>'" +
                              errors.string() + "'";
  const int result = std::system(command.c_str());
  return {WIFEXITED(result) ? WEXITSTATUS(result) : -1, read_file(errors)};
}

TEST(FontConverter, MissingOrDamagedInputEndsWithStatusOneAndWritesNothing) {
  struct Case {
    const char* name;
    std::string damaged_line;  // the file's third line; empty: the file is missing
    std::string message;       // after "fontconv: PATH"
  };
  const Case cases[] = {
      {"missing", "", ": cannot be read"},
      {"short header", "  70", ":3: a glyph record is shorter than its header"},
      {"glyph number", "  7x1  5H\\NJPISFS[", ":3: the glyph number is not a number"},
      {"vertex count", "  701  ?H\\NJPISFS[", ":3: the vertex count is not a number"},
      {"no bearings", "  701  0", ":3: a glyph record has no bearing pair"},
      {"ends inside", "  701 90H\\NJPISFS[", ":3: the file ends inside a glyph record"},
      {"too long", "  701  5H\\NJPISFS[QQ", ":3: a glyph record's length does not match"},
      {"bad vertex",
       "  701  5H\\NJPI\x7F"
       "FS[",
       ":3: a vertex has a character outside"},
      {"bearings", "  701  5\\HNJPISFS[", ":3: the left bearing lies right of the right"},
      {"too few glyphs", "  701  5H\\NJPISFS[", ": holds 3 glyphs, 95 needed"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    test::ScratchDirectory scratch;
    const fs::path input = scratch.path() / "triplex.jhf";
    if (!k.damaged_line.empty()) {
      std::vector<std::string> lines = font_lines(2);
      ASSERT_EQ(lines.size(), 2u);
      lines.push_back(k.damaged_line);
      std::ofstream out(input, std::ios::binary);
      for (const std::string& line : lines) out << line << '\n';
    }
    const fs::path output = scratch.path() / "fonts.cpp";
    const ConverterRun run = convert(scratch.path(), output, input);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors.rfind("fontconv: " + input.string() + k.message, 0), 0u) << run.errors;
    EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
    EXPECT_FALSE(fs::exists(output));
    EXPECT_FALSE(fs::exists(output.string() + ".partial"));
  }
}

TEST(FontConverter, AFailedRunLeavesTheSourceOfTheLastGoodRun) {
  test::ScratchDirectory scratch;
  const fs::path output = scratch.path() / "fonts.cpp";
  ASSERT_EQ(convert(scratch.path(), output, KELVORA_SMALL_JHF).status, 0);
  const std::string good = read_file(output);
  EXPECT_NE(good.find("linked_triplex_font"), std::string::npos);
  EXPECT_EQ(convert(scratch.path(), output, scratch.path() / "absent.jhf").status, 1);
  EXPECT_EQ(read_file(output), good);
}

}  // namespace
}  // namespace kelvora
