// The host's settings: the three layers and their precedence, what cannot be read, the
// settings file's form, and the desktop's file kept whole and refused when it is no file.
#include "platform/host_settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/hosts/host_settings_file.h"

namespace kelvora::platform {
namespace {

Environment environment_of(std::map<std::string, std::string> variables) {
  // The map is captured by value because the lambda outlives this call. A missing name gives
  // nullopt, which keeps an unset variable distinct from one set to an empty string.
  return [variables](const char* name) -> std::optional<std::string> {
    auto found = variables.find(name);
    if (found == variables.end()) return std::nullopt;
    return found->second;
  };
}

TEST(HostSettingsTest, TheCommandLineStandsOverTheEnvironmentOverTheFile) {
  struct Case {
    std::string file;
    std::map<std::string, std::string> environment;
    std::vector<std::string> words;
    bool symbols, speech, sound;
    SpeakerModel speaker;
  };
  // The first case pins the defaults that the others build on. In the fifth, the file says cone
  // and no sound: the environment's square beats the file's speaker, --sound=yes beats the file's
  // sound, and --speech adds what neither lower layer mentions.
  const Case cases[] = {
      {"", {}, {}, false, false, true, SpeakerModel::square},
      {"symbols yes\nspeaker cone\n", {}, {}, true, false, true, SpeakerModel::cone},
      {"symbols yes\n", {{"KELVORA_SYMBOLS", "no"}}, {}, false, false, true, SpeakerModel::square},
      {"symbols yes\n",
       {{"KELVORA_SYMBOLS", "no"}},
       {"--symbols"},
       true,
       false,
       true,
       SpeakerModel::square},
      {"speaker cone\nsound no\n",
       {{"KELVORA_SPEAKER", "square"}},
       {"--sound=yes", "--speech"},
       false,
       true,
       true,
       SpeakerModel::square},
      // The game's own options and other words are not the host's.
      {"",
       {},
       {"-h20", "-v6", "x", "--speaker=cone", "--symbols=no"},
       false,
       false,
       true,
       SpeakerModel::cone},
  };
  for (const Case& c : cases) {
    std::vector<std::string> problems;
    HostSettings s = read_host_settings(c.file, environment_of(c.environment), c.words, problems);
    EXPECT_EQ(s.symbols, c.symbols) << c.file;
    EXPECT_EQ(s.speech, c.speech) << c.file;
    EXPECT_EQ(s.sound, c.sound) << c.file;
    EXPECT_EQ(s.speaker, c.speaker) << c.file;
    // The message is evaluated only when the check fails, so front() is reached only with an
    // element in the list.
    EXPECT_TRUE(problems.empty()) << problems.front();
  }
}

TEST(HostSettingsTest, OnlyTheCommandLineContinuesOrReplays) {
  std::vector<std::string> problems;
  // The same two settings are offered in layers that may not carry them. The file's line is
  // reported as unknown, while KELVORA_REPLAY adds no line and does not displace the command
  // line's path, whose blank is kept.
  HostSettings s =
      read_host_settings("continue yes\n", environment_of({{"KELVORA_REPLAY", "/tmp/e"}}),
                         {"--continue", "--replay=/tmp/a b"}, problems);
  EXPECT_TRUE(s.continue_game);
  EXPECT_EQ(s.replay_path, "/tmp/a b");
  // ASSERT rather than EXPECT, because the next check indexes problems[0] and must not run on an
  // empty list.
  ASSERT_EQ(problems.size(), 1u);  // the file's line is not a setting
  EXPECT_NE(problems[0].find("unknown setting 'continue'"), std::string::npos) << problems[0];

  problems.clear();
  // Without "=" and a path the option leaves replay_path empty and adds one line; the list was
  // cleared first so that this line is the only one counted.
  EXPECT_EQ(read_host_settings("", environment_of({}), {"--replay"}, problems).replay_path, "");
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("--replay needs a file"), std::string::npos) << problems[0];
}

TEST(HostSettingsTest, ThePathsComeFromTheEnvironment) {
  std::vector<std::string> problems;
  HostSettings s = read_host_settings(
      "", environment_of({{"KELVORA_RECORD", "/tmp/r"}, {"KELVORA_PRESENT_LOG", "/tmp/p"}}), {},
      problems);
  EXPECT_EQ(s.record_path, "/tmp/r");
  EXPECT_EQ(s.present_log_path, "/tmp/p");
}

TEST(HostSettingsTest, WhatCannotBeReadIsOneLineAndChangesNothing) {
  struct Case {
    std::string file;
    std::map<std::string, std::string> environment;
    std::vector<std::string> words;
    std::string said;
  };
  const Case cases[] = {
      {"", {}, {"--colour"}, "Kelvora: unknown option '--colour' is ignored"},
      {"", {}, {"--speaker"}, "--speaker needs a value"},
      {"", {}, {"--speaker=loud"}, "speaker is square or cone, not 'loud'"},
      {"", {}, {"--symbols=maybe"}, "symbols is yes or no, not 'maybe'"},
      {"", {{"KELVORA_SOUND", "off"}}, {}, "KELVORA_SOUND: sound is yes or no, not 'off'"},
      {"\n\ncolour red\n", {}, {}, "line 3: unknown setting 'colour' is ignored"},
      // Control characters never reach the terminal, and a long value is cut short.
      {"speaker \033]0;PWNED\007\033[2J\n", {}, {}, "not '?]0;PWNED??[2J'"},
      {"speaker " + std::string(10'000, 'x') + "\n",
       {},
       {},
       "not '" + std::string(40, 'x') + "'..."},
  };
  for (const Case& c : cases) {
    std::vector<std::string> problems;
    HostSettings s = read_host_settings(c.file, environment_of(c.environment), c.words, problems);
    // Comparing with a default-built HostSettings shows that a refused value leaves the default
    // standing: "loud" leaves the speaker square.
    EXPECT_EQ(s, HostSettings{}) << c.said;
    ASSERT_EQ(problems.size(), 1u) << c.said;
    // Searches for a part of the line, since some cases spell out only the end of the message and
    // not what precedes it.
    EXPECT_NE(problems[0].find(c.said), std::string::npos) << problems[0];
    EXPECT_LT(problems[0].size(), 200u);
  }
}

TEST(HostSettingsTest, TheFileReadsBackAsWritten) {
  // Symbols, sound and speaker are all set away from their defaults, so a line lost in writing or
  // reading would show up as a difference.
  HostSettings chosen;
  chosen.symbols = true;
  chosen.sound = false;
  chosen.speaker = SpeakerModel::cone;
  chosen.record_path = "/not/kept";
  std::vector<std::string> problems;
  HostSettings read;
  apply_settings_file(read, format_settings_file(chosen), problems);
  EXPECT_TRUE(problems.empty());
  // The record path belongs to one run and is not written to the file, so it is cleared before the
  // comparison.
  chosen.record_path.clear();
  EXPECT_EQ(read, chosen);
}

// Gives each test an existing, empty-named-for-it folder under the system's temporary directory.
class SettingsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name together keep tests that run at the same time out of each
    // other's folders.
    folder_ = std::filesystem::temp_directory_path() /
              ("kelvora-settings-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder_);
  }
  // Runs even after a failed ASSERT in the test body, so the folder does not outlive the test.
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::filesystem::path folder_;
};

TEST_F(SettingsFileTest, AChangedSettingIsKeptWithoutTheRunsOwnLayers) {
  // The "kelvora" folder does not exist yet; SetUp makes only its parent, so the first
  // remember_settings has to create it.
  const std::string path = (folder_ / "kelvora" / "settings").string();
  std::ostringstream err;
  ASSERT_TRUE(remember_settings(
      path, [](HostSettings& s) { s.speaker = SpeakerModel::cone; }, err));
  // This change touches symbols alone. The cone checked below survives only if the stored settings
  // are read before the new ones are written.
  ASSERT_TRUE(remember_settings(
      path, [](HostSettings& s) { s.symbols = true; }, err));
  // The run's command line turns speech on; the file keeps only what was changed.
  HostSettings s = read_desktop_settings(path, {"--speech"}, err);
  EXPECT_TRUE(s.symbols);
  EXPECT_TRUE(s.speech);
  EXPECT_EQ(s.speaker, SpeakerModel::cone);
  EXPECT_EQ(err.str(), "");
  std::vector<std::string> problems;
  // Parses the file's text directly, without any command-line words, to show that reading with
  // --speech did not write speech back.
  HostSettings kept;
  std::ifstream file(path);
  std::string text((std::istreambuf_iterator<char>(file)), {});
  apply_settings_file(kept, text, problems);
  EXPECT_FALSE(kept.speech);
  // Nothing may be left under the ".new" name once the settings have been stored.
  EXPECT_FALSE(std::filesystem::exists(path + ".new"));
}

// A FIFO is POSIX's; the Windows side refuses a folder (os_windows_test.cpp).
#ifndef _WIN32
TEST_F(SettingsFileTest, WhatIsNotARegularFileIsRefusedWithoutBlocking) {
  const std::string fifo = (folder_ / "settings").string();
  // Must succeed for the test to mean anything: with no FIFO there, the path would simply be
  // missing, which is the quiet case checked at the end.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::ostringstream err;
  HostSettings s = read_desktop_settings(fifo, {}, err);  // would block if it were opened
  EXPECT_EQ(s, HostSettings{});
  EXPECT_NE(err.str().find("is not a regular file"), std::string::npos) << err.str();
  std::ostringstream none;
  // A missing file is an ordinary state, giving defaults and no message, unlike the FIFO. It gets
  // its own stream because err already holds the refusal.
  EXPECT_EQ(read_desktop_settings((folder_ / "missing").string(), {}, none), HostSettings{});
  EXPECT_EQ(none.str(), "");
}
#endif

}  // namespace
}  // namespace kelvora::platform
