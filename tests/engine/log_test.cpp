/*
 * Checks that a log keeps its lines in order, passes them to sinks and echoes them to stderr as
 * its two switches say. Stored lines keep their raw bytes; control bytes are escaped on the way to
 * stderr.
 */
#include "engine/log.h"

#include <gtest/gtest.h>

TEST(Log, KeepsLinesInOrderAndFeedsSinks) {
  engine::Log log;
  std::vector<std::string> seen;
  log.write("before");
  // Added after "before" was written, so the sink gets only the two later lines; earlier ones are
  // not replayed.
  log.add_sink([&](const std::string& l) { seen.push_back(l); });
  log.write("Triggered");
  log.write("API LEVEL: 27");
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"before", "Triggered", "API LEVEL: 27"}));
  EXPECT_EQ(seen, (std::vector<std::string>{"Triggered", "API LEVEL: 27"}));
  // The argument is the number of lines to skip; a number past the end, such as 9, gives an empty
  // list.
  EXPECT_EQ(log.since(1), (std::vector<std::string>{"Triggered", "API LEVEL: 27"}));
  EXPECT_TRUE(log.since(9).empty());
  EXPECT_TRUE(log.contains("Triggered"));
  EXPECT_FALSE(log.contains("triggered"));
}

TEST(Log, ControlBytesPrintAsEscapesSoALineStaysOneLine) {
  // The nul case passes its length, 3 + 1 + 4 = 8, because a plain C string would end at the nul.
  const std::pair<std::string, std::string> cases[] = {
      {"plain text: 5 coins", "plain text: 5 coins"},
      {"a\nb\r", "a\\x0ab\\x0d"},
      {"\x1b[31mred\x1b[0m", "\\x1b[31mred\\x1b[0m"},
      {std::string("nul\0here", 8), "nul\\x00here"},
      {"tab\tdel\x7f", "tab\\x09del\\x7f"},
      {"caf\xc3\xa9 \xff", "caf\xc3\xa9 \xff"},  // UTF-8 and other high bytes stay
  };
  for (const auto& [text, shown] : cases) EXPECT_EQ(engine::printable(text), shown);
}

// A problem line reaches stderr once in every mode: with every line echoed (a window) or with
// only the problems (no window), and not at all when neither is asked for.
TEST(Log, ProblemLinesReachStderrExactlyOnceInEveryMode) {
  struct Case {
    bool echo_all, echo_problems;
    std::string stderr_text;
  };
  const Case cases[] = {
      {false, false, ""},
      {false, true, "disk\\x0afull\n"},
      {true, false, "Triggered\ndisk\\x0afull\n"},
      {true, true, "Triggered\ndisk\\x0afull\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.echo_all) + std::to_string(c.echo_problems));
    engine::Log log;
    log.set_echo_stderr(c.echo_all);
    log.set_echo_problems(c.echo_problems);
    // Capture has to start before the writes, which echo at once.
    testing::internal::CaptureStderr();
    log.write("Triggered");
    log.write_problem("disk\nfull");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.stderr_text);
    // The stored line keeps its real newline, in contrast to the escaped text on stderr.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"Triggered", "disk\nfull"}));
  }
}
