// What the desktop host keeps in files, without the toolkit: the window's place and its file,
// screenshots (the sharp enlargement, their names, never replacing a file), and recorded
// sessions replayed on the rig.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/hosts/console_lines.h"
#include "platform/hosts/rig_script.h"
#include "platform/hosts/screenshot.h"
#include "platform/hosts/session_record.h"
#include "platform/hosts/window_place.h"
#include "platform/mouse_driver.h"
#include "platform/os/os.h"
#include "platform/pc.h"
#include "tests/support/rig_harness.h"

namespace kelvora::platform {
namespace {

namespace fs = std::filesystem;

// Checks text written and read back, and the files it goes through. Window places and screenshots
// use real files under a ScratchDirectory, while session records go to temporary streams. The
// session tests move a clock by hand, feed mouse events to a SessionRecord, then take the finished
// text and either compare its lines, replay it on the rig or hand it to read_kept_session. Tests
// that change environment variables change them for the whole process, so they note the old values
// first and put them back at the end.
std::string contents(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  // An empty file gives an empty string: inserting nothing only sets the stream's fail bit, and
  // the text stays empty.
  text << file.rdbuf();
  return text.str();
}

// ---- The window's place --------------------------------------------------------------------

TEST(WindowPlaceTest, TheFileReadsBackAsWritten) {
  // One place has a position, with a negative y, and the other has none and is full screen, so
  // both the optional pair and the flag make the round trip.
  for (const WindowPlace& place :
       {WindowPlace{1280, 960, 320, -40, false}, WindowPlace{640, 480, {}, {}, true}}) {
    std::string problem;
    EXPECT_EQ(parse_window_place(format_window_place(place), problem), place)
        << format_window_place(place) << problem;
  }
  std::string problem;
  // Comments, blank lines, leading and trailing blanks, a tab as separator and a carriage return
  // are all accepted. Settings that are left out read as no position and not full screen.
  EXPECT_EQ(parse_window_place("# kept\n\n  width 800 \r\nheight\t600\n", problem),
            (WindowPlace{800, 600, {}, {}, false}));
}

// Each expected text is only a part of the message, found anywhere in it. Problems of a single
// line carry its number, counted from 1, while a missing size or half a position concerns the
// whole file and has no number.
TEST(WindowPlaceTest, ADamagedFileSaysWhatIsWrong) {
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"", "the width or the height is missing"},
      {"width 800\n", "the width or the height is missing"},
      {"width 800\nheight 600\nx 10\n", "a position needs both x and y"},
      {"width 800\nheight 600\nwidth 900\n", "line 3: 'width' is given twice"},
      {"width 8\nheight 600\n", "line 1: 'width 8' is not a size or position in range"},
      {"width 800px\nheight 600\n", "line 1: 'width 800px' is not a size"},
      {"width 800\nheight 99999999999\n", "line 2: 'height 99999999999' is not a size"},
      {"width 800\nheight 600\nx -40000\ny 0\n", "line 3: 'x -40000' is not a size"},
      {"width 800\nheight 600\nfullscreen maybe\n", "line 3: fullscreen is yes or no"},
      {"width 800\nheight 600\ncolour blue\n", "line 3: unknown setting 'colour'"},
      {"\x7f\x45LF\x02", "line 1: unknown setting"},
  };
  for (const auto& [text, expected] : cases) {
    std::string problem;
    EXPECT_EQ(parse_window_place(text, problem), std::nullopt) << text;
    EXPECT_NE(problem.find(expected), std::string::npos) << text << " gave: " << problem;
  }
}

