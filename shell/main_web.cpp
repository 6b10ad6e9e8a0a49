// The web program: Kelvora on the web host, with the arguments the page passes to main, and
// what the page asks the program instead of repeating its rules (web/options.js): each answer
// is in memory the page frees.
#include <array>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "aids/aids.h"
#include "aids/narrator.h"
#include "platform/hosts/web_host.h"
#include "platform/keys_table.h"
#include "platform/picture_rect.h"
#include "shell/kelvora.h"
#include "shell/options.h"

// The options the game plays with for the words of `line`, one a line (options_in_use): the
// count of options, then seven numbers each: its letter's code, 1 when it takes a number, low,
// high, default and value (0 for a switch), the index of the word read.
extern "C" int* kelvora_options_in_use(char* line) {
  std::vector<const char*> argv{"Kelvra"};
  for (char* word = line; *word != '\0';) {
    argv.push_back(word);
    word += std::strcspn(word, "\n");
    if (*word == '\n') *word++ = '\0';
  }
  const auto options = kelvora::options_in_use(static_cast<int>(argv.size()), argv.data());
  auto* answer = static_cast<int*>(std::malloc(sizeof(int) * (1 + 7 * options.size())));
  if (answer == nullptr) return nullptr;
  int* next = answer;
  *next++ = static_cast<int>(options.size());
  for (const kelvora::OptionInUse& o : options)
    for (int field : {int{o.letter}, int{o.takes_number}, int{o.low}, int{o.high},
                      int{o.default_value}, int{o.value}, o.word})
      *next++ = field;
  return answer;
}

// The keys table (platform/keys_table.h) for the page to show: a row a line, the keys and their
// effect between them a tab; joined at compile time, so the page frees nothing.
namespace {
constexpr std::size_t kKeysTableSize = [] {
  std::size_t size = 1;
  for (const kelvora::platform::KeysTableRow& row : kelvora::platform::kKeysTable)
    size += row.keys.size() + row.effect.size() + 2;
  return size;
}();
constexpr std::array<char, kKeysTableSize> kKeysTableText = [] {
  std::array<char, kKeysTableSize> text{};
  std::size_t at = 0;
  for (const kelvora::platform::KeysTableRow& row : kelvora::platform::kKeysTable) {
    for (char c : row.keys) text[at++] = c;
    text[at++] = '\t';
    for (char c : row.effect) text[at++] = c;
    text[at++] = '\n';
  }
  return text;
}();
}  // namespace

extern "C" const char* kelvora_keys_table() {
  return kKeysTableText.data();
}

// Where the picture goes in an output of width x height pixels (picture_rect): x, y, w, h.
extern "C" int* kelvora_picture_rect(int width, int height) {
  const kelvora::platform::PictureRect picture = kelvora::platform::picture_rect(width, height);
  auto* answer = static_cast<int*>(std::malloc(4 * sizeof(int)));
  if (answer == nullptr) return nullptr;
  answer[0] = picture.x;
  answer[1] = picture.y;
  answer[2] = picture.w;
  answer[3] = picture.h;
  return answer;
}

int main(int argc, char** argv) {
  // The page's options line holds the host's words beside the game's; the page itself keeps
  // the line, so there is no environment or settings file to read.
  std::vector<std::string> problems;
  kelvora::platform::HostSettings settings;
  kelvora::platform::apply_arguments(settings, {argv + 1, argv + argc}, problems);
  kelvora::platform::WebHost host(settings);
  for (const std::string& problem : problems) host.write_error(problem + "\n");
  // The PC holds the whole framebuffer: it lives on the heap, not on the small web stack.
  auto pc = std::make_unique<kelvora::platform::Pc>(host);
  kelvora::Context context(*pc);
  kelvora::aids::Aids aids(context);
  const kelvora::aids::AidsInstalled installed(context, aids);
  kelvora::Narrator narrator(context);
  aids.follow_with(narrator);
  const int status = kelvora::run_kelvora(context, argc, argv);
  pc->present();  // the last screen, the text screen after graphics, whatever the way out
  host.report_end(status);
  return status;
}
