// Running a program under a script: the host, the PC and the context for one run, the shots
// and dumps as they come due, and the run's status.
#include "tools/rig/rig_engine.h"

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "aids/aids.h"
#include "aids/narrator.h"
#include "tools/rig/output_file.h"
#include "tools/rig/state_json.h"
#include "tools/rig/tone_log.h"

namespace kelvora::rig {

namespace {

using platform::HeadlessHost;
using platform::ScriptedEvent;

// Takes the script's shots and dumps; a capture that cannot be written ends the run.
class Captures {
 public:
  // Keeps references, not copies, so everything passed in must outlive this object. run_script
  // meets this by declaring it after the locals it hands over.
  Captures(const Timeline& timeline, const RigSettings& settings, HeadlessHost& host,
           const Context& context, aids::KeyPlay& keys, RigResult& result, std::ostream& err)
      : timeline_(timeline),
        settings_(settings),
        host_(host),
        context_(context),
        keys_(keys),
        result_(result),
        err_(err) {}

  void take(const ScriptedEvent& event) {
    // The host takes the next step only after this one, so the timeline is still on its line.
    const ScriptLine& line = timeline_.line();
    // Checked before the try, so a mismatch between host and timeline is not reported as a capture
    // that could not be written, and failed_ stays false.
    if (line.number != event.line) throw std::logic_error("a capture from another script line");
    try {
      if (line.command == ScriptLine::Command::shot) {
        const platform::IndexedImage screen = host_.shot();
        // The picture goes into the result before the file is written, so it stays there even if
        // the save then fails. A later shot under the same name replaces it.
        if (settings_.keep_in_memory) result_.shots[line.file] = screen;
        if (writes_file(line.file)) {
          std::vector<std::uint8_t> png = platform::png_bytes(screen);
          save(line.file, {reinterpret_cast<const char*>(png.data()), png.size()});
        }
      } else {
        std::string json = state_json(context_, &keys_);
        // The file has to be written before the move on the next line, which gives the text away
        // to the result.
        if (writes_file(line.file)) save(line.file, json);
        if (settings_.keep_in_memory) result_.dumps[line.file] = std::move(json);
      }
    } catch (const std::exception& e) {
      err_ << "kelvora-rig: line " << line.number << ": " << e.what() << '\n';
      // Set before the throw, because run_script decides by this flag and not by the status: a
      // program may return the same number on its own account.
      failed_ = true;
      throw platform::RunEnded{kCannotWrite};
    }
  }

  bool failed() const { return failed_; }

 private:
  bool writes_file(const std::string& name) const {
    // With the setting on, "a.png" has no parent path and gets no file, while "out/a.png" is still
    // written. With it off, both are written.
    return !settings_.keep_bare_names_in_memory || std::filesystem::path(name).has_parent_path();
  }

  void save(const std::string& name, std::string_view content) {
    OutputFile file(name);
    file.stream().write(content.data(), static_cast<std::streamsize>(content.size()));
    file.finish();
    // Reached only when finish() has not thrown, so the list names files that are in place. A name
    // saved twice is listed twice.
    if (settings_.keep_in_memory) result_.files_written.push_back(name);
  }

  const Timeline& timeline_;
  const RigSettings& settings_;
  HeadlessHost& host_;
  const Context& context_;
  aids::KeyPlay& keys_;
  RigResult& result_;
  std::ostream& err_;
  bool failed_ = false;
};

}  // namespace

RigResult run_script(const ScriptSource& script, const RigSettings& settings,
                     const Program& program, std::istream& in, std::ostream& out,
                     std::ostream& err) {
  RigResult result;
  HeadlessHost host(
      {settings.calendar_start, settings.pointing_device, settings.keep_in_memory, settings.host},
      in, out, err);
  platform::Pc pc(host);
  // The context is built on the Pc and the Pc on the host, so this order of declaration matters:
  // destruction runs backwards and takes down the users first.
  Context context(pc);
  aids::Aids aids(context);
  const aids::AidsInstalled installed(context, aids);
  Narrator narrator(context);
  aids.follow_with(narrator);
  Timeline timeline(script);
  Captures captures(timeline, settings, host, context, aids.key_play(), result, err);
  // Both callbacks capture locals of this function by reference, so the host may call them only
  // while this call is running. The first supplies events, the second takes the capture for an
  // event.
  host.set_script([&] { return timeline.next(); },
                  [&](const ScriptedEvent& e) { captures.take(e); });
  if (settings.tone_log)
    host.set_tone_handler(
        [&](const platform::ToneChange& t) { write_tone(*settings.tone_log, t); });
  if (settings.say_log)
    host.set_say_handler([&](std::string_view sentence) { *settings.say_log << sentence << '\n'; });

  int status = 0;
  try {
    // The program either returns its status or is cut short by RunEnded, which a failed capture
    // throws from inside this call. Other exceptions are not caught here.
    status = program(context);
  } catch (const platform::RunEnded& ended) {
    status = ended.status;
  }
  out.flush();

  if (captures.failed()) {
    status = kCannotWrite;
  } else if (std::optional<int> left = host.first_line_left()) {
    err << "kelvora-rig: the program ended (status " << status
        << ") with script lines left, from line " << *left << '\n';
    status = kLinesLeft;
  }
  // Everything below is read while the host, the Pc and the context still exist. It runs after an
  // early end too, so the result then shows the state at the point where the run stopped.
  result.status = status;
  result.tones = host.tones();
  result.final_screen = platform::image_of(pc.graphics().frame());
  result.last_shown = host.screen();
  for (int row = 0; row < platform::TextScreen::kRows; ++row)
    result.text_rows.push_back(pc.text_screen().row_text(row));
  result.state = context.state;
  result.layout = context.layout;
  return result;
}

RigResult run_script(const std::vector<ScriptLine>& script, const RigSettings& settings,
                     const Program& program, std::istream& in, std::ostream& out,
                     std::ostream& err) {
  std::size_t next = 0;
  // Hands out copies in order and moves the shared index on. At the end the index stays put, so
  // further calls keep returning nullopt, as does the first call on an empty script.
  auto lines = [&]() -> std::optional<ScriptLine> {
    if (next == script.size()) return std::nullopt;
    return script[next++];
  };
  return run_script(lines, settings, program, in, out, err);
}

}  // namespace kelvora::rig
