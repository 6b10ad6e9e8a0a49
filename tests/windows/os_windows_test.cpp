// The Windows side of the operating system seam: the user's folders from the system, paths
// beyond ASCII, files replaced whole and never half-written, new files that never replace
// one, folders made and finished files moved over old ones, what is not a file refused,
// standard input read by its own thread, and the environment in UTF-8.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/os/os.h"
#include "tests/support/rig_harness.h"

namespace kelvora::os {
namespace {

namespace fs = std::filesystem;

std::string forward_slashes(std::string path) {
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

std::string utf8(const fs::path& path) {
  const std::u8string text = path.u8string();
  return forward_slashes(std::string(text.begin(), text.end()));
}

fs::path from_utf8(const std::string& text) {
  return fs::path(std::u8string(text.begin(), text.end()));
}

std::size_t entries(const fs::path& folder) {
  return static_cast<std::size_t>(
      std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST(OsWindows, TheFoldersAreTheUsersOwn) {
  const char* roaming = std::getenv("APPDATA");
  const char* profile = std::getenv("USERPROFILE");
  ASSERT_TRUE(roaming != nullptr && profile != nullptr);
  EXPECT_EQ(settings_folder(), forward_slashes(roaming) + "/Kelvora");
  EXPECT_EQ(pictures_folder(), forward_slashes(profile) + "/Pictures");
}

// A user folder named in letters beyond ASCII, as many are.
class OsWindowsFiles : public ::testing::Test {
 protected:
  test::ScratchDirectory scratch_;
  fs::path folder_ = scratch_.path() / fs::path(u8"J\u00f6rg \u00c6r\u00f8 \u65e5\u672c");
  std::string path_ = utf8(folder_ / "Kelvora" / "window");
};

TEST_F(OsWindowsFiles, AFileIsReplacedWholeUnderItsUtf8Name) {
  std::string why, text;
  ASSERT_TRUE(replace_file(path_, "width 800\n", why)) << why;
  ASSERT_TRUE(replace_file(path_, "width 900\n", why)) << why;
  EXPECT_TRUE(fs::is_regular_file(folder_ / "Kelvora" / "window"));
  EXPECT_EQ(entries(folder_ / "Kelvora"), 1u);  // no temporary file beside it
  ASSERT_EQ(read_file(path_, 100, text, why), ReadResult::read) << why;
  EXPECT_EQ(text, "width 900\n");

  std::FILE* file = open_file(utf8(folder_ / "record.rig"), "w");
  ASSERT_NE(file, nullptr);
  std::fputs("wait 20\n", file);
  std::fclose(file);
  std::ifstream back(folder_ / "record.rig", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(back), {}), "wait 20\n");
}

TEST_F(OsWindowsFiles, WhatCannotBeWrittenOrReadSaysWhyAndLeavesNothing) {
  fs::create_directories(folder_);
  std::ofstream(folder_ / "Kelvora") << "a file where the folder should be";
  std::string why, text;
  EXPECT_FALSE(replace_file(path_, "width 800\n", why));
  EXPECT_FALSE(why.empty());
  EXPECT_EQ(entries(folder_), 1u);

  const struct {
    fs::path path;
    ReadResult result;
    const char* why;
  } cases[] = {{folder_ / "missing", ReadResult::missing, ""},
               {folder_, ReadResult::failed, "it is not a regular file"},
               {folder_ / "Kelvora", ReadResult::failed, "it is larger than 8 bytes"}};
  for (const auto& c : cases) {
    why.clear();
    EXPECT_EQ(read_file(utf8(c.path), 8, text, why), c.result) << c.path;
    EXPECT_EQ(why, c.why) << c.path;
    EXPECT_EQ(text, "");
  }
}

TEST_F(OsWindowsFiles, ANewFileNeverReplacesOne) {
  fs::create_directories(folder_);
  std::ofstream(folder_ / "taken.png") << "the player's own";
  std::string why;
  const std::string temporary = make_temporary_file(utf8(folder_), "kelvora-", why);
  ASSERT_FALSE(temporary.empty()) << why;
  EXPECT_EQ(place_new_file(temporary, utf8(folder_ / "taken.png"), why), Placed::taken);
  EXPECT_EQ(place_new_file(temporary, utf8(folder_ / "free.png"), why), Placed::placed) << why;
  EXPECT_FALSE(fs::exists(from_utf8(temporary)));
  std::ifstream kept(folder_ / "taken.png");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "the player's own");
}

TEST_F(OsWindowsFiles, FoldersAreMadeAndAFinishedFileMovedOverTheOldOne) {
  const fs::path kept = folder_ / "Kelvora" / "session";
  const std::string folder = utf8(folder_ / "Kelvora");
  std::string why;
  EXPECT_FALSE(exists(folder));
  ASSERT_TRUE(make_folders(folder, why)) << why;
  ASSERT_TRUE(make_folders(folder, why)) << why;  // there already
  EXPECT_TRUE(fs::is_directory(folder_ / "Kelvora"));
  EXPECT_TRUE(exists(folder));
  std::ofstream(kept) << "old";
  EXPECT_TRUE(exists(utf8(kept)));
  EXPECT_FALSE(make_folders(utf8(kept / "below"), why));  // a file in the way
  EXPECT_FALSE(why.empty());

  const std::string temporary = make_temporary_file(folder, "session.new-", why);
  ASSERT_FALSE(temporary.empty()) << why;
  std::ofstream(from_utf8(temporary)) << "new";
  ASSERT_TRUE(move_over(temporary, utf8(kept), why)) << why;
  std::ifstream back(kept);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(back), {}), "new");
  EXPECT_FALSE(exists(temporary));
  EXPECT_EQ(entries(folder_ / "Kelvora"), 1u);
  why.clear();
  EXPECT_FALSE(move_over(temporary, utf8(kept), why));
  EXPECT_FALSE(why.empty());
}

// Standard input a pipe: the reader thread hands over what comes, then its end.
TEST(OsWindows, StandardInputFromAPipeComesAsItIsWrittenThenEnds) {
  int ends[2];
  ASSERT_EQ(_pipe(ends, 4096, _O_BINARY), 0);
  const int saved = _dup(0);
  ASSERT_EQ(_dup2(ends[0], 0), 0);
  _close(ends[0]);
  {
    StandardInput input;
    EXPECT_FALSE(is_terminal(Stream::input));
    char buffer[16];
    EXPECT_EQ(input.read_ready(buffer, sizeof buffer).size, 0u);  // nothing yet, not ended
    EXPECT_FALSE(input.read_ready(buffer, sizeof buffer).ended);
    ASSERT_EQ(_write(ends[1], "line one\n", 9), 9);
    std::string got;
    for (int tries = 0; got.size() < 9 && tries < 100; ++tries) {
      input.wait(50);
      const StandardInput::Read read = input.read_ready(buffer, 4);  // a block in pieces
      got.append(buffer, read.size);
    }
    EXPECT_EQ(got, "line one\n");
    _close(ends[1]);
    bool ended = false;
    for (int tries = 0; !ended && tries < 100; ++tries) {
      input.wait(50);
      ended = input.read_ready(buffer, sizeof buffer).ended;
    }
    EXPECT_TRUE(ended);
  }
  _dup2(saved, 0);
  _close(saved);
}

// The system holds the environment in UTF-16; the C run-time's getenv would give it in the ANSI
// code page, where these letters are lost.
TEST(OsWindows, AVariableComesInUtf8) {
  const wchar_t* name = L"KELVORA_TEST_VARIABLE";
  const std::wstring folder = L"C:\\Users\\J\u00f6s\u00e9 \u65e5\u672c\\";
  const std::string utf8_folder = "C:\\Users\\J\xc3\xb6s\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac\\";
  for (std::size_t length : {0, 100}) {  // within the first buffer, and beyond it
    ASSERT_TRUE(SetEnvironmentVariableW(name, (folder + std::wstring(length, L'x')).c_str()));
    EXPECT_EQ(environment_variable("KELVORA_TEST_VARIABLE"),
              utf8_folder + std::string(length, 'x'));
  }
  ASSERT_TRUE(SetEnvironmentVariableW(name, L""));
  EXPECT_EQ(environment_variable("KELVORA_TEST_VARIABLE"), "");
  ASSERT_TRUE(SetEnvironmentVariableW(name, nullptr));
  EXPECT_EQ(environment_variable("KELVORA_TEST_VARIABLE"), std::nullopt);
}

}  // namespace
}  // namespace kelvora::os