// The folders of POSIX systems; the Windows ones are tested in os_windows_test.cpp.
#ifndef _WIN32
TEST(WindowPlaceTest, TheFileLivesInTheConfigurationFolder) {
  // A null pointer stands for a variable that is not set, which differs from one set to an empty
  // string. An empty or relative XDG_CONFIG_HOME counts as absent and HOME decides; with neither
  // variable the path is empty.
  struct Case {
    const char* xdg_config_home;
    const char* home;
    const char* expected;
  };
  const char* saved_xdg = std::getenv("XDG_CONFIG_HOME");
  const char* saved_home = std::getenv("HOME");
  // The values are copied now because setenv may invalidate what getenv returned. Afterwards the
  // two pointers serve only to tell a variable that was set from one that was not.
  const std::string xdg_before = saved_xdg ? saved_xdg : "",
                    home_before = saved_home ? saved_home : "";
  for (const Case& c :
       {Case{"/cfg", "/home/p", "/cfg/kelvora/window"},
        Case{nullptr, "/home/p", "/home/p/.config/kelvora/window"},
        Case{"relative", "/home/p", "/home/p/.config/kelvora/window"},
        Case{"", "/home/p", "/home/p/.config/kelvora/window"}, Case{nullptr, nullptr, ""}}) {
    auto set = [](const char* name, const char* value) {
      value ? setenv(name, value, 1) : unsetenv(name);
    };
    set("XDG_CONFIG_HOME", c.xdg_config_home);
    set("HOME", c.home);
    // EXPECT rather than ASSERT: a failed case must not leave the function before the variables
    // are put back below.
    EXPECT_EQ(window_place_path(), c.expected);
  }
  // A variable that was absent is removed again rather than set to an empty string, so later tests
  // in this process see the environment as it was.
  saved_xdg ? setenv("XDG_CONFIG_HOME", xdg_before.c_str(), 1) : unsetenv("XDG_CONFIG_HOME");
  saved_home ? setenv("HOME", home_before.c_str(), 1) : unsetenv("HOME");
}
#endif

TEST(WindowPlaceTest, SavedWholeInAFolderOfItsOwnAndLoadedBack) {
  test::ScratchDirectory scratch;
  // Neither config nor kelvora exists yet, so the first save has to make both folders.
  const fs::path path = scratch.path() / "config" / "kelvora" / "window";
  std::ostringstream err;
  EXPECT_EQ(load_window_place(path.string(), err), std::nullopt);
  EXPECT_EQ(err.str(), "");  // no file yet: the defaults, quietly

  // The second place drops the position and turns full screen on. Were anything of the first file
  // to survive the second save, the loaded place would differ from it.
  const WindowPlace first{1000, 750, 5, 6, false}, second{700, 525, {}, {}, true};
  ASSERT_TRUE(save_window_place(path.string(), first, err)) << err.str();
  ASSERT_TRUE(save_window_place(path.string(), second, err)) << err.str();
  EXPECT_EQ(load_window_place(path.string(), err), second);
  EXPECT_EQ(err.str(), "");
  // Nothing is left beside it, such as the temporary file it was written through.
  EXPECT_EQ(std::distance(fs::directory_iterator(path.parent_path()), fs::directory_iterator()), 1);
}

TEST(WindowPlaceTest, ADamagedOrUnwritableFileIsOneLineOnStandardError) {
  test::ScratchDirectory scratch;
  const fs::path path = scratch.path() / "window";
  // The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
  // before it is loaded.
  std::ofstream(path) << "width 800\nheight six hundred\n";
  std::ostringstream err;
  EXPECT_EQ(load_window_place(path.string(), err), std::nullopt);
  EXPECT_EQ(err.str(), "Kelvora: " + path.string() +
                           " is damaged (line 2: 'height six hundred' is not a size or position "
                           "in range); the window opens at its usual place\n");

  // A folder where the file's folder should be made.
  std::ofstream(scratch.path() / "blocked") << "";
  std::ostringstream save_err;
  EXPECT_FALSE(save_window_place((scratch.path() / "blocked" / "kelvora" / "window").string(),
                                 WindowPlace{800, 600, {}, {}, false}, save_err));
  const std::string said = save_err.str();
  // Exactly one line end, so the failure is told in a single line however the system words its
  // reason.
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_NE(said.find("the window's place is not kept in"), std::string::npos) << said;
}

