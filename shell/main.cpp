// The desktop program: Kelvora on the SDL host. A run is kept as it goes; `--continue` goes on
// with the one a cut run left, caught up at once from its record, and `--replay=FILE` plays a
// recording in the window at its pace before the player takes over.
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "aids/aids.h"
#include "aids/narrator.h"
#include "platform/hosts/continuing_host.h"
#include "platform/hosts/host_settings_file.h"
#include "platform/hosts/playback_host.h"
#include "platform/hosts/rig_script.h"
#include "platform/hosts/sdl_host.h"
#include "platform/os/os.h"
#include "shell/cut_digest.h"
#include "shell/kelvora.h"
#include "shell/last_resort.h"

namespace {

using namespace kelvora;
using platform::KeptSession;

// A kept record that cannot be continued is dropped, so that no later start offers it again.
void drop_kept_session() {
  if (const std::string path = platform::kept_session_path(); !path.empty()) os::remove_file(path);
}

// The record a cut run left, when it can be continued; one line says why not, and the run
// starts a new game instead.
std::optional<KeptSession> kept_session() {
  const std::string path = platform::kept_session_path();
  std::string text, why;
  auto refuse = [](const std::string& reason) -> std::optional<KeptSession> {
    std::cerr << "Kelvora: " << reason << "; a new game starts\n";
    return std::nullopt;
  };
  auto drop = [&](const std::string& reason) {
    drop_kept_session();
    return refuse(reason);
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
  if (!kept) return drop("the game kept in " + path + " cannot be continued: " + why);
  if (kept->cut.empty()) return drop("the game kept in " + path + " does not say where it was cut");
  return kept;
}

// The program on a host, with the aids a player may turn on.
struct Program {
  explicit Program(platform::Host& host) : pc(host) { aids.follow_with(narrator); }
  platform::Pc pc;
  Context context{pc};
  aids::Aids aids{context};
  const aids::AidsInstalled installed{context, aids};
  Narrator narrator{context};
};

// A run that continues `kept` on `live`: the record is replayed at once, then the player goes
// on from where it stood.
class ContinuedRun {
 public:
  ContinuedRun(platform::SdlHost& live, const KeptSession& kept)
      : kept_(kept), steps_(kept.script), live_(live) {
    live.continue_session(kept);
  }

  // The run's status; nothing, with one line, when the replay does not arrive where the record
  // was cut.
  std::optional<int> run() {
    try {
      return run_kelvora(program_.context, kept_.arguments);
    } catch (const platform::ContinueRefused&) {
      live_.continue_session(std::nullopt);
      drop_kept_session();
      std::cerr << "Kelvora: the kept game does not replay to where it was cut (it was kept by "
                   "another version of Kelvora); a new game starts\n";
      return std::nullopt;
    }
  }
  Context& context() { return program_.context; }

 private:
  bool arrived(platform::Micros script_time) {
    if (cut_digest(program_.context) != kept_.cut) return false;
    live_.resume_session(script_time / 1000, steps_.length() / 1000);
    return true;
  }

  const KeptSession& kept_;
  rig::ScriptSteps steps_;
  platform::SdlHost& live_;
  platform::ContinuingHost host_{live_, kept_.start, [this] { return steps_.next(); },
                                 [this](platform::Micros t) { return arrived(t); }};
  Program program_{host_};
};

// A recording played in the window at its pace; at its end the player takes over.
class PlaybackRun {
 public:
  PlaybackRun(platform::SdlHost& live, const KeptSession& recording)
      : recording_(recording), steps_(recording.script), live_(live) {
    live.continue_session(recording, false);
  }
  int run() { return run_kelvora(program_.context, recording_.arguments); }
  Context& context() { return program_.context; }

 private:
  const KeptSession& recording_;
  rig::ScriptSteps steps_;
  platform::SdlHost& live_;
  platform::PlaybackHost host_{
      live_, recording_.start, [this] { return steps_.next(); },
      [this](platform::Micros t) { live_.resume_session(t / 1000, steps_.length() / 1000); }};
  Program program_{host_};
};

// The recording at `path`; nothing, with one line, when it cannot be played.
std::optional<KeptSession> recording_at(const std::string& path) {
  std::string text, why;
  std::optional<KeptSession> recording;
  if (os::read_file(path, platform::kLongestKeptSession, text, why) == os::ReadResult::read)
    recording = platform::read_kept_session(text, why);
  else if (why.empty())
    why = "there is no such file";
  if (!recording)
    std::cerr << "Kelvora: the recording " << path << " cannot be played: " << why
              << "; a new game starts\n";
  return recording;
}

}  // namespace

int main(int argc, char** argv) {
  install_terminate_handler();
  return run_guarded(
      [&] {
        // First: a request to end the run ends it at every point of the start.
        os::EndingRequests ending_requests;
        const std::vector<std::string> words = os::arguments(argc, argv);
        const std::string settings_path = platform::settings_file_path();
        const platform::HostSettings settings =
            platform::read_desktop_settings(settings_path, words, std::cerr);
        const std::optional<KeptSession> kept =
            settings.continue_game ? kept_session() : std::nullopt;
        if (const std::string path = platform::kept_session_path();
            !settings.continue_game && !path.empty() && os::exists(path))
          std::cerr << "Kelvora: a game that was cut is kept; kelvora --continue goes on with it\n";
        platform::SdlHost host(ending_requests, settings, settings_path, words);
        const std::optional<KeptSession> recording =
            settings.replay_path.empty() ? std::nullopt : recording_at(settings.replay_path);
        std::optional<ContinuedRun> continued;
        std::optional<PlaybackRun> played;
        std::optional<Program> program;
        std::optional<int> status;
        Context* running = nullptr;  // the run going on
        CutPoint cut_point;
        host.follow_cut([&] { cut_point.take(*running); });
        try {
          if (recording) {
            played.emplace(host, *recording);
            running = &played->context();
            status = played->run();
          } else if (kept) {
            continued.emplace(host, *kept);
            running = &continued->context();
            status = continued->run();
          }
        } catch (const rig::ScriptError& e) {
          std::cerr << "Kelvora: the " << (recording ? "recording" : "kept game")
                    << " cannot be played: " << e.what() << "; a new game starts\n";
          if (!recording) drop_kept_session();
        }
        if (!status) {
          continued.reset();
          played.reset();
          program.emplace(host);
          running = &program->context;
          status = run_kelvora(program->context, words);
        }
        Context& ran = *running;
        host.end_session(ran.run_cut ? cut_point.digest() : "");
        return host.hold_last_screen(*status, [&] { return ran.pc.present(); });
      },
      std::cerr);
}
