// The headless host on its own: PNG files, the virtual clock and calendar, the tone log, the
// console streams, the pointing-device setting and the screen it keeps.
#include "platform/hosts/headless_host.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/pc.h"
#include "platform/png/png_file.h"
#include "tests/support/rig_harness.h"

namespace kelvora::platform {
namespace {

IndexedImage every_colour_image(int height) {
  IndexedImage image;
  image.width = kScreenWidth;
  image.height = height;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < kScreenWidth; ++x)
      image.pixels.push_back(static_cast<std::uint8_t>((x / 7 + y * 3) % 16));
  return image;
}

TEST(PngFile, RoundTripKeepsColourNumbersAndPalette) {
  test::ScratchDirectory scratch;
  const auto& dir = scratch.path();
  for (int height : {480, 350}) {
    IndexedImage image = every_colour_image(height);
    // A background colour set to another entry's colour: numbers must not merge.
    image.palette[0] = kStandardPalette[1];
    std::string path = (dir / ("screen" + std::to_string(height) + ".png")).string();
    write_png(path, image);
    EXPECT_EQ(read_png(path), image) << height;
  }
}

TEST(PngFile, FailuresNameTheFile) {
  test::ScratchDirectory scratch;
  const auto& dir = scratch.path();
  std::string not_png = (dir / "not.png").string();
  std::ofstream(not_png) << "plain text";
  std::string missing_dir = (dir / "missing" / "a.png").string();

  EXPECT_THROW(read_png(not_png), std::runtime_error);
  EXPECT_THROW(read_png((dir / "absent.png").string()), std::runtime_error);
  try {
    write_png(missing_dir, every_colour_image(350));
    ADD_FAILURE() << "wrote into a missing directory";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(missing_dir), std::string::npos) << e.what();
  }
  IndexedImage bad = every_colour_image(350);
  bad.pixels[5] = 16;
  EXPECT_THROW(write_png((dir / "bad.png").string(), bad), std::runtime_error);
}

class HeadlessHostTest : public testing::Test {
 protected:
  HeadlessHost make(HeadlessHost::Settings settings = {}) {
    return HeadlessHost(settings, in, out, err);
  }
  std::istringstream in{"ab"};
  std::ostringstream out, err;
  MouseDriver mouse;
};

TEST_F(HeadlessHostTest, ClockIsVirtualAndCalendarFollowsIt) {
  HeadlessHost host = make({.calendar_start = 1'000'000'000});
  EXPECT_EQ(host.now(), 0);
  EXPECT_EQ(host.calendar_time(), 1'000'000'000);
  host.wait_until(2'500'000, mouse);
  EXPECT_EQ(host.now(), 2'500'000);
  EXPECT_EQ(host.calendar_time(), 1'000'000'002);
  host.wait_until(1'000'000, mouse);  // a wait behind the clock does not turn it back
  EXPECT_EQ(host.now(), 2'500'000);
}

TEST_F(HeadlessHostTest, ToneLogRecordsChangesAtTheVirtualClock) {
  HeadlessHost host = make({.keep_tones = true});
  host.set_tone(0, 0.0);  // silence to begin with: no change
  host.set_tone(0, 440.5);
  host.wait_until(30'000, mouse);
  host.set_tone(10'000, 440.5);  // the same tone again: no change
  host.set_tone(10'000, 0.0);    // stamped behind the clock: starts now
  host.set_tone(45'999, 100.0);  // whole milliseconds
  std::vector<ToneChange> expected = {{0, 440.5}, {30, 0.0}, {45, 100.0}};
  EXPECT_EQ(host.tones(), expected);
}

TEST_F(HeadlessHostTest, ConsoleUsesItsStreams) {
  HeadlessHost host = make();
  host.write_console("hello ");
  host.write_console("world\n");
  host.flush_console();
  host.write_error("oops\n");
  EXPECT_EQ(out.str(), "hello world\n");
  EXPECT_EQ(err.str(), "oops\n");
  // Standard input comes a line at a time, at once, with no script keys to type.
  Pc pc(host);
  std::string read;
  for (int c; (c = pc.getchar()) != -1;) read += static_cast<char>(c);
  EXPECT_EQ(read, "ab");
  EXPECT_EQ(pc.getchar(), -1);
}

TEST_F(HeadlessHostTest, HighCharactersReadAsPositive) {
  in.str("\xE9");
  HeadlessHost host = make();
  Pc pc(host);
  EXPECT_EQ(pc.getchar(), 0xE9);
}

TEST_F(HeadlessHostTest, PointingDeviceSetting) {
  EXPECT_TRUE(make().has_pointing_device());
  EXPECT_FALSE(make({.pointing_device = false}).has_pointing_device());
}

TEST_F(HeadlessHostTest, ScreenIsTheLastFramePresentedWithoutCursor) {
  HeadlessHost host = make();
  IndexedImage image = every_colour_image(350);
  std::array<std::uint32_t, 16> palette = kStandardPalette;
  palette[0] = 0x0000AA;
  Frame frame{image.pixels.data(), kScreenWidth, 350, &palette, true, 10, 10, 1};
  host.present(frame);
  image.palette = palette;
  EXPECT_EQ(host.screen(), image);

  // A frame of the same version is not copied again; a new version is.
  image.pixels[0] = 15;
  host.present(frame);
  EXPECT_NE(host.screen().pixels[0], 15);
  frame.version = 2;
  host.present(frame);
  EXPECT_EQ(host.screen().pixels[0], 15);
}

TEST_F(HeadlessHostTest, WaitForInputWithNoScriptEndsTheRun) {
  HeadlessHost host = make();
  host.poll_input(mouse, false);  // a query that finds nothing is not yet a wait
  try {
    host.poll_input(mouse, true);
    ADD_FAILURE() << "the run went on";
  } catch (const RunEnded& ended) {
    EXPECT_EQ(ended.status, 100);
  }
}

}  // namespace
}  // namespace kelvora::platform
