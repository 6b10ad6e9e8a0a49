// Reading the host's settings from the settings file, the environment and the command line.
#include "platform/host_settings.h"

#include "platform/setting_lines.h"

namespace kelvora::platform {

namespace {

// Matches the exact lower-case word, so "Yes", "on" or an empty value gives nullopt; the setters
// in kChoices then return false and write nothing.
std::optional<bool> yes_or_no(std::string_view value) {
  if (value == "yes") return true;
  if (value == "no") return false;
  return std::nullopt;
}

std::optional<SpeakerModel> speaker_model(std::string_view value) {
  if (value == "square") return SpeakerModel::square;
  if (value == "cone") return SpeakerModel::cone;
  return std::nullopt;
}

// One setting a player chooses, by the name all three layers give it.
struct Choice {
  const char* name;
  const char* variable;
  const char* values;  // what a value may be, in words
  bool is_switch;      // "--name" alone turns it on
  // Sets the setting from `value`; false when the value is not one of its own.
  bool (*set)(HostSettings&, std::string_view value);
};

// choice_named and apply_environment both walk this table, so a new row is read from all three
// layers at once; format_settings_file names its keys by hand and needs its own line for it. A
// setter must leave the setting untouched when it returns false, because bad_value tells the
// player that it stays as it was.
constexpr Choice kChoices[] = {
    {"symbols", "KELVORA_SYMBOLS", "yes or no", true,
     [](HostSettings& s, std::string_view v) {
       auto on = yes_or_no(v);
       if (on) s.symbols = *on;
       return on.has_value();
     }},
    {"speech", "KELVORA_SPEECH", "yes or no", true,
     [](HostSettings& s, std::string_view v) {
       auto on = yes_or_no(v);
       if (on) s.speech = *on;
       return on.has_value();
     }},
    {"sound", "KELVORA_SOUND", "yes or no", true,
     [](HostSettings& s, std::string_view v) {
       auto on = yes_or_no(v);
       if (on) s.sound = *on;
       return on.has_value();
     }},
    {"speaker", "KELVORA_SPEAKER", "square or cone", false,
     [](HostSettings& s, std::string_view v) {
       auto model = speaker_model(v);
       if (model) s.speaker = *model;
       return model.has_value();
     }},
};

// The pointer goes into the constant table, so it stays valid for the whole run; an unknown name
// gives nullptr, which callers report as a problem.
const Choice* choice_named(std::string_view name) {
  for (const Choice& choice : kChoices)
    if (name == choice.name) return &choice;
  return nullptr;
}

// `where` names the layer at fault: --sound=maybe gives "Kelvora: --sound: sound is yes or no, not
// 'maybe'; it stays as it was".
std::string bad_value(const Choice& choice, std::string_view where, std::string_view value) {
  return "Kelvora: " + std::string(where) + ": " + choice.name + " is " + choice.values + ", not " +
         printable_quoted(value) + "; it stays as it was";
}

}  // namespace

std::string printable_quoted(std::string_view text, std::size_t limit) {
  std::string quoted(1, '\'');
  for (std::size_t i = 0; i < text.size() && i < limit; ++i) {
    const char ch = text[i];
    quoted += ch >= ' ' && ch <= '~' ? ch : '?';
  }
  quoted += '\'';
  // Text of exactly `limit` bytes is whole and gets no dots; with a limit of 40, 41 bytes show 40,
  // the closing quote, then the dots.
  if (text.size() > limit) quoted += "...";
  return quoted;
}

void apply_settings_file(HostSettings& settings, std::string_view text,
                         std::vector<std::string>& problems) {
  SettingLines lines(text);
  // Lines apply in order, so of two lines with the same key the later readable one wins.
  while (std::optional<SettingLines::Line> line = lines.next()) {
    const std::string_view key = line->key, value = line->value;
    const std::string where = "the settings file, line " + std::to_string(line->number);
    if (const Choice* choice = choice_named(key)) {
      if (!choice->set(settings, value)) problems.push_back(bad_value(*choice, where, value));
    } else {
      problems.push_back("Kelvora: " + where + ": unknown setting " + printable_quoted(key) +
                         " is ignored");
    }
  }
}

void apply_environment(HostSettings& settings, const Environment& environment,
                       std::vector<std::string>& problems) {
  for (const Choice& choice : kChoices)
    if (std::optional<std::string> value = environment(choice.variable))
      if (!choice.set(settings, *value))
        problems.push_back(bad_value(choice, choice.variable, *value));
  // The paths have no row in kChoices: whatever the variable holds is taken unchecked, and a
  // variable set to nothing leaves the path empty, which means not recorded.
  if (std::optional<std::string> path = environment("KELVORA_RECORD")) settings.record_path = *path;
  if (std::optional<std::string> path = environment("KELVORA_PRESENT_LOG"))
    settings.present_log_path = *path;
}

void apply_arguments(HostSettings& settings, const std::vector<std::string>& words,
                     std::vector<std::string>& problems) {
  for (const std::string& word : words) {
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    if (word.rfind("--", 0) != 0) continue;
    const std::string_view option = std::string_view(word).substr(2);
    const std::size_t equals = option.find('=');
    // Without '=' `equals` is npos and substr takes the whole option, so "--sound" and
    // "--sound=no" both give the name "sound".
    const std::string_view name = option.substr(0, equals);
    // Compares the whole option, not `name`: "--continue=yes" falls through to the table and is
    // reported as unknown.
    if (option == "continue") {
      settings.continue_game = true;
      continue;
    }
    if (name == "replay") {
      // Catches both "--replay" and "--replay=". Only the first '=' splits, so "--replay=a=b"
      // names the file "a=b".
      if (equals == std::string_view::npos || equals + 1 == option.size())
        problems.push_back("Kelvora: --replay needs a file: --replay=FILE");
      else
        settings.replay_path = std::string(option.substr(equals + 1));
      continue;
    }
    const Choice* choice = choice_named(name);
    if (choice == nullptr) {
      problems.push_back("Kelvora: unknown option " + printable_quoted(word) + " is ignored");
      continue;
    }
    const bool alone = equals == std::string_view::npos;
    if (alone && !choice->is_switch) {
      problems.push_back("Kelvora: --" + std::string(name) + " needs a value (" + choice->values +
                         "), written --" + std::string(name) + "=VALUE");
      continue;
    }
    // "--sound" counts as "yes", but "--sound=" is not alone: its empty value reaches the setter
    // and is refused.
    const std::string_view value = alone ? "yes" : option.substr(equals + 1);
    if (!choice->set(settings, value))
      problems.push_back(bad_value(*choice, "--" + std::string(name), value));
  }
}

HostSettings read_host_settings(std::string_view file_text, const Environment& environment,
                                const std::vector<std::string>& words,
                                std::vector<std::string>& problems) {
  HostSettings settings;
  // The order is the precedence, since each layer overwrites what the one before it set. With
  // "sound no" in the file and KELVORA_SOUND=yes, sound ends up on; add --sound=no and it is off
  // again. A value that cannot be read leaves the weaker layer's choice standing.
  apply_settings_file(settings, file_text, problems);
  apply_environment(settings, environment, problems);
  apply_arguments(settings, words, problems);
  return settings;
}

// Must write the very words yes_or_no and speaker_model accept, or apply_settings_file would
// refuse its own file.
std::string format_settings_file(const HostSettings& s) {
  auto yes_no = [](bool on) { return on ? "yes" : "no"; };
  return std::string("symbols ") + yes_no(s.symbols) + "\nspeech " + yes_no(s.speech) + "\nsound " +
         yes_no(s.sound) + "\nspeaker " + (s.speaker == SpeakerModel::cone ? "cone" : "square") +
         "\n";
}

}  // namespace kelvora::platform
