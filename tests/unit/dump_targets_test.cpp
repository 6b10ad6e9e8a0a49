// The places the rig's dump gives the harnesses to click and look at: the lines, holes and
// rating slots, the palette discs, the panel buttons with their hit zones, the secret while
// "cheat" shows it, and the open dialog box, at both screen sizes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/game_script.h"
#include "tests/support/rig_harness.h"

namespace kelvora {
namespace {

using test::GameScript;

// A plain substring search, so the expected text has to match the dump's spacing, key order and
// number format exactly. A hit anywhere in the dump counts, which is why the expected pieces begin
// with their key or the button's name.
bool has(const std::string& json, const std::string& part) {
  return json.find(part) != std::string::npos;
}

TEST(DumpTargets, PlacesOfTheBoardThePaletteAndTheButtons) {
  struct Case {
    int height;
    const char* line_y;
    const char* first_hole;
    const char* first_disc;
    const char* line_complete;
  };
  // Twelve lines run from y 40 in steps of 36 at 480 rows (40 + 11 * 36 = 436), and from 30 in
  // steps of 26 at 350 (30 + 11 * 26 = 316). The hole and disc pieces stop after the second entry,
  // so they pin the start and spacing of each row but not its length.
  const Case cases[] = {
      {480, "\"line_y\": [40,76,112,148,184,220,256,292,328,364,400,436],",
       "\"current_holes\": [{\"x\":158,\"y\":40},{\"x\":188,\"y\":40},",
       "\"palette_discs\": [{\"color\":14,\"x\":383,\"y\":90},{\"color\":1,\"x\":411,\"y\":90},",
       "{\"name\":\"line_complete_button\",\"outline\":{\"left\":359,\"top\":155,\"right\":461,"
       "\"bottom\":180},\"hit\":{\"left\":359,\"top\":155,\"right\":461,\"bottom\":180}}"},
      // At 350 lines the hit zone is real-valued: it takes in the outline's bottom row.
      {350, "\"line_y\": [30,56,82,108,134,160,186,212,238,264,290,316],",
       "\"current_holes\": [{\"x\":158,\"y\":30},{\"x\":188,\"y\":30},",
       "\"palette_discs\": [{\"color\":14,\"x\":383,\"y\":65},{\"color\":1,\"x\":411,\"y\":65},",
       "{\"name\":\"line_complete_button\",\"outline\":{\"left\":359,\"top\":106,\"right\":461,"
       "\"bottom\":131},\"hit\":{\"left\":359,\"top\":106.148224,\"right\":461,"
       "\"bottom\":131.14822}}"},
  };
  for (const Case& k : cases) {
    GameScript script(k.height);
    // The first dump has to come before start_game(), since it is the one expected to have no
    // current holes.
    script.wait(10).dump("options").start_game().wait(100).dump("line1");
    std::vector<std::string> args;
    // The height reaches the script through its constructor and the program through this argument,
    // so the two must be kept in step.
    if (k.height == 350) args.push_back("-e");
    test::RigRun run = test::run_rig(script.text(), args);
    // Stops the test before dumps.at(), which throws if the run ended without writing that dump.
    ASSERT_EQ(run.status, 100) << run.errors;
    const std::string& options = run.dumps.at("options");
    const std::string& line1 = run.dumps.at("line1");
    EXPECT_TRUE(has(options, "\"current_holes\": [],")) << k.height;  // no line yet
    EXPECT_TRUE(has(options, "\"dialog\": null,")) << k.height;
    EXPECT_TRUE(has(line1, k.line_y)) << line1;
    // The x positions are the same at both heights; only the rows move.
    EXPECT_TRUE(has(line1, "\"guess_x\": [158,188,218,248,278],")) << k.height;
    EXPECT_TRUE(has(line1, "\"rating_slot_x\": [50,68,86,104,122],")) << k.height;
    EXPECT_TRUE(has(line1, k.first_hole)) << line1;
    EXPECT_TRUE(has(line1, k.first_disc)) << line1;
    EXPECT_TRUE(has(line1, k.line_complete)) << line1;
    EXPECT_TRUE(has(line1, "\"name\":\"exit_button\"")) << k.height;
  }
}

TEST(DumpTargets, TheOpenDialogAndTheRevealedSecret) {
  GameScript script;
  script.click(380, 200).wait(10).dump("hint").dialog_ok(100, 100);  // a miss shows the hint
  // The dump sits between opening the box and answering it, so it catches the dialog and the
  // secret together.
  script.start_game().cheat().wait(10).dump("cheat").dialog_first(300, 100).wait(1500);
  script.dump("after");
  // The empty list is given its type because run_rig also accepts a program as its second
  // argument.
  test::RigRun run = test::run_rig(script.text(), std::vector<std::string>{});
  ASSERT_EQ(run.status, 100) << run.errors;
  EXPECT_TRUE(has(run.dumps.at("hint"),
                  "\"dialog\": {\"box\":{\"left\":100,\"top\":100,\"right\":300,\"bottom\":200},"
                  "\"buttons\":[{\"label\":\"yes\",\"outline\":{\"left\":170,\"top\":160,"
                  "\"right\":230,\"bottom\":185}}],\"pointer\":{\"x\":215,\"y\":173}},"))
      << run.dumps.at("hint");
  // With two buttons the pointer rests on the second: 465 is 420 + 45 and 173 is 160 + 13, the
  // same offsets as on the hint's only button (170 + 45 = 215).
  const std::string& cheat = run.dumps.at("cheat");
  EXPECT_TRUE(
      has(cheat,
          "\"dialog\": {\"box\":{\"left\":300,\"top\":100,\"right\":500,\"bottom\":200},"
          "\"buttons\":[{\"label\":\"I cheat!\",\"outline\":{\"left\":320,\"top\":160,"
          "\"right\":380,\"bottom\":185}},{\"label\":\"ok...\",\"outline\":{\"left\":420,"
          "\"top\":160,\"right\":480,\"bottom\":185}}],\"pointer\":{\"x\":465,\"y\":173}},"))
      << cheat;
  // Five pegs 15 apart, half the spacing of the guess holes, below the last line at y 436.
  EXPECT_TRUE(has(cheat,
                  "\"reveal_pegs\": [{\"x\":451,\"y\":460},{\"x\":466,\"y\":460},{\"x\":481,"
                  "\"y\":460},{\"x\":496,\"y\":460},{\"x\":511,\"y\":460}],"))
      << cheat;
  EXPECT_TRUE(has(run.dumps.at("after"), "\"dialog\": null,"));
}

// Which screen waits for clicks, as the program's routines say: the options phase, a line, a
// dialog over either, the end display; the "new game" options phase inside a line, and the
// line again once its dialog is gone.
TEST(DumpTargets, TheScreenShown) {
  GameScript script;
  script.wait(10).dump("options").click(380, 200).wait(10).dump("hint").dialog_ok(100, 100);
  script.wait(10).dump("options_again").start_game().wait(10).dump("line");
  script.erase_line()
      .wait(10)
      .dump("erase_dialog")
      .dialog_second(160, 80)
      .wait(10)
      .dump("line_again");
  script.new_game().dialog_first(150, 200).wait(10).dump("new_game_options").start_game();
  script.end_game().dialog_first(50, 50).wait(3000).dump("end");
  test::RigRun run = test::run_rig(script.text(), std::vector<std::string>{});
  ASSERT_EQ(run.status, 100) << run.errors;
  const std::pair<const char*, const char*> expected[] = {
      {"options", "\"screen\": \"options_phase\""},
      {"hint", "\"screen\": \"dialog\""},
      {"options_again", "\"screen\": \"options_phase\""},
      {"line", "\"screen\": \"line\""},
      {"erase_dialog", "\"screen\": \"dialog\""},
      {"line_again", "\"screen\": \"line\""},
      {"new_game_options", "\"screen\": \"options_phase\""},
      {"end", "\"screen\": \"end_display\""},
  };
  for (const auto& [dump, screen] : expected)
    EXPECT_TRUE(has(run.dumps.at(dump), screen)) << dump << ": " << run.dumps.at(dump);
}

}  // namespace
}  // namespace kelvora
