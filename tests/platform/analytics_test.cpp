#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/log.h"
#include "engine/main_queue.h"
#include "platform/analytics/file_analytics.h"
#include "platform/analytics/memory_analytics.h"
#include "support/storage_faults.h"

namespace fs = std::filesystem;
using platform::AnalyticsError;
using platform::AnalyticsEvent;
using platform::AnalyticsFailure;
using platform::AnalyticsResult;
using platform::ConsentResult;

namespace {

// Gives each test a data path of its own, which is not created here, so a test can find it missing
// or put something else in its place. The queue and log are members and so outlive the recorders,
// which are locals of the test bodies.
class AnalyticsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static int counter = 0;
    // The process id keeps test processes running side by side apart, and the counter does the
    // same for tests within one process.
    dir_ = fs::temp_directory_path() /
           ("bw_analytics_" + std::to_string(getpid()) + "_" + std::to_string(counter++));
    // Process ids get reused, so a run that died before its TearDown may have left this very path
    // behind, and the append tests would then count its lines.
    fs::remove_all(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // A missing file gives no lines. A last line without a newline is returned like the others, so a
  // caller that cares whether a line is whole has to parse it.
  std::vector<std::string> file_lines(const fs::path& data_dir) const {
    std::ifstream in(data_dir / "analytics.jsonl");
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }

  // A clock that advances 1.5 s per reading, from 2024-05-01T12:00:00Z.
  platform::FileAnalytics::Clock stepping_clock() {
    // The count lives inside the lambda, hence mutable. Readings come out at 0, 1500 and 3000 ms
    // past the start, so the times expected of three events also show that the clock is read once
    // per event and not at construction.
    return [n = 0]() mutable {
      using namespace std::chrono;
      return system_clock::time_point(seconds(1714564800) + milliseconds(1500 * n++));
    };
  }

  fs::path dir_;
  engine::MainQueue queue_;
  engine::Log log_;
};

TEST_F(AnalyticsFileTest, WritesOneFlushedJsonLinePerEventInOrderBeforeStartUp) {
  // The data dir does not exist yet: the recorder makes it.
  const fs::path data = dir_ / "nested";
  platform::FileAnalytics analytics(data, queue_, log_, stepping_clock());
  // Nothing has initialised the service: events still go out.
  analytics.record_event("Story_Mode_Level", "Start", 6);
  analytics.record_event("Button_Pressed", "buttonName", "Play");
  analytics.record_named_event("Level Play12");

  // Read while the recorder is alive: every line must already be flushed.
  const auto lines = file_lines(data);
  // Stops the test here on a wrong count, because the checks below index the parsed lines.
  ASSERT_EQ(lines.size(), 3u);
  std::vector<nlohmann::json> parsed;
  for (const auto& l : lines) {
    // parse() throws on malformed text; checking first turns a broken line into a failure that
    // prints it.
    ASSERT_TRUE(nlohmann::json::accept(l)) << l;
    parsed.push_back(nlohmann::json::parse(l));
  }
  // Parsed values are compared, so spacing and key order in the file are left open. The types are
  // not: 6 has to arrive as a number, not as "6".
  EXPECT_EQ(parsed[0], nlohmann::json::parse(
                           R"({"time":"2024-05-01T12:00:00.000Z","name":"Story_Mode_Level",
                               "params":{"Start":6}})"));
  EXPECT_EQ(parsed[1], nlohmann::json::parse(
                           R"({"time":"2024-05-01T12:00:01.500Z","name":"Button_Pressed",
                               "params":{"buttonName":"Play"}})"));
  // An event without a parameter still carries "params", as an empty object.
  EXPECT_EQ(parsed[2], nlohmann::json::parse(
                           R"({"time":"2024-05-01T12:00:03.000Z","name":"Level Play12",
                               "params":{}})"));
  EXPECT_TRUE(log_.lines().empty());
  EXPECT_EQ(analytics.events().size(), 3u);
}

TEST_F(AnalyticsFileTest, AppendsToAnEarlierRunsFile) {
  {
    // The inner scope destroys the first recorder before the second opens the file, as with two
    // runs one after the other.
    platform::FileAnalytics first(dir_, queue_, log_);
    first.record_named_event("playbutton");
  }
  platform::FileAnalytics second(dir_, queue_, log_);
  second.record_named_event("exitbutton");
  const auto lines = file_lines(dir_);
  // Exactly two lines: the first run's events are kept, and a file that already ends in a newline
  // gets no blank line added.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(nlohmann::json::parse(lines[0])["name"], "playbutton");
  EXPECT_EQ(nlohmann::json::parse(lines[1])["name"], "exitbutton");
}

TEST_F(AnalyticsFileTest, BytesThatAreNotUtf8StillGiveAValidLine) {
  platform::FileAnalytics analytics(dir_, queue_, log_);
  // The bytes 0xff and 0xfe occur nowhere in valid UTF-8, and the JSON library's default dump()
  // throws on them. The test asks for a valid line and leaves open what stands in for the bytes.
  analytics.record_event("Button_Pressed", "buttonName", std::string("bad\xff\xfe"));
  const auto lines = file_lines(dir_);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(nlohmann::json::accept(lines[0])) << lines[0];
  // Unencodable text counts as a matter of that event alone and does not stop the recorder from
  // writing.
  EXPECT_TRUE(analytics.writing());
}

TEST_F(AnalyticsFileTest, UnopenableFileLogsOnceAndKeepsEventsInMemory) {
  // A plain file where the data dir should be: neither the dir nor the log can be made.
  std::ofstream(dir_.string()) << "not a directory";
  platform::FileAnalytics analytics(dir_, queue_, log_);
  EXPECT_FALSE(analytics.writing());
  analytics.record_event("Story_Mode_Level", "Failed", 3);
  analytics.record_named_event("Level Failed");

  // The real reason, not the "No such file or directory" of opening a file in no directory.
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_EQ(log_.lines()[0], "analytics: cannot create " + dir_.string() +
                                 ": Not a directory; events stay in memory");
  EXPECT_EQ(
      std::vector<AnalyticsEvent>(analytics.events().begin(), analytics.events().end()),
      (std::vector<AnalyticsEvent>{{"Story_Mode_Level", {{"Failed", 3}}}, {"Level Failed", {}}}));
  // Start-up does not depend on where events end up.
  std::optional<AnalyticsResult> result;
  analytics.initialize_core([&](AnalyticsResult r) { result = r; });
  queue_.drain();
  ASSERT_TRUE(result);
  EXPECT_TRUE(result->ok());
  fs::remove(dir_);
}

// The earlier file ends in the middle of its second line. Without a newline put in first,
// "exitbutton" would be glued to that fragment, giving three lines and losing the event in an
// unparsable one.
TEST_F(AnalyticsFileTest, ACutOffLastLineStaysApartFromThisRunsEvents) {
  fs::create_directories(dir_);
  std::ofstream(dir_ / "analytics.jsonl", std::ios::binary)
      << "{\"time\":\"2024-05-01T12:00:00.000Z\",\"name\":\"playbutton\",\"params\":{}}\n"
      << "{\"time\":\"2024-05-01T12:00:01.000Z\",\"na";  // the disk filled up here
  {
    platform::FileAnalytics analytics(dir_, queue_, log_);
    analytics.record_named_event("exitbutton");
    analytics.record_event("Story_Mode_Level", "Start", 2);
  }
  const auto lines = file_lines(dir_);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_FALSE(nlohmann::json::accept(lines[1])) << lines[1];
  for (std::size_t i : {0u, 2u, 3u}) ASSERT_TRUE(nlohmann::json::accept(lines[i])) << lines[i];
  EXPECT_EQ(nlohmann::json::parse(lines[2])["name"], "exitbutton");
  EXPECT_EQ(nlohmann::json::parse(lines[3])["name"], "Story_Mode_Level");
  EXPECT_TRUE(log_.lines().empty());
}

TEST_F(AnalyticsFileTest, APipeInPlaceOfTheFileNeitherBlocksNorTakesEvents) {
  fs::create_directories(dir_);
  ASSERT_EQ(::mkfifo((dir_ / "analytics.jsonl").c_str(), 0644), 0);
  // Has to exist before the recorder does, since the constructor is where an open that waits would
  // hang.
  testing_support::HangGuard guard(30);  // opening a pipe to write waits for a reader
  platform::FileAnalytics analytics(dir_, queue_, log_);
  EXPECT_FALSE(analytics.writing());
  analytics.record_named_event("playbutton");
  EXPECT_EQ(analytics.events().size(), 1u);
  EXPECT_EQ(
      log_.lines(),
      (std::vector<std::string>{"analytics: cannot open " + (dir_ / "analytics.jsonl").string() +
                                ": not a regular file; events stay in memory"}));
}

// The limit is set to the file's present length, so not one more byte fits and the next event's
// write fails as it would on a full disk.
TEST_F(AnalyticsFileTest, AFullDiskIsToldOnceAndEventsStayInMemory) {
  platform::FileAnalytics analytics(dir_, queue_, log_);
  analytics.record_named_event("playbutton");
  {
    testing_support::FileSizeLimit full(fs::file_size(dir_ / "analytics.jsonl"));
    analytics.record_named_event("exitbutton");
    analytics.record_named_event("Level Failed");
  }
  // Checked after the limit's scope has ended: the recorder has given up on the file. All three
  // events are in memory, the two failed ones share one log line, and the file holds just the
  // first, with no piece of the second behind it.
  EXPECT_FALSE(analytics.writing());
  EXPECT_EQ(analytics.events().size(), 3u);
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_EQ(log_.lines()[0], "analytics: cannot write " + (dir_ / "analytics.jsonl").string() +
                                 ": File too large; events stay in memory");
  EXPECT_EQ(file_lines(dir_).size(), 1u);
}

TEST(AnalyticsTime, Iso8601UtcWithMilliseconds) {
  using namespace std::chrono;
  struct Case {
    milliseconds since_epoch;
    const char* expected;
  };
  // The third case is a leap day in a century year. The last needs rounding down: cutting -1 ms
  // towards zero would give second 0 with -1 ms left over, whereas flooring gives second -1 and
  // 999 ms, which is 23:59:59.999 the day before.
  const Case cases[] = {
      {milliseconds(0), "1970-01-01T00:00:00.000Z"},
      {milliseconds(1714564800123), "2024-05-01T12:00:00.123Z"},
      {milliseconds(951825599999), "2000-02-29T11:59:59.999Z"},
      {milliseconds(-1), "1969-12-31T23:59:59.999Z"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::iso8601_utc(system_clock::time_point(c.since_epoch)), c.expected);
  }
}

// Compares the exact text, unlike the file tests, so key order, spacing and the escaping of quotes
// are fixed here. This form has no "time" key.
TEST(AnalyticsJson, DriverLineForParameterAndNamedEvents) {
  EXPECT_EQ(platform::analytics_event_json({"Story_Mode_Level", {{"Start", 6}}}),
            R"({"name":"Story_Mode_Level","params":{"Start":6}})");
  EXPECT_EQ(platform::analytics_event_json({"Button_Pressed", {{"buttonName", "Rate \"us\""}}}),
            R"({"name":"Button_Pressed","params":{"buttonName":"Rate \"us\""}})");
  EXPECT_EQ(platform::analytics_event_json({"Level Play0", {}}),
            R"({"name":"Level Play0","params":{}})");
}

