// The desktop program: Kelvora on the SDL host. A run is kept as it goes; `--continue` goes on
// with the one a cut run left, caught up at once from its record.
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "aids/aids.h"
#include "aids/narrator.h"
#include "platform/hosts/continuing_host.h"
#include "platform/hosts/host_settings_file.h"
#include "platform/hosts/rig_script.h"
#include "platform/hosts/sdl_host.h"
#include "platform/os/os.h"
#include "shell/cut_digest.h"
#include "shell/kelvora.h"
#include "shell/last_resort.h"

namespace {

using namespace kelvora;
using platform::KeptSession;

// The record a cut run left, when it can be continued; one line says why not, and the run
// starts a new game instead.
std::optional<KeptSession> kept_session() {
  const std::string path = platform::kept_session_path();
  std::string text, why;
  auto refuse = [](const std::string& reason) -> std::optional<KeptSession> {
    std::cerr << "Kelvora: " << reason << "; a new game starts\n";
    return std::nullopt;
  };
  if (path.empty()) return refuse("there is no game to continue (no state folder)");
  switch (os::read_file(path, platform::kLongestKeptSession, text, why)) {
    case os::ReadResult::missing:
      return refuse("there is no game to continue");
    case os::ReadResult::failed:
      return refuse("the game kept in " + path + " cannot be read: " + why);
    case os::ReadResult::read:
      break;
  }
  std::optional<KeptSession> kept = platform::read_kept_session(text, why);
  if (!kept) return refuse("the game kept in " + path + " cannot be continued: " + why);
  if (kept->cut.empty())
    return refuse("the game kept in " + path + " does not say where it was cut");
  return kept;
}

// The game's run, `words` its arguments.
int run_game(Context& context, const std::vector<std::string>& words) {
  std::vector<const char*> argv{"kelvora"};
  for (const std::string& word : words) argv.push_back(word.c_str());
  argv.push_back(nullptr);
  return run_kelvora(context, static_cast<int>(argv.size()) - 1, argv.data());
}

// A run that continues `kept` on `live`: the record is replayed at once, then the player goes
// on from where it stood.
class ContinuedRun {
 public:
  ContinuedRun(platform::SdlHost& live, const KeptSession& kept)
      : kept_(kept), lines_(rig::parse_script(kept.script)), live_(live) {
    live.continue_session(kept);
  }

  // The run's status; nothing, with one line, when the replay does not arrive where the record
  // was cut.
  std::optional<int> run() {
    try {
      return run_game(context_, kept_.arguments);
    } catch (const platform::ContinueRefused&) {
      live_.continue_session(std::nullopt);
      std::cerr << "Kelvora: the kept game does not replay to where it was cut (it was kept by "
                   "another version of Kelvora); a new game starts\n";
      return std::nullopt;
    }
  }
  Context& context() { return context_; }

 private:
  std::optional<platform::ScriptedEvent> next_event() {
    std::optional<platform::ScriptedEvent> event = timeline_.next();
    if (event) length_ += event->length;
    return event;
  }
  bool arrived(platform::Micros script_time) {
    if (cut_digest(context_) != kept_.cut) return false;
    live_.resume_session(script_time / 1000, length_ / 1000);
    return true;
  }

  const KeptSession& kept_;
  std::vector<rig::ScriptLine> lines_;
  std::size_t next_line_ = 0;
  rig::Timeline timeline_{[this]() -> std::optional<rig::ScriptLine> {
    if (next_line_ == lines_.size()) return std::nullopt;
    return lines_[next_line_++];
  }};
  platform::Micros length_ = 0;  // of the script's steps taken so far
  platform::SdlHost& live_;
  platform::ContinuingHost host_{live_, kept_.start, [this] { return next_event(); },
                                 [this](platform::Micros t) { return arrived(t); }};
  platform::Pc pc_{host_};
  Context context_{pc_};
  aids::Aids aids_{context_};
  const aids::AidsInstalled installed_{context_, aids_};
};

}  // namespace

int main(int argc, char** argv) {
  install_terminate_handler();
  return run_guarded(
      [&] {
        // First: a request to end the run ends it at every point of the start.
        os::EndingRequests ending_requests;
        const std::vector<std::string> words(argv + 1, argv + argc);
        const std::string settings_path = platform::settings_file_path();
        const platform::HostSettings settings =
            platform::read_desktop_settings(settings_path, words, std::cerr);
        const std::optional<KeptSession> kept =
            settings.continue_game ? kept_session() : std::nullopt;
        if (const std::string path = platform::kept_session_path();
            !settings.continue_game && !path.empty() && std::filesystem::exists(path))
          std::cerr << "Kelvora: a game that was cut is kept; kelvora --continue goes on with it\n";
        platform::SdlHost host(ending_requests, settings, settings_path, words);
        std::optional<ContinuedRun> continued;
        std::optional<int> status;
        if (kept) {
          try {
            continued.emplace(host, *kept);
            status = continued->run();
          } catch (const rig::ScriptError& e) {
            std::cerr << "Kelvora: the kept game cannot be continued: " << e.what()
                      << "; a new game starts\n";
          }
        }
        std::optional<platform::Pc> pc;
        std::optional<Context> context;
        std::optional<aids::Aids> aids;
        std::optional<aids::AidsInstalled> installed;
        std::optional<Narrator> narrator;
        if (!status) {
          continued.reset();
          pc.emplace(host);
          context.emplace(*pc);
          aids.emplace(*context);
          installed.emplace(*context, *aids);
          narrator.emplace(*context);
          aids->follow_frames([&](const platform::Frame& frame) { narrator->presenting(frame); });
          status = run_game(*context, words);
        }
        Context& ran = continued ? continued->context() : *context;
        host.end_session(ran.run_cut ? cut_digest(ran) : "");
        return host.hold_last_screen(*status, [&] { return ran.pc.present(); });
      },
      std::cerr);
}
