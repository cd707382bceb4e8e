#include "engine/log.h"

#include <gtest/gtest.h>

TEST(Log, KeepsLinesInOrderAndFeedsSinks) {
  engine::Log log;
  std::vector<std::string> seen;
  log.write("before");
  log.add_sink([&](const std::string& l) { seen.push_back(l); });
  log.write("Triggered");
  log.write("API LEVEL: 27");
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"before", "Triggered", "API LEVEL: 27"}));
  EXPECT_EQ(seen, (std::vector<std::string>{"Triggered", "API LEVEL: 27"}));
  EXPECT_EQ(log.since(1), (std::vector<std::string>{"Triggered", "API LEVEL: 27"}));
  EXPECT_TRUE(log.since(9).empty());
  EXPECT_TRUE(log.contains("Triggered"));
  EXPECT_FALSE(log.contains("triggered"));
}
