// The keys overlay's lines: every row of the keys table whole, its keys in their column and its
// effect wrapped between words within the width, at a wide and a narrow picture.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/keys_overlay.h"
#include "platform/keys_table.h"

namespace kelvora::platform {
namespace {

TEST(KeysOverlay, EveryRowWholeWithinTheWidth) {
  for (int columns : {78, 40}) {
    SCOPED_TRACE(columns);
    const std::vector<std::string> lines = keys_overlay_lines(columns);
    std::string keys, effects;
    for (std::size_t i = 2; i < lines.size(); ++i) {
      EXPECT_LE(static_cast<int>(lines[i].size()), columns) << lines[i];
      keys += lines[i].substr(0, kKeysColumn);
      effects += lines[i].substr(kKeysColumn) + ' ';
    }
    std::string want_keys, want_effects;
    for (const KeysTableRow& row : kKeysTable) {
      want_keys += std::string(row.keys) + ' ';
      want_effects += std::string(row.effect) + ' ';
    }
    auto words = [](const std::string& text) {
      std::istringstream in(text);
      std::vector<std::string> found;
      for (std::string word; in >> word;) found.push_back(word);
      return found;
    };
    EXPECT_EQ(words(keys), words(want_keys));
    EXPECT_EQ(words(effects), words(want_effects));
  }
}

}  // namespace
}  // namespace kelvora::platform