// Both recorders must complete start-up and the consent check on a later drain only, once.
struct Recorder {
  // Ends up in the directory name and in the test's name, where GoogleTest accepts just letters,
  // digits and underscores.
  const char* label;
  std::function<std::unique_ptr<platform::Analytics>(engine::MainQueue&, engine::Log&,
                                                     const fs::path&)>
      make;
};

class AnalyticsCompletionTest : public ::testing::TestWithParam<Recorder> {};

TEST_P(AnalyticsCompletionTest, CompletesOnlyInsideALaterDrain) {
  // Queue and log are declared outside the scope that holds the recorder, because a completion
  // left in the queue is run after the recorder is gone.
  engine::MainQueue queue;
  engine::Log log;
  const fs::path dir =
      fs::temp_directory_path() / ("bw_analytics_c_" + std::to_string(getpid()) + GetParam().label);
  {
    auto analytics = GetParam().make(queue, log, dir);
    int init_calls = 0, consent_calls = 0;
    analytics->initialize_core([&](AnalyticsResult r) {
      ++init_calls;
      EXPECT_TRUE(r.ok());
    });
    analytics->check_required_consents([&](ConsentResult r) {
      ++consent_calls;
      EXPECT_TRUE(r.ok());
    });
    // A recorder that called back from inside the call itself would already show a count of 1
    // here.
    EXPECT_EQ(init_calls, 0);
    EXPECT_EQ(consent_calls, 0);
    // Events before completion are taken as usual.
    analytics->record_named_event("playbutton");

    queue.drain();
    EXPECT_EQ(init_calls, 1);
    EXPECT_EQ(consent_calls, 1);
    // The second drain finds nothing left: a completion is used up by the drain that runs it.
    queue.drain();
    EXPECT_EQ(init_calls, 1);
    EXPECT_EQ(consent_calls, 1);

    // A completion still pending when the service goes away runs safely later.
    analytics->initialize_core([&](AnalyticsResult) { ++init_calls; });
    // The queued completion must not reach back into the recorder destroyed here. It does write to
    // init_calls by reference, so the drain has to come while the counters are still in scope.
    analytics.reset();
    queue.drain();
    EXPECT_EQ(init_calls, 2);
  }
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(
    Recorders, AnalyticsCompletionTest,
    ::testing::Values(Recorder{"memory",
                               [](engine::MainQueue& q, engine::Log&, const fs::path&) {
                                 return std::unique_ptr<platform::Analytics>(
                                     std::make_unique<platform::MemoryAnalytics>(q));
                               }},
                      Recorder{"file",
                               [](engine::MainQueue& q, engine::Log& l, const fs::path& d) {
                                 return std::unique_ptr<platform::Analytics>(
                                     std::make_unique<platform::FileAnalytics>(d, q, l));
                               }}),
    [](const auto& info) { return std::string(info.param.label); });

// Each call reports the failure set for it, and the two do not affect each other: with start-up
// failing, the consent check still yields its list. The kind is passed on as set, so start-up can
// report a ConsentCheck error too.
TEST(MemoryAnalytics, FailureSwitchesChooseTheErrorEachCallReports) {
  struct Case {
    const char* label;
    std::optional<AnalyticsFailure> init_failure;
    std::optional<AnalyticsFailure> consent_failure;
    std::optional<AnalyticsError> expected_init;     // nullopt: succeeds
    std::optional<AnalyticsError> expected_consent;  // nullopt: yields the list
    // One message is enough, as no case makes both calls fail.
    std::string expected_message;
  };
  const Case cases[] = {
      {"all succeed", std::nullopt, std::nullopt, std::nullopt, std::nullopt, ""},
      {"consent check error", std::nullopt,
       AnalyticsFailure{AnalyticsError::ConsentCheck, "consent service down"}, std::nullopt,
       AnalyticsError::ConsentCheck, "consent service down"},
      {"other consent error", std::nullopt, AnalyticsFailure{AnalyticsError::Other, "timeout"},
       std::nullopt, AnalyticsError::Other, "timeout"},
      {"init other error", AnalyticsFailure{AnalyticsError::Other, "no core"}, std::nullopt,
       AnalyticsError::Other, std::nullopt, "no core"},
      {"init consent error", AnalyticsFailure{AnalyticsError::ConsentCheck, "early"}, std::nullopt,
       AnalyticsError::ConsentCheck, std::nullopt, "early"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    engine::MainQueue queue;
    platform::MemoryAnalytics analytics(queue);
    // Set in the failing cases as well, so the empty list expected there shows that a failed check
    // hands out no consents.
    analytics.set_consents({"gdpr", "ccpa"});
    analytics.set_initialize_failure(c.init_failure);
    analytics.set_consent_failure(c.consent_failure);

    std::optional<AnalyticsResult> init;
    std::optional<ConsentResult> consent;
    analytics.initialize_core([&](AnalyticsResult r) { init = r; });
    analytics.check_required_consents([&](ConsentResult r) { consent = r; });
    queue.drain();
    ASSERT_TRUE(init && consent);

    if (c.expected_init) {
      ASSERT_TRUE(init->failure);
      EXPECT_EQ(init->failure->kind, *c.expected_init);
      EXPECT_EQ(init->failure->message, c.expected_message);
    } else {
      EXPECT_TRUE(init->ok());
    }
    if (c.expected_consent) {
      ASSERT_TRUE(consent->failure);
      EXPECT_EQ(consent->failure->kind, *c.expected_consent);
      EXPECT_EQ(consent->failure->message, c.expected_message);
      EXPECT_TRUE(consent->consents.empty());
    } else {
      EXPECT_TRUE(consent->ok());
      EXPECT_EQ(consent->consents, (std::vector<std::string>{"gdpr", "ccpa"}));
    }
    // A call is counted whether it succeeds or fails.
    EXPECT_EQ(analytics.initialize_calls(), 1);
    EXPECT_EQ(analytics.consent_check_calls(), 1);
  }
}

TEST(MemoryAnalytics, RecordsEveryEventInOrderWhateverStartUpDid) {
  engine::MainQueue queue;
  platform::MemoryAnalytics analytics(queue);
  analytics.set_initialize_failure(AnalyticsFailure{AnalyticsError::Other, "down"});
  analytics.record_event("Story_Mode_Level", "Start", 1);  // before start-up is even asked for
  // No callback is given, so the drain below has to cope with a completion that has no receiver.
  analytics.initialize_core({});
  analytics.record_named_event("Level Play0");  // start-up pending
  queue.drain();
  analytics.record_event("Button_Pressed", "buttonName", "Home");  // after it failed

  // Switching a failure off again makes the next call succeed.
  analytics.set_initialize_failure(std::nullopt);
  std::optional<AnalyticsResult> again;
  analytics.initialize_core([&](AnalyticsResult r) { again = r; });
  queue.drain();
  ASSERT_TRUE(again);
  EXPECT_TRUE(again->ok());

  // The events recorded before, during and after the failed start-up are all there, in the order
  // of the calls.
  EXPECT_EQ(analytics.events(),
            (std::vector<AnalyticsEvent>{{"Story_Mode_Level", {{"Start", 1}}},
                                         {"Level Play0", {}},
                                         {"Button_Pressed", {{"buttonName", "Home"}}}}));
}

}  // namespace