TEST(WindowPlaceTest, WritersEndingTogetherLeaveOneWritersWholeText) {
  // Twenty copies of the game ending at once, each keeping a place of its own.
  test::ScratchDirectory scratch;
  // The folder is missing at the start, so the writers also compete to create it, and one that
  // finds it already made must still succeed.
  const fs::path path = scratch.path() / "kelvora" / "window";
  constexpr int kWriters = 20;
  std::vector<WindowPlace> places;
  // Every place has a width of its own, 700 to 719, so what is read at the end can be matched to
  // one writer. The texts also differ in length, which would show a longer text's tail left behind
  // a shorter one.
  for (int i = 0; i < kWriters; ++i) places.push_back({700 + i, 525 + i, i, -i, i % 2 == 0});
  std::vector<std::string> said(kWriters);
  // Chars and not bools: std::vector<bool> packs its elements into shared words, so threads
  // setting neighbouring flags would race. Here each thread writes only its own elements of kept
  // and said.
  std::vector<char> kept(kWriters, 0);
  std::atomic<int> ready{0};
  std::vector<std::thread> writers;
  for (int i = 0; i < kWriters; ++i)
    writers.emplace_back([&, i] {
      // A starting gate: each thread counts itself in and yields until all twenty have arrived, so
      // that the saves overlap as much as possible.
      ++ready;
      while (ready.load() < kWriters) std::this_thread::yield();
      std::ostringstream err;
      kept[i] = save_window_place(path.string(), places[i], err);
      said[i] = err.str();
    });
  // The joins come before any reading of kept and said, which have no lock of their own.
  for (std::thread& writer : writers) writer.join();
  for (int i = 0; i < kWriters; ++i) EXPECT_TRUE(kept[i]) << said[i];

  std::string problem;
  const std::optional<WindowPlace> read = parse_window_place(contents(path), problem);
  ASSERT_TRUE(read) << problem << "\n" << contents(path);
  EXPECT_NE(std::find(places.begin(), places.end(), *read), places.end());
  // Parsing alone would accept extra comments or blank lines, so the bytes are compared with the
  // one text that this place formats to.
  EXPECT_EQ(contents(path), format_window_place(*read));
  // No writer's temporary file is left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(path.parent_path()), fs::directory_iterator()), 1);
}

