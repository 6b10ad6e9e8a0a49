// The operating system seam's POSIX side and the desktop's files where only POSIX can set the
// case up: files that are not regular files in place of a settings file, a full disk; and
// folders made and finished files moved over old ones, as on Windows.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string>

#include "platform/hosts/session_record.h"
#include "platform/hosts/window_place.h"
#include "platform/hosts/written_file.h"
#include "platform/os/os.h"
#include "tests/support/rig_harness.h"
#include "tests/support/scoped_environment.h"

namespace kelvora::os {
namespace {

namespace fs = std::filesystem;

TEST(PosixSeamTest, WhatIsNotARegularFileIsRefusedWithoutWaitingOnIt) {
  test::ScratchDirectory scratch;
  const fs::path fifo = scratch.path() / "fifo", folder = scratch.path() / "folder",
                 device = scratch.path() / "device";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::create_directory(folder);
  fs::create_symlink("/dev/zero", device);
  for (const fs::path& path : {fifo, folder, device}) {
    std::ostringstream err;
    auto load = std::async(std::launch::async,
                           [&] { return platform::load_window_place(path.string(), err); });
    if (load.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
      ADD_FAILURE() << path << " blocked the read";
      // Lets a read stuck on the FIFO go, so the test can end.
      int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
      load.wait();
      ::close(writer);
      continue;
    }
    EXPECT_EQ(load.get(), std::nullopt);
    EXPECT_EQ(err.str(), "Kelvora: the window's place is not read from " + path.string() +
                             ": it is not a regular file\n");
  }
}

// The words and the environment as the system gives them, bytes beyond ASCII untouched; a
// variable set empty is there, empty.
TEST(PosixSeamTest, TheArgumentsAndTheEnvironmentAsGiven) {
  char name[] = "kelvora", word[] = "--replay=J\xc3\xb6s\xc3\xa9/r", other[] = "-e";
  char* argv[] = {name, word, other, nullptr};
  EXPECT_EQ(arguments(3, argv), (std::vector<std::string>{word, other}));
  EXPECT_EQ(arguments(1, argv), std::vector<std::string>());
  EXPECT_EQ(arguments(0, argv), std::vector<std::string>());
  test::ScopedEnvironment variable("KELVORA_TEST_VARIABLE");
  variable.set(word);
  EXPECT_EQ(environment_variable("KELVORA_TEST_VARIABLE"), word);
  variable.set("");
  EXPECT_EQ(environment_variable("KELVORA_TEST_VARIABLE"), "");
  variable.clear();
  EXPECT_EQ(environment_variable("KELVORA_TEST_VARIABLE"), std::nullopt);
}

TEST(PosixSeamTest, AFileReadOrMissingOrTooLarge) {
  test::ScratchDirectory scratch;
  const fs::path path = scratch.path() / "settings";
  std::string text = "left over", why;
  EXPECT_EQ(read_file(path.string(), 8, text, why), ReadResult::missing);
  ASSERT_TRUE(replace_file(path.string(), "12345678", why)) << why;
  EXPECT_EQ(read_file(path.string(), 8, text, why), ReadResult::read);
  EXPECT_EQ(text, "12345678");
  ASSERT_TRUE(replace_file(path.string(), "123456789", why)) << why;
  EXPECT_EQ(read_file(path.string(), 8, text, why), ReadResult::failed);
  EXPECT_EQ(why, "it is larger than 8 bytes");
  EXPECT_EQ(text, "");
}

TEST(PosixSeamTest, FoldersAreMadeAndAFinishedFileMovedOverTheOldOne) {
  test::ScratchDirectory scratch;
  const fs::path folder = scratch.path() / "state" / "kelvora", kept = folder / "session";
  std::string why;
  EXPECT_FALSE(exists(folder.string()));
  ASSERT_TRUE(make_folders(folder.string(), why)) << why;
  ASSERT_TRUE(make_folders(folder.string(), why)) << why;  // there already
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_TRUE(exists(folder.string()));
  std::ofstream(kept) << "old";
  EXPECT_TRUE(exists(kept.string()));
  EXPECT_FALSE(make_folders((kept / "below").string(), why));  // a file in the way
  EXPECT_FALSE(why.empty());

  const std::string temporary = make_temporary_file(folder.string(), "session.new-", why);
  ASSERT_FALSE(temporary.empty()) << why;
  std::ofstream(temporary) << "new";
  ASSERT_TRUE(move_over(temporary, kept.string(), why)) << why;
  std::ifstream back(kept);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(back), {}), "new");
  EXPECT_FALSE(exists(temporary));
  why.clear();
  EXPECT_FALSE(move_over(temporary, kept.string(), why));
  EXPECT_EQ(why, "No such file or directory");
}

TEST(PosixSeamTest, ARecordOnAFullDiskIsKnownNotWholeAtItsClose) {
  // The session record and the run's own kept copy: one on a full disk, one in a folder.
  test::ScratchDirectory scratch;
  std::FILE* full = std::fopen("/dev/full", "w");
  std::FILE* kept = std::fopen((scratch.path() / "kept").c_str(), "w");
  ASSERT_NE(full, nullptr);
  ASSERT_NE(kept, nullptr);
  {
    platform::SessionRecord record({full, kept}, [] { return platform::Micros{0}; }, {});
    record.reset(1'000'000, 0);
    record.pressed(1);
    record.finish();
    EXPECT_EQ(record.write_error(full), ENOSPC);
    EXPECT_EQ(record.write_error(kept), 0);
    EXPECT_EQ(platform::close_written_file(full, record.write_error(full)), std::strerror(ENOSPC));
    EXPECT_EQ(platform::close_written_file(kept, record.write_error(kept)), "");
  }
  // Held in the stream's buffer, the failure shows at the close itself.
  full = std::fopen("/dev/full", "w");
  ASSERT_NE(full, nullptr);
  std::fputs("present 3\n", full);
  EXPECT_EQ(platform::close_written_file(full, 0), std::strerror(ENOSPC));
}

}  // namespace
}  // namespace kelvora::os
