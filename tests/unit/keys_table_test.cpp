// The keys table: every name the rig's scripts use stands for its key, and the README and the
// manual page show the table's rows as the hosts do.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/keys_table.h"

namespace kelvora::platform {
namespace {

std::string source_file(const std::string& path) {
  std::ifstream in(std::string(KELVORA_SOURCE_DIR) + "/" + path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(KeysTable, NamesStandForTheirKeys) {
  for (const KeyName& k : kKeyNames) EXPECT_EQ(key_named(k.name), k.key) << k.name;
  EXPECT_EQ(key_named("0"), digit_key(0));
  EXPECT_EQ(key_named("9"), digit_key(9));
  EXPECT_EQ(key_named("a"), letter_key('a'));
  EXPECT_EQ(key_named("z"), letter_key('z'));
  for (const char* wrong : {"", "A", "Tab", "enter", "f4", "10", "shift+space", "?"})
    EXPECT_EQ(key_named(wrong), std::nullopt) << wrong;
  EXPECT_TRUE(host_key(Key::f1) && host_key(Key::f3));
  EXPECT_FALSE(host_key(Key::tab) || host_key(letter_key('f')));
}

TEST(KeysTable, TheReadmeAndTheManualPageShowEveryRow) {
  const std::string readme = source_file("README.md");
  const std::string manual = source_file("packaging/kelvora.6");
  ASSERT_FALSE(readme.empty());
  ASSERT_FALSE(manual.empty());
  for (const KeysTableRow& row : kKeysTable) {
    const std::string keys(row.keys), effect(row.effect);
    EXPECT_NE(readme.find("| " + keys + " | " + effect + " |"), std::string::npos) << keys;
    EXPECT_NE(manual.find(".TP\n.B " + keys + "\n" + effect + "\n"), std::string::npos) << keys;
  }
}

}  // namespace
}  // namespace kelvora::platform