// The message goes to a terminal, where control bytes from the file would act instead of being
// shown. Each byte outside printable ASCII becomes one question mark, so the three bytes of a
// UTF-8 character give three of them, and a long line is cut after 40 characters and marked with
// dots.
TEST(WindowPlaceTest, WhatADamagedFileHoldsIsShownPrintableQuotedAndShort) {
  struct Case {
    std::string text;
    std::string shown;  // part of the message
  };
  const std::string long_key(100'000, 'k');
  // Some literals are split in two because a hexadecimal escape takes in every hex digit after it:
  // written in one piece, the 1 after \xae would become part of the escape.
  const std::vector<Case> cases = {
      {"\033]0;PWNED\007\033[2J width 800\n", "'?]0;PWNED??[2J'"},
      {"width 8\033[2J\n", "'width 8?[2J' is not"},
      {"width 800\nheight 600\nx \xe2\x80\xae"
       "1\ny 1\n",
       "'x ???1'"},
      {"width 800\r\nheight 600\r\n\x9b"
       "31m\n",
       "'?31m'"},
      {long_key + "\n", "'" + std::string(40, 'k') + "'..."},
      {std::string(10'000'000, 'w'), "larger than"},
  };
  test::ScratchDirectory scratch;
  const fs::path path = scratch.path() / "window";
  for (const Case& c : cases) {
    // The same path is rewritten for each case. Binary mode keeps the bytes as given, without line
    // end conversion on Windows.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << c.text;
    std::ostringstream err;
    EXPECT_EQ(load_window_place(path.string(), err), std::nullopt);
    const std::string said = err.str();
    // Only the start of the text goes into failure messages, since one case is ten million
    // characters long.
    const std::string head = c.text.substr(0, 20);
    EXPECT_NE(said.find(c.shown), std::string::npos) << head << " gave: " << said;
    // One line of printable characters, and not much longer than its words.
    ASSERT_FALSE(said.empty());
    EXPECT_EQ(said.back(), '\n');
    // The last character is the line end checked just before, so it is left out. Taking unsigned
    // char keeps bytes above 127 from comparing as negative numbers.
    EXPECT_TRUE(std::all_of(said.begin(), said.end() - 1,
                            [](unsigned char ch) { return ch >= ' ' && ch <= '~'; }))
        << head << " gave: " << said;
    EXPECT_LT(said.size(), path.string().size() + 200) << head;
  }
}

// ---- Screenshots ---------------------------------------------------------------------------

IndexedImage checkerboard(int width, int height) {
  // Neighbouring pixels always differ, both across and down, so a scaled picture that is shifted
  // or blended by even one pixel no longer matches.
  IndexedImage image;
  image.width = width;
  image.height = height;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      image.pixels.push_back(static_cast<std::uint8_t>((x + y) % 2 ? 15 : 1));
  return image;
}

std::uint32_t rgb_at(const std::vector<std::uint8_t>& rgb, int width, int x, int y) {
  // Rows follow one another without padding, three bytes a pixel. The result is packed as
  // 0xRRGGBB, the form of the palette's entries, so the two compare directly.
  std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
  return static_cast<std::uint32_t>(rgb[i]) << 16 | rgb[i + 1] << 8 | rgb[i + 2];
}

TEST(ScreenshotTest, AWholeMultipleIsExactPixelForPixel) {
  const IndexedImage image = checkerboard(640, 480);
  const std::vector<std::uint8_t> rgb = sharp_scaled_rgb(image, 1280, 960);
  ASSERT_EQ(rgb.size(), 1280u * 960 * 3);
  // At twice the size each source pixel covers a block of 2 x 2, so halving x and y finds it: (5,
  // 3) comes from (2, 1).
  for (int y = 0; y < 960; ++y)
    for (int x = 0; x < 1280; ++x)
      ASSERT_EQ(rgb_at(rgb, 1280, x, y), image.palette[image.pixels[(y / 2) * 640 + x / 2]])
          << x << ", " << y;
}

TEST(ScreenshotTest, FewerRowsAreStretchedToFourByThreeBlendingOnlyNeighbours) {
  // The 350 rows of the EGA screen at 640 x 480: columns stay exact, and each row is its own
  // colour or lies between two neighbouring rows' colours.
  IndexedImage image;
  image.width = 640;
  image.height = 350;
  // Even rows are black and odd rows white, the strongest contrast between neighbours. Row 0 is
  // therefore black and row 349 white, which fixes the first and last rows of the enlargement.
  for (int y = 0; y < 350; ++y)
    for (int x = 0; x < 640; ++x) image.pixels.push_back(y % 2 ? 15 : 0);
  const std::vector<std::uint8_t> rgb = sharp_scaled_rgb(image, 640, 480);
  ASSERT_EQ(rgb.size(), 640u * 480 * 3);
  EXPECT_EQ(rgb_at(rgb, 640, 0, 0), 0x000000u);
  EXPECT_EQ(rgb_at(rgb, 640, 0, 479), 0xFFFFFFu);
  int blended = 0;
  for (int y = 0; y < 480; ++y) {
    std::uint32_t first = rgb_at(rgb, 640, 0, y);
    ASSERT_EQ(first >> 16, first & 0xFF) << y;  // a grey between black and white
    for (int x = 1; x < 640; ++x) ASSERT_EQ(rgb_at(rgb, 640, x, y), first) << x << ", " << y;
    blended += first != 0 && first != 0xFFFFFF;
  }
  // 480 rows from 350 is no whole multiple, so some rows must mix two others. Without this check,
  // merely repeating rows would pass everything above.
  EXPECT_GT(blended, 0);
}

TEST(ScreenshotTest, NamesCarryTheDateAndTimeAndNeverReplaceAFile) {
  // In std::tm the years count from 1900 and the months from 0, so 11 is December. The single
  // digits of the time show that the name pads them to two.
  std::tm local{};
  local.tm_year = 2026 - 1900;
  local.tm_mon = 11;
  local.tm_mday = 24;
  local.tm_hour = 9;
  local.tm_min = 5;
  local.tm_sec = 7;
  // The first name carries no number; the suffix appears only from 2 on.
  EXPECT_EQ(screenshot_name(local, 1), "kelvora-2026-12-24-090507.png");
  EXPECT_EQ(screenshot_name(local, 3), "kelvora-2026-12-24-090507-3.png");

  test::ScratchDirectory scratch;
  const std::string folder = scratch.path().string();
  // This file takes the plain name, so the two saves that follow must move on to -2 and -3.
  std::ofstream(scratch.path() / "kelvora-2026-12-24-090507.png") << "a player's own file";
  const std::vector<std::uint8_t> rgb = sharp_scaled_rgb(checkerboard(640, 480), 640, 480);
  const std::string second = save_screenshot(folder, local, 640, 480, rgb);
  const std::string third = save_screenshot(folder, local, 640, 480, rgb);
  EXPECT_EQ(second, folder + "/kelvora-2026-12-24-090507-2.png");
  EXPECT_EQ(third, folder + "/kelvora-2026-12-24-090507-3.png");
  EXPECT_EQ(contents(scratch.path() / "kelvora-2026-12-24-090507.png"), "a player's own file");
  // A PNG of 640 x 480, and no temporary file left.
  const std::string png = contents(second);
  // Makes sure the header fields read below are there: substr throws when it starts past the end.
  ASSERT_GT(png.size(), 24u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
  // A PNG's width and height follow 8 bytes of signature and 8 of chunk length and type, as
  // big-endian 32-bit numbers: 0x0280 is 640 and 0x01E0 is 480. The length is given because the
  // literal contains zero bytes.
  EXPECT_EQ(png.substr(16, 8), std::string("\0\0\x02\x80\0\0\x01\xe0", 8));
  EXPECT_EQ(std::distance(fs::directory_iterator(scratch.path()), fs::directory_iterator()), 3);

  // A missing folder is reported by an exception; unlike the window's place, a screenshot does not
  // make its folder.
  EXPECT_THROW(save_screenshot(folder + "/absent", local, 640, 480, rgb), std::runtime_error);
}

#ifndef _WIN32
TEST(ScreenshotTest, ThePicturesFolderComesFromTheToolOrIsTheHomeFolder) {
  // A stand-in for xdg-user-dir on PATH: first naming a folder that exists, then one that
  // does not, then failing; and no tool at all.
  test::ScratchDirectory scratch;
  const fs::path bin = scratch.path() / "bin", pictures = scratch.path() / "Pictures";
  fs::create_directories(bin);
  fs::create_directories(pictures);
  const char* saved_path = std::getenv("PATH");
  const char* saved_home = std::getenv("HOME");
  const std::string path_before = saved_path ? saved_path : "",
                    home_before = saved_home ? saved_home : "";
  // PATH holds only this folder, so a real xdg-user-dir on the machine cannot answer. The scripts
  // still run, as their interpreter has an absolute path and they use only the shell's built-in
  // commands.
  setenv("PATH", bin.c_str(), 1);
  setenv("HOME", scratch.path().c_str(), 1);
  auto tool = [&](const std::string& body) {
    const fs::path script = bin / "xdg-user-dir";
    // The stream must be closed before the script is run, and it is, at the end of this statement.
    std::ofstream(script) << "#!/bin/sh\n" << body << "\n";
    fs::permissions(script, fs::perms::owner_all);
  };
  tool("[ \"$1\" = PICTURES ] && echo '" + pictures.string() + "'");
  EXPECT_EQ(os::pictures_folder(), pictures.string());
  tool("echo /no/such/folder");
  EXPECT_EQ(os::pictures_folder(), scratch.path().string());
  // The folder printed exists, but the exit status says failure, and the status wins.
  tool("echo '" + pictures.string() + "'; exit 1");
  EXPECT_EQ(os::pictures_folder(), scratch.path().string());
  fs::remove(bin / "xdg-user-dir");
  EXPECT_EQ(os::pictures_folder(), scratch.path().string());
  setenv("PATH", path_before.c_str(), 1);
  saved_home ? setenv("HOME", home_before.c_str(), 1) : unsetenv("HOME");
}
#endif

// ---- Standard input's lines ----------------------------------------------------------------

TEST(ConsoleLinesTest, LinesAreCutFromBlocksAndAnOverLongOneKeepsWhatTheLineHolds) {
  struct Case {
    std::vector<std::string> blocks;
    std::vector<std::string> lines;  // whole lines, then what the end of input leaves
    std::optional<std::string> rest;
  };
  // Two such blocks make one line of forty million characters, of which five are kept.
  const std::string twenty_megabytes(20'000'000, 'a');
  const std::vector<Case> cases = {
      {{"one\ntwo\n"}, {"one\n", "two\n"}, std::nullopt},
      {{"o", "ne", "\nt", "wo"}, {"one\n"}, "two"},
      {{"\n\n"}, {"\n", "\n"}, std::nullopt},
      {{"12345678", "9\nabc\n"}, {"12345\n", "abc\n"}, std::nullopt},
      {{std::string(7, 'x')}, {}, "xxxxx"},
      {{twenty_megabytes, twenty_megabytes, "\nnext\n"}, {"aaaaa\n", "next\n"}, std::nullopt},
  };
  for (const Case& c : cases) {
    // The limit of 5 counts characters without the line end. What goes beyond it is dropped up to
    // the next line end, even across blocks: 12345678 and then 9 with a line end give 12345 and
    // its line end.
    ConsoleLines lines(5);
    std::vector<std::string> got;
    for (const std::string& block : c.blocks) {
      lines.add(block);
      while (std::optional<std::string> line = lines.next()) got.push_back(*line);
    }
    EXPECT_EQ(got, c.lines) << c.blocks.front().substr(0, 10);
    EXPECT_EQ(lines.rest(), c.rest) << c.blocks.front().substr(0, 10);
    // Taking the rest empties it, so a second call finds nothing.
    EXPECT_EQ(lines.rest(), std::nullopt);
  }
}

// ---- Recorded sessions ---------------------------------------------------------------------

// A session recorded with a clock of the test's own.
class Recording {
 public:
  // The record reads the time through the captured this, so a test moves time by changing the
  // clock member. The mouse reset is made here, since the recorded times count from it.
  Recording(std::int64_t epoch_micros, Micros waited, std::vector<std::string> args = {})
      : file_(std::tmpfile()),
        record_(
            {file_}, [this] { return clock; }, std::move(args)) {
    record_.reset(epoch_micros, waited);
  }
  ~Recording() { std::fclose(file_); }
  SessionRecord* operator->() { return &record_; }
  SessionRecord& record() { return record_; }
  std::string text(const std::string& cut = "") {
    // Finishing writes out a motion still held back, and the end line, so events must come before
    // this call.
    record_.finish(cut);
    std::fflush(file_);
    std::rewind(file_);
    std::string out;
    for (int c; (c = std::fgetc(file_)) != EOF;) out += static_cast<char>(c);
    return out;
  }
  Micros clock = 0;

 private:
  // Declared before record_ because members are built in this order, and the record is given the
  // open file.
  std::FILE* file_;
  SessionRecord record_;
};

// The lines of a script without comments.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line[0] != '#') lines.push_back(line);
  return lines;
}

TEST(SessionRecordTest, EventsBecomeLinesAtTheirTimesInTheScriptsSteps) {
  // The calendar 12.250 s into a second; 42 ms waited before the reset: a lead of 208 ms puts
  // the replay's seconds on the real ones.
  Recording r(1'700'000'012'250'000, 42'000, {"-h20", "-v 6", "it's"});
  r.record().reset(0, 0);  // a second reset changes nothing
  r.clock += 500'000;
  r->moved(100, 200);
  r.clock += 5'000;  // overtaken within its step: the pointer goes on to the later place
  r->moved(101, 201);
  r.clock += 1'000;
  r->pressed(MouseDriver::kLeft);
  r->pressed(MouseDriver::kLeft);  // already held: nothing new
  r.clock += 2'000;  // faster than a step: the release follows at the script's spacing
  r->released(MouseDriver::kLeft);
  r.clock += 300'000;
  r->moved(101, 201);  // where the pointer already is
  r->pressed(MouseDriver::kRight);
  r->released_all();
  r->released_all();  // nothing held
  r.clock += 100'000;
  r->moved(5, 6);  // held back until the end
  const std::string text = r.text();
  EXPECT_NE(
      text.find("#   kelvora-rig --script FILE --time 1700000012 -- -h20 '-v 6' 'it'\\''s'\n"),
      std::string::npos)
      << text;
  // The numbers show a spacing of 20 ms a line. The move lies at 500 + 208 = 708, and the press
  // and release take 728 and 748, so the next line could come at 768. The right press at 808 + 208
  // = 1016 needs a wait of 248; its release takes 1036, and from 1056 the last move at 1116 needs
  // 60.
  EXPECT_EQ(lines_of(text),
            (std::vector<std::string>{"wait 708", "move 101 201", "press 1", "release 1",
                                      "wait 248", "press 2", "release", "wait 60", "move 5 6"}));
  EXPECT_EQ(text.substr(text.size() - 25), "# the end of the session\n");
  std::vector<rig::ScriptLine> parsed;
  ASSERT_NO_THROW(parsed = rig::parse_script(text));
}

TEST(SessionRecordTest, AnArgumentWithALineEndStaysOnTheCommentsLine) {
  // The replay command stands in a comment of the script. A raw line end in it would close the
  // comment and make the rest a command of its own, so such an argument is written in the shell's
  // dollar-quoted form with the byte escaped.
  EXPECT_EQ(SessionRecord::replay_command(5, {"a\nshot /tmp/x"}),
            "kelvora-rig --script FILE --time 5 -- $'a\\x0ashot /tmp/x'");
}

// The rig replays a recorded session of a small program that waits 42 ms, resets the mouse
// and then seeds from the calendar at every release, as the game seeds its secret: the replay
// sees every press where the player made it and every seed the program saw while recording,
// around second boundaries and across the script's spacing.
TEST(SessionRecordTest, TheReplayTellsTheProgramTheSameCalendar) {
  // The reset falls at this many microseconds into a second. With 0 the program's start, 42 ms
  // earlier, lies in the second before; 958'000 is 42 ms short of the next second, tried with a
  // microsecond to either side.
  for (std::int64_t fraction : {0, 1'000, 957'999, 958'000, 958'001, 999'999}) {
    Recording r(1'700'000'000'000'000 + fraction, 42'000);
    std::vector<std::int64_t> seen;
    std::vector<Micros> released_at;
    Micros at = 0;
    for (int i = 0; i < 12; ++i) {
      // The gaps grow by 41 ms each round, giving 37, 115 and 234 ms for the first three, so the
      // clicks fall at varied places within a second.
      at += 37'000 + 41'000 * i;
      r.clock = at;
      r->moved(10 * i, 5 * i);
      r->pressed(MouseDriver::kLeft);
      // Releases come 0, 3 or 6 ms after the press, all closer than the script's spacing, so each
      // has to be moved later in the replay.
      r.clock = at + 3'000 * (i % 3);
      r->released(MouseDriver::kLeft);
      released_at.push_back(r.clock);
      // Asked right after the release, as the replayed program does, so both sides read the
      // calendar at the same point of the session.
      seen.push_back(r->calendar_time());
    }
    const std::string script = r.text();
    // The number after the option is the start the record chose; stoll stops at the blank behind
    // it.
    std::int64_t start = std::stoll(script.substr(script.find("--time ") + 7));

    std::string replayed;
    auto program = [&](Context& c) {
      Pc& pc = c.pc;
      // Seven delays of 6 ms make the 42 ms given to the recording as the wait before the reset.
      for (int i = 0; i < 7; ++i) pc.delay(6);
      pc.mouse({0, 0, 0, 0});
      for (;;) {
        MouseRegs press{};
        // Mouse function 5 returns the presses since the last call in bx, the place of the last
        // one in cx and dx, and the buttons now held in ax. This loop waits for a press, the next
        // until no button is held.
        while ((press = pc.mouse({5, 0, 0, 0})).bx == 0) {
        }
        while (pc.mouse({5, 0, 0, 0}).ax != 0) {
        }
        replayed += std::to_string(press.cx) + "," + std::to_string(press.dx) + " " +
                    std::to_string(pc.time()) + "\n";
      }
      return 0;
    };
    test::RigOptions options;
    options.calendar_time = start;
    test::RigRun run = test::run_rig(script, program, options);
    // The program's loop has no exit of its own, so the run ends from outside, with this status
    // instead of the program's 0.
    EXPECT_EQ(run.status, 100) << run.errors;
    std::string expected;
    for (int i = 0; i < 12; ++i)
      expected += std::to_string(10 * i) + "," + std::to_string(5 * i) + " " +
                  std::to_string(seen[static_cast<std::size_t>(i)]) + "\n";
    EXPECT_EQ(replayed, expected) << "fraction " << fraction << "\n" << script;
    // Each within the script's spacing of the real calendar at its release.
    for (int i = 0; i < 12; ++i) {
      // Both bounds are cut to whole seconds, so the seed may differ from the real second only
      // when the release lies within 25 ms of a second's boundary.
      std::int64_t real =
          1'700'000'000'000'000 + fraction + released_at[static_cast<std::size_t>(i)];
      EXPECT_GE(seen[static_cast<std::size_t>(i)], (real - 25'000) / 1'000'000) << i;
      EXPECT_LE(seen[static_cast<std::size_t>(i)], (real + 25'000) / 1'000'000) << i;
    }
  }
}

// A cut run's record reads back whole, and a run that continues it starts its own record with
// all of it: what comes then follows at its own time from where the replay stood.
TEST(SessionRecordTest, AKeptRecordIsReadBackAndContinued) {
  Recording r(1'700'000'000'000'000, 42'000, {"-h20", "it's", "--symbols"});
  r.clock += 300'000;
  r->pressed(MouseDriver::kLeft);
  r.clock += 50'000;
  r->released(MouseDriver::kLeft);
  const std::string text = r.text("screen 0123 state 4567");
  std::string why;
  std::optional<KeptSession> kept = read_kept_session(text, why);
  ASSERT_TRUE(kept) << why;
  // The reset came exactly on a second, and the program started 42 ms before it, in the second
  // before. The script makes up the remaining 958 ms with its first wait.
  EXPECT_EQ(kept->start, 1'699'999'999);
  EXPECT_EQ(kept->arguments, (std::vector<std::string>{"-h20", "it's", "--symbols"}));
  EXPECT_EQ(kept->cut, "screen 0123 state 4567");
  EXPECT_EQ(lines_of(kept->script), lines_of(text));

  // The replay caught up 400 ms into the script; 100 ms later the player clicks.
  std::FILE* file = std::tmpfile();
  // The new run's clock starts at an arbitrary value, as only the time passed since the resume may
  // count.
  Micros clock = 5'000'000;
  SessionRecord continued({file}, [&] { return clock; }, {"--continue"});
  continued.resume(*kept, 42'000, 400, 391);
  clock += 100'000;
  continued.pressed(MouseDriver::kRight);
  continued.finish();
  std::rewind(file);
  std::string again;
  for (int c; (c = std::fgetc(file)) != EOF;) again += static_cast<char>(c);
  std::fclose(file);
  std::optional<KeptSession> reread = read_kept_session(again, why);
  ASSERT_TRUE(reread) << why << again;
  // The continued record keeps the first run's arguments, not its own --continue, so that it
  // replays from the beginning like any other record.
  EXPECT_EQ(reread->arguments, kept->arguments);
  EXPECT_EQ(reread->cut, "");
  std::vector<std::string> expected = lines_of(text);
  // The old lines stay as they were, and the new press follows 100 ms after the point where the
  // replay stood.
  expected.insert(expected.end(), {"wait 100", "press 2"});
  EXPECT_EQ(lines_of(again), expected);
}

TEST(SessionRecordTest, LinesBegunMoveWithEachLineAndAMotionAsItBegins) {
  std::FILE* file = std::tmpfile();
  Micros clock = 0;
  SessionRecord record({file}, [&] { return clock; }, {});
  std::uint64_t begun = record.lines_begun();
  // Compares with the count of the previous call and then takes the new one as its base, so each
  // check below sees only the event just before it.
  auto moved_on = [&] {
    const bool moved = record.lines_begun() != begun;
    begun = record.lines_begun();
    return moved;
  };
  record.reset(0, 0);
  EXPECT_TRUE(moved_on()) << "the reset";
  clock += 300'000;
  record.pressed(MouseDriver::kLeft);
  EXPECT_TRUE(moved_on()) << "a press";
  clock += 100'000;
  record.moved(10, 20);
  EXPECT_TRUE(moved_on()) << "a motion held back";
  clock += 5'000;
  record.moved(11, 21);
  EXPECT_FALSE(moved_on()) << "a motion overtaking it within its step";
  clock += 50'000;
  record.released(MouseDriver::kLeft);
  EXPECT_TRUE(moved_on()) << "a release";
  std::fclose(file);
}

TEST(SessionRecordTest, WhatIsNotAWholeRecordOfOursIsRefused) {
  Recording r(1'700'000'000'000'000, 0, {"-h20"});
  r->pressed(MouseDriver::kLeft);
  const std::string whole = r.text("screen 1 state 2");
  const std::string header_end = "from the mouse reset on.\n";
  // The first character after the header; the last case below counts back from here to spoil the
  // header's closing line.
  const std::size_t body = whole.find(header_end) + header_end.size();
  struct Case {
    std::string text;
    std::string why;
  };
  // The first two texts have no header at all. The others damage one thing each in a whole record:
  // the 25 characters of the end line are removed, a line is added after it, the first digit of
  // the start time is replaced, or a word of the header is changed.
  const Case cases[] = {
      {"", "not a session recorded by Kelvora"},
      {"click 10 10\n", "not a session recorded by Kelvora"},
      {whole.substr(0, whole.size() - 25), "cut short"},
      {whole + "click 1 1\n", "goes on after its end"},
      {std::string(whole).replace(whole.find("--time ") + 7, 1, "x"), "replay command is damaged"},
      {std::string(whole).replace(body - header_end.size(), 4, "frob"), "header is damaged"},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_FALSE(read_kept_session(c.text, why)) << c.why;
    EXPECT_NE(why.find(c.why), std::string::npos) << why;
  }
}

}  // namespace
}  // namespace kelvora::platform
