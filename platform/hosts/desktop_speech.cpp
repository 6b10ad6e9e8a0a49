// DesktopSpeech through libspeechd: a queue of sentences and the thread that sends them.
#include "platform/hosts/desktop_speech.h"

#include <libspeechd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "platform/os/os.h"

namespace kelvora::platform {

namespace {

// Behind a server that takes its time, sentences past these are dropped: they are stale.
constexpr std::size_t kMostQueued = 64;
// How long the end of the run waits for the queued sentences to be sent.
constexpr auto kPlayOut = std::chrono::seconds(1);
// A server that leaves a sentence unanswered this long is taken as stuck.
constexpr int kReplySeconds = 2;

enum class Wanted { undecided, on, off };

// Whether GNOME's screen reader is on, as gsettings tells where it is installed; off when it
// cannot say.
bool screen_reader_on() {
  return os::first_output_line({"gsettings", "get", "org.gnome.desktop.a11y.applications",
                                "screen-reader-enabled"}) == "true";
}

}  // namespace

struct DesktopSpeech::Shared {
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<std::string> queue;
  Wanted wanted = Wanted::undecided;
  bool asked = false;  // the player's own choice: a failure is worth a line
  bool stopping = false;
  bool finished = false;
  Warn warn;

  // Speech ends, with one line when the player asked for it.
  void fail(const std::string& line) {
    wanted = Wanted::off;
    queue.clear();
    if (asked && warn) warn(line);
  }
};

namespace {

using Shared = DesktopSpeech::Shared;

SPDConnection* connect(std::string& why) {
  char* error = nullptr;
  SPDConnection* connection =
      spd_open2("kelvora", "game", nullptr, SPD_MODE_SINGLE, nullptr, 1, &error);
  // The library's first sentence says why; what follows is about starting a server of its own.
  why = error != nullptr ? error : "the speech server cannot be reached";
  std::free(error);
  why = why.substr(0, why.find(". "));
  if (connection != nullptr) os::limit_socket_reads(connection->socket, kReplySeconds);
  return connection;
}

// A write to a server that has gone fails instead of ending the process: the desktop host
// drops writes to a closed pipe or socket (os::EndingRequests).
void run(const std::shared_ptr<Shared>& shared) {
  Shared& s = *shared;
  std::unique_lock lock(s.mutex);
  if (s.wanted == Wanted::undecided) {
    lock.unlock();
    const bool reader = screen_reader_on();
    lock.lock();
    if (s.wanted == Wanted::undecided) s.wanted = reader ? Wanted::on : Wanted::off;
    if (s.wanted == Wanted::off) s.queue.clear();
  }
  SPDConnection* connection = nullptr;
  for (;;) {
    s.changed.wait(lock, [&] {
      return s.stopping || (s.wanted == Wanted::on && !s.queue.empty()) ||
             (s.wanted == Wanted::off && connection != nullptr);
    });
    if (s.wanted == Wanted::off && connection != nullptr) {
      lock.unlock();
      spd_cancel(connection);
      spd_close(connection);
      connection = nullptr;
      lock.lock();
      continue;
    }
    if (s.wanted != Wanted::on || s.queue.empty()) break;  // stopping, all said
    if (connection == nullptr) {
      std::string why;
      lock.unlock();
      connection = connect(why);
      lock.lock();
      if (connection == nullptr) {
        s.fail("Kelvora: no speech: " + why + "\n");
        continue;
      }
    }
    const std::string sentence = std::move(s.queue.front());
    s.queue.pop_front();
    lock.unlock();
    const bool said = spd_say(connection, SPD_TEXT, sentence.c_str()) >= 0;
    // A server that misbehaved waits no longer than a reply may take to say goodbye.
    if (!said) spd_close(std::exchange(connection, nullptr));
    lock.lock();
    if (!said) s.fail("Kelvora: speech stopped: the speech server did not take a sentence\n");
  }
  lock.unlock();
  if (connection != nullptr) spd_close(connection);
  lock.lock();
  s.finished = true;
  s.changed.notify_all();
}

}  // namespace

DesktopSpeech::DesktopSpeech(bool asked, Warn warn) : shared_(std::make_shared<Shared>()) {
  shared_->asked = asked;
  shared_->wanted = asked ? Wanted::on : Wanted::undecided;
  shared_->warn = std::move(warn);
  std::thread([shared = shared_] { run(shared); }).detach();
}

DesktopSpeech::~DesktopSpeech() {
  // The thread holds its own share of the state: one stuck on a server outlives this.
  std::unique_lock lock(shared_->mutex);
  shared_->stopping = true;
  shared_->changed.notify_all();
  shared_->changed.wait_for(lock, kPlayOut, [&] { return shared_->finished; });
}

void DesktopSpeech::say(std::string_view sentence) {
  std::lock_guard lock(shared_->mutex);
  if (shared_->wanted == Wanted::off || shared_->queue.size() >= kMostQueued) return;
  shared_->queue.emplace_back(sentence);
  shared_->changed.notify_all();
}

bool DesktopSpeech::toggle() {
  std::lock_guard lock(shared_->mutex);
  Shared& s = *shared_;
  if (s.wanted == Wanted::on) {
    s.wanted = Wanted::off;
    s.queue.clear();
  } else {
    s.wanted = Wanted::on;
    s.asked = true;
    s.queue.assign(1, "speech on");
  }
  s.changed.notify_all();
  return s.wanted == Wanted::on;
}

}  // namespace kelvora::platform
