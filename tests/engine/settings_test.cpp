#include "engine/settings.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <thread>

#include "engine/log.h"
#include "support/storage_faults.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Binary mode keeps line ends and zero bytes as they are on disk. A file that cannot be opened
// gives an empty string, not an error.
std::string read_bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Replaces the whole file but does not create its directory, so callers make that first.
void write_bytes(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Bit by bit on purpose: an independent check of the table-driven checksum the store uses.
uint32_t crc32_bitwise(const std::string& bytes) {
  // The register starts with all bits set and is inverted at the end; both belong to the checksum,
  // and leaving out either gives another result.
  uint32_t c = 0xFFFFFFFFu;
  for (unsigned char b : bytes) {
    c ^= b;
    // Subtracting the low bit from zero makes a mask: a bit of 1 gives all ones and applies the
    // constant, a bit of 0 gives zero and leaves only the shift.
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
  }
  return ~c;
}

// A file with a correct header and checksum around `body`, to reach the checks behind them.
std::string signed_file(const std::string& body,
                        const std::string& header = "brindlewick-settings 1\n") {
  // The checksum covers the header as well as the body, so a changed header needs a new checksum
  // too.
  const std::string text = header + body;
  char tail[32];
  // The last line is 6 characters, 8 hex digits and a line break, 15 in all, so it fits the buffer
  // with its terminator. Zero padding keeps the digit count fixed.
  std::snprintf(tail, sizeof tail, "crc32 %08x\n", static_cast<unsigned>(crc32_bitwise(text)));
  return text + tail;
}

// Gives the name expected for the n-th damaged file, such as settings.txt.corrupt-1. The suffix is
// joined with +=, since / would make it a child path.
fs::path side_copy(const fs::path& file, int n) {
  fs::path p = file;
  p += ".corrupt-" + std::to_string(n);
  return p;
}

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Process id and test name together keep tests that run at the same time out of each other's
    // files.
    dir_ = fs::temp_directory_path() /
           ("bw-settings-" + std::to_string(::getpid()) + "-" + info->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // The data directory is left uncreated on purpose of the path alone: the store makes it, and a
    // test that writes the file directly must create it first.
    file_ = dir_ / "data" / "settings.txt";
  }
  void TearDown() override {
    // Must come before the removal, because entries of a locked directory cannot be deleted. It
    // also covers tests that stopped early at a failed assertion.
    for (const auto& d : locked_) unlock_dir(d);
    // The error code overload reports failure without throwing, so cleanup cannot end the test run
    // with an exception.
    fs::remove_all(dir_, ec_);
  }

  bool lock_dir(const fs::path& dir) {
    // Recorded before the attempt, so teardown undoes even a lock that only partly succeeded.
    locked_.push_back(dir);
    return testing_support::lock_dir(dir);
  }
  void unlock_dir(const fs::path& dir) { testing_support::unlock_dir(dir); }

  // Writes `values` through the store, as the game would have left them.
  void store(const std::map<std::string, int32_t>& values) {
    engine::Settings s(file_);
    for (const auto& [k, v] : values) s.set_int(k, v);
    // A failed assertion here leaves only this helper; the calling test carries on.
    ASSERT_TRUE(s.save());
  }

  fs::path dir_;
  fs::path file_;
  std::vector<fs::path> locked_;
  std::error_code ec_;
};

TEST_F(SettingsTest, RoundTripsAcrossObjectsWithExtremeValues) {
  engine::Log log;
  const std::map<std::string, int32_t> values = {
      {"Level", 3},        {"SavedQuest", 16}, {"TotalScore", INT32_MAX},
      {"Debt", INT32_MIN}, {"car1", -1},       {"zero", 0},
  };
  {
    engine::Settings a(file_, &log);
    EXPECT_TRUE(fs::is_directory(file_.parent_path()));  // the data dir is made on first use
    for (const auto& [k, v] : values) a.set_int(k, v);
    a.set_int("Level", 4);
    a.set_int("Level", 3);
    EXPECT_TRUE(a.dirty());
    ASSERT_TRUE(a.save());
    EXPECT_FALSE(a.dirty());
  }
  engine::Settings b(file_, &log);
  EXPECT_EQ(b.all(), values);
  EXPECT_EQ(b.get_int("TotalScore"), INT32_MAX);
  // The default of 5 must not win over a stored value, however extreme that value is.
  EXPECT_EQ(b.get_int("Debt", 5), INT32_MIN);
  EXPECT_EQ(b.get_int("PrivacyPolicy"), 0);
  EXPECT_EQ(b.get_int("PrivacyPolicy", -9), -9);
  EXPECT_FALSE(b.has_key("PrivacyPolicy"));
  EXPECT_TRUE(b.has_key("zero"));
  EXPECT_FALSE(b.dirty());
  EXPECT_EQ(b.file(), file_);
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(SettingsTest, OddKeysRoundTrip) {
  // These keys collide with the format itself: the separator, the escape sign, line breaks, and
  // text that looks like the header or checksum line. The key with a zero byte is given its
  // length, 8, since the literal would otherwise end after "nul".
  const std::vector<std::string> keys = {
      "with space",
      " leading and trailing ",
      "a=b",
      "=",
      "==x=",
      "line\nbreak",
      "\r\n",
      "tab\t",
      "%41",
      "100%",
      "ünïcødé ключ 鍵 🎲",
      std::string("nul\0byte", 8),
      "",
      "\x7f\x01",
      "crc32 0",
      "brindlewick-settings 1",
  };
  std::map<std::string, int32_t> values;
  // Each key gets its own value (-7, 993, 1993 and so on), so two entries swapped or merged on the
  // way would show.
  for (std::size_t i = 0; i < keys.size(); ++i)
    values[keys[i]] = static_cast<int32_t>(i) * 1000 - 7;
  // A key listed twice would shrink the map and quietly drop a case.
  ASSERT_EQ(values.size(), keys.size());
  store(values);

  engine::Log log;
  engine::Settings s(file_, &log);
  EXPECT_EQ(s.all(), values);
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(SettingsTest, DeletesArePersisted) {
  store({{"Level", 5}, {"Coins", 900}, {"privacy", 1}});
  {
    engine::Settings s(file_);
    s.delete_key("Coins");
    s.delete_key("never there");
    ASSERT_TRUE(s.save());
  }
  {
    engine::Settings s(file_);
    EXPECT_EQ(s.all(), (std::map<std::string, int32_t>{{"Level", 5}, {"privacy", 1}}));
    EXPECT_EQ(s.get_int("Coins", 77), 77);
    s.delete_all();
    EXPECT_TRUE(s.all().empty());
    EXPECT_TRUE(s.dirty());
    ASSERT_TRUE(s.save());
  }
  engine::Log log;
  engine::Settings s(file_, &log);
  EXPECT_TRUE(s.all().empty());
  EXPECT_EQ(s.get_int("Level", 2), 2);
  EXPECT_TRUE(log.lines().empty());  // an emptied store is a valid file, not a missing one
  EXPECT_TRUE(fs::exists(file_));
}

// Pins the format, so files written by earlier builds keep loading.
TEST_F(SettingsTest, ReadsAndWritesTheDocumentedFormat) {
  const std::string text =
      signed_file("Coins=500\nLevel=-3\nSaved%3DQuest%0A=2147483647\nünï code=-2147483648\n");
  fs::create_directories(file_.parent_path());
  write_bytes(file_, text);
  const std::map<std::string, int32_t> expected = {
      {"Coins", 500}, {"Level", -3}, {"Saved=Quest\n", INT32_MAX}, {"ünï code", INT32_MIN}};
  engine::Log log;
  {
    engine::Settings s(file_, &log);
    EXPECT_EQ(s.all(), expected);
  }
  EXPECT_TRUE(log.lines().empty());

  // Without this removal the store would load the same values, find nothing changed and skip the
  // write, and the comparison below would only read back the test's own bytes. That comparison
  // also pins the order of the entries, which is by key bytes.
  fs::remove(file_);
  store(expected);
  EXPECT_EQ(read_bytes(file_), text);
}

TEST_F(SettingsTest, SavesOnlyWhatChanged) {
  engine::Log log;
  engine::Settings s(file_, &log);
  EXPECT_FALSE(s.dirty());
  EXPECT_TRUE(s.save());
  EXPECT_FALSE(fs::exists(file_));  // nothing changed, nothing written
  s.set_int("Level", 0);
  ASSERT_TRUE(s.save());
  // Setting the value already held and deleting an absent key both leave the store clean.
  s.set_int("Level", 0);
  s.delete_key("Coins");
  EXPECT_FALSE(s.dirty());
  // With the file gone, a needless write would show itself by creating it again.
  fs::remove(file_);
  EXPECT_TRUE(s.save());
  EXPECT_FALSE(fs::exists(file_));
  EXPECT_TRUE(log.lines().empty());
}

TEST(SettingsInMemory, KeepsValuesWithoutAFile) {
  engine::Settings s;
  s.set_int("Level", 7);
  EXPECT_TRUE(s.dirty());
  EXPECT_TRUE(s.save());
  EXPECT_FALSE(s.dirty());
  EXPECT_EQ(s.get_int("Level"), 7);
  EXPECT_TRUE(s.file().empty());
}

// A run that may not write its data dir reads what is stored and keeps every change in memory:
// nothing there is written, moved or removed, whatever it finds.
TEST_F(SettingsTest, AReadOnlyStoreReadsTheFileAndNeverTouchesTheDir) {
  fs::create_directories(file_.parent_path());
  {
    engine::Settings s(file_);
    s.set_int("TotalScore", 700);
    ASSERT_TRUE(s.save());
  }
  const std::string stored = read_bytes(file_);
  const fs::path temp = file_.parent_path() / "settings.txt.tmp-4242";
  write_bytes(temp, "another run's save in flight");
  engine::Log log;
  {
    engine::Settings s(file_, &log, engine::Settings::ReadOnly::kKeepChangesInMemory);
    EXPECT_EQ(s.get_int("TotalScore"), 700);
    s.set_int("TotalScore", 1200);
    EXPECT_TRUE(s.save());
    EXPECT_EQ(s.get_int("TotalScore"), 1200);
  }
  EXPECT_EQ(read_bytes(file_), stored);
  EXPECT_TRUE(fs::exists(temp));
  EXPECT_TRUE(log.lines().empty());

  // An unreadable file is left where it is, and said once.
  write_bytes(file_, "garbage");
  {
    engine::Settings s(file_, &log, engine::Settings::ReadOnly::kKeepChangesInMemory);
    EXPECT_EQ(s.get_int("TotalScore"), 0);
    s.set_int("Level", 3);
    s.save();
  }
  EXPECT_EQ(read_bytes(file_), "garbage");
  EXPECT_FALSE(fs::exists(side_copy(file_, 1)));
  EXPECT_THAT(log.lines(), ::testing::ElementsAre(HasSubstr("started from defaults and left it")));
}

TEST_F(SettingsTest, RemovesLeftoverTempFilesAtLoad) {
  store({{"Level", 2}});
  const fs::path data = file_.parent_path();
  write_bytes(data / "settings.txt.tmp-4242", "brindlewick-settings 1\nLev");
  // Cleanup goes by this store's own file name, so another file's temporary stays.
  write_bytes(data / "other.txt.tmp-1", "not ours");
  engine::Log log;
  engine::Settings s(file_, &log);
  EXPECT_EQ(s.get_int("Level"), 2);
  EXPECT_FALSE(fs::exists(data / "settings.txt.tmp-4242"));
  EXPECT_TRUE(fs::exists(data / "other.txt.tmp-1"));
  EXPECT_TRUE(log.lines().empty());
}

struct CorruptCase {
  const char* name;
  std::string bytes;
};

// Builds the damaged files from one valid file. The first group breaks the raw bytes; the cases
// made with signed_file carry a correct checksum, so only the header or entry checks can reject
// them. An empty file counts as damaged, unlike a missing one.
std::vector<CorruptCase> corrupt_cases(const std::string& valid) {
  std::string junk;
  // The fixed seed gives the same junk in each run, so a failure can be repeated.
  std::mt19937 rng(7);
  for (int i = 0; i < 300; ++i) junk += static_cast<char>(rng() & 0xFF);
  junk[10] = '\0';
  std::string flipped = valid;
  // Turns Level=12 into Level=32, still a well-formed entry, so only the checksum can notice. The
  // input must contain "=12": otherwise find returns npos, adding 1 wraps to 0, and the header's
  // first byte is changed instead.
  flipped[flipped.find("=12") + 1] = '3';
  std::string crlf;
  for (char c : valid) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return {
      {"garbage text", "Level: 3\nCoins: lots\n"},
      {"empty file", ""},
      {"binary junk", junk},
      {"cut mid-entry", valid.substr(0, valid.size() / 2)},
      {"cut before checksum", valid.substr(0, valid.rfind("crc32"))},
      {"last byte cut", valid.substr(0, valid.size() - 1)},
      {"changed digit", flipped},
      {"bytes after checksum", valid + "Level=9\n"},
      {"crlf line ends", crlf},
      {"value above int32", signed_file("Level=2147483648\n")},
      {"value below int32", signed_file("Level=-2147483649\n")},
      {"huge value", signed_file("Level=99999999999999999999999\n")},
      {"not a number", signed_file("Level=12abc\n")},
      {"empty value", signed_file("Level=\n")},
      {"plus sign", signed_file("Level=+1\n")},
      {"no separator", signed_file("Level\n")},
      {"key given twice", signed_file("Level=1\nLevel=2\n")},
      {"bad escape", signed_file("Le%G0vel=1\n")},
      {"cut escape", signed_file("Level%4=1\n")},
      {"raw control byte in key", signed_file("Le\tvel=1\n")},
      {"newer format", signed_file("Level=1\n", "brindlewick-settings 2\n")},
  };
}

TEST_F(SettingsTest, CorruptFileIsKeptAsideAndEveryKeyReadsItsDefault) {
  store({{"Level", 12}, {"Coins", 500}});
  const std::string valid = read_bytes(file_);
  for (const auto& c : corrupt_cases(valid)) {
    SCOPED_TRACE(c.name);
    // A directory per case keeps the numbering of side copies at 1 for each.
    const fs::path file = dir_ / c.name / "settings.txt";
    fs::create_directories(file.parent_path());
    write_bytes(file, c.bytes);

    engine::Log log;
    {
      engine::Settings s(file, &log);
      EXPECT_TRUE(s.all().empty());
      EXPECT_EQ(s.get_int("Level", -5), -5);
      ASSERT_EQ(log.size(), 1u);
      EXPECT_THAT(log.lines()[0], HasSubstr(file.string()));
      EXPECT_THAT(log.lines()[0], HasSubstr("kept a copy at " + side_copy(file, 1).string()));
      ASSERT_TRUE(fs::exists(side_copy(file, 1)));
      EXPECT_EQ(read_bytes(side_copy(file, 1)), c.bytes);
      EXPECT_TRUE(s.dirty());  // so the next save replaces the unreadable file
      ASSERT_TRUE(s.save());
    }
    engine::Settings fresh(file, &log);
    // Still the one line from the first load: the save left a valid file, so the second load has
    // nothing to report.
    EXPECT_EQ(log.size(), 1u);
    EXPECT_TRUE(fresh.all().empty());
    EXPECT_EQ(read_bytes(side_copy(file, 1)), c.bytes);
  }
}

TEST_F(SettingsTest, EachCorruptionKeepsItsOwnCopy) {
  fs::create_directories(file_.parent_path());
  engine::Log log;
  write_bytes(file_, "first junk");
  {
    engine::Settings s(file_, &log);
    s.set_int("Level", 1);
    ASSERT_TRUE(s.save());
  }
  write_bytes(file_, "second junk");
  { engine::Settings s(file_, &log); }
  ASSERT_EQ(log.size(), 2u);
  // Number 1 is taken by the first copy, so the second gets 2 and both contents survive.
  EXPECT_THAT(log.lines()[1], HasSubstr(side_copy(file_, 2).string()));
  EXPECT_EQ(read_bytes(side_copy(file_, 1)), "first junk");
  EXPECT_EQ(read_bytes(side_copy(file_, 2)), "second junk");
}

TEST_F(SettingsTest, UnreadableFileIsMovedAside) {
  // A directory where the file belongs cannot be read by anyone, root included.
  fs::create_directories(file_ / "inner");
  write_bytes(file_ / "inner" / "note", "keep me");
  engine::Log log;
  {
    engine::Settings s(file_, &log);
    EXPECT_TRUE(s.all().empty());
    ASSERT_EQ(log.size(), 1u);
    EXPECT_THAT(log.lines()[0], HasSubstr("kept a copy at " + side_copy(file_, 1).string()));
    s.set_int("Level", 4);
    ASSERT_TRUE(s.save());
  }
  EXPECT_EQ(read_bytes(side_copy(file_, 1) / "inner" / "note"), "keep me");
  engine::Settings s(file_, &log);
  EXPECT_EQ(s.get_int("Level"), 4);
  EXPECT_EQ(log.size(), 1u);
}

TEST_F(SettingsTest, APipeOrADeviceInPlaceOfTheFileIsMovedAsideWithoutBlocking) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
    fs::file_type type;
  };
  const std::vector<Case> cases = {
      // Opening a pipe to read waits for a writer: the start would hang for good.
      {"named pipe", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0); },
       fs::file_type::fifo},
      {"link to a device", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); },
       fs::file_type::symlink},
  };
  // Declared outside the loop so that it covers each case.
  testing_support::HangGuard guard(60);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = dir_ / c.name / "settings.txt";
    fs::create_directories(file.parent_path());
    c.make(file);
    engine::Log log;
    {
      engine::Settings s(file, &log);
      EXPECT_TRUE(s.all().empty());
      ASSERT_EQ(log.size(), 1u);
      EXPECT_THAT(log.lines()[0],
                  HasSubstr("could not be read (not a regular file); kept a copy at " +
                            side_copy(file, 1).string()));
      // symlink_status looks at the link itself; status would follow it and report the device. The
      // moved entry must be the link, not a copy of what it points to.
      EXPECT_EQ(fs::symlink_status(side_copy(file, 1)).type(), c.type);
      s.set_int("Level", 3);
      ASSERT_TRUE(s.save());
    }
    engine::Settings again(file, &log);
    EXPECT_EQ(again.get_int("Level"), 3);
    EXPECT_EQ(log.size(), 1u);
  }
}

// The store never holds what its file could not hold: a save must never write a file that the
// next load refuses and moves aside, resetting every key.
TEST_F(SettingsTest, RefusesAKeyWhoseFileTheLoadWouldRefuse) {
  constexpr std::size_t kMax = engine::Settings::kMaxFileBytes;
  engine::Log log;
  engine::Settings s(file_, &log);
  s.set_int("Level", 4);
  ASSERT_TRUE(s.save());
  const std::string saved = read_bytes(file_);
  // The store's own count must match the real file exactly, as the limits below are computed from
  // it.
  ASSERT_EQ(s.file_bytes(), saved.size());
  // A new key takes its escaped bytes, '=', the value's digits ("7") and a line break.
  const std::size_t room = kMax - s.file_bytes() - 3;

  struct Refused {
    const char* name;
    std::string key;
  };
  // For the escaped case, a room of 100 bytes would give 34 line breaks, which fit as they are but
  // take 102 bytes once written.
  const Refused refused[] = {
      {"a 17 MiB key", std::string(std::size_t{17} << 20, 'k')},
      {"one byte more than fits", std::string(room + 1, 'k')},
      // Fits as it stands, but each control byte is written as three.
      {"a key that fits only unescaped", std::string(room / 3 + 1, '\n')},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.name);
    const std::size_t lines = log.size();
    // The value must stay a single digit, since the room was computed for one.
    EXPECT_FALSE(s.set_int(r.key, 7));
    ASSERT_EQ(log.size(), lines + 1);
    EXPECT_THAT(log.lines().back(), HasSubstr("bytes) not stored: the settings file would pass its "
                                              "16 MiB limit"));
    EXPECT_LT(log.lines().back().size(), 400u);  // not the whole key
    EXPECT_EQ(s.all(), (std::map<std::string, int32_t>{{"Level", 4}}));
    EXPECT_FALSE(s.dirty());
  }

  // Up to the limit itself is fine, and the file reads back.
  const std::string big(room, 'k');
  // The key's bytes plus the 3 others fill the file to exactly the limit.
  ASSERT_TRUE(s.set_int(big, 7));
  EXPECT_EQ(s.file_bytes(), kMax);
  ASSERT_TRUE(s.save());
  EXPECT_EQ(fs::file_size(file_), kMax);
  {
    engine::Settings reloaded(file_, &log);
    EXPECT_EQ(reloaded.get_int(big), 7);
    EXPECT_EQ(reloaded.get_int("Level"), 4);
    EXPECT_EQ(reloaded.file_bytes(), kMax);
  }
  // At the limit a value may change, but not grow by a digit.
  EXPECT_TRUE(s.set_int("Level", 5));
  // Going from 5 to 10 adds one byte, which is one past the limit, so the old value stays.
  // Deleting the big key frees the space and the same call then succeeds.
  EXPECT_FALSE(s.set_int("Level", 10));
  EXPECT_EQ(s.get_int("Level"), 5);
  s.delete_key(big);
  EXPECT_TRUE(s.set_int("Level", 10));
  ASSERT_TRUE(s.save());
  EXPECT_EQ(engine::Settings(file_).all(), (std::map<std::string, int32_t>{{"Level", 10}}));
}

// The load side of the limit: a file one byte longer than any the store writes is refused
// before it is read whole, however well-formed, and kept aside; every key reads its default.
TEST_F(SettingsTest, AWellFormedFileOverTheLimitIsRefused) {
  constexpr std::size_t kMax = engine::Settings::kMaxFileBytes;
  const std::string small = signed_file("Level=4\n");
  // Its one long key grown until the whole file is one byte over the limit.
  const std::string over = signed_file(std::string(kMax + 1 - small.size(), 'k') + "Level=4\n");
  ASSERT_EQ(over.size(), kMax + 1);
  std::map<std::string, int32_t> parsed;
  std::string reason;
  ASSERT_TRUE(engine::Settings::parse(over, parsed, reason)) << "well-formed but for its size";

  fs::create_directories(file_.parent_path());
  write_bytes(file_, over);
  engine::Log log;
  engine::Settings s(file_, &log);
  EXPECT_TRUE(s.all().empty());
  EXPECT_EQ(s.get_int("Level", -1), -1);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_THAT(log.lines()[0], HasSubstr("could not be read (file too large); kept a copy at " +
                                        side_copy(file_, 1).string()));
  EXPECT_EQ(fs::file_size(side_copy(file_, 1)), kMax + 1);
}

TEST_F(SettingsTest, UnreadableFileThatCannotBeMovedIsNeverOverwritten) {
  const fs::path data = file_.parent_path();
  fs::create_directories(data);
  write_bytes(file_, "precious but broken");
  // Some accounts can write whatever the permissions say, and there the failure cannot be staged.
  if (!lock_dir(data)) GTEST_SKIP() << "cannot make a directory unwritable here";
  engine::Log log;
  engine::Settings s(file_, &log);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_THAT(log.lines()[0], HasSubstr("could not be moved aside"));
  s.set_int("Level", 8);
  // The save must fail rather than replace a file of which no copy exists yet.
  EXPECT_FALSE(s.save());
  EXPECT_EQ(read_bytes(file_), "precious but broken");

  unlock_dir(data);
  // The same store tries again once the directory is writable: the old file is moved aside first,
  // then the new one is written.
  ASSERT_TRUE(s.save());
  EXPECT_EQ(read_bytes(side_copy(file_, 1)), "precious but broken");
  engine::Settings again(file_);
  EXPECT_EQ(again.get_int("Level"), 8);
}

TEST_F(SettingsTest, FailedSaveKeepsValuesAndRetries) {
  struct Case {
    const char* name;
    // Makes saving into `file` fail; returns false if this machine cannot.
    std::function<bool(const fs::path& file)> block;
    std::function<void(const fs::path& file)> unblock;
  };
  const std::vector<Case> cases = {
      {"a file where the data dir belongs",
       [](const fs::path& f) {
         // A plain file now holds the directory's name, so the directory cannot be created.
         write_bytes(f.parent_path(), "in the way");
         return true;
       },
       [](const fs::path& f) { fs::remove(f.parent_path()); }},
      {"a locked data dir",
       [this](const fs::path& f) {
         fs::create_directories(f.parent_path());
         return lock_dir(f.parent_path());
       },
       [this](const fs::path& f) { unlock_dir(f.parent_path()); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = dir_ / c.name / "data" / "settings.txt";
    // Creates only the case's own directory. The data directory inside it is left to the block
    // function, which either puts a file there or makes and locks it.
    fs::create_directories(file.parent_path().parent_path());
    if (!c.block(file)) {
      std::printf("skipped: %s (cannot set up here)\n", c.name);
      continue;
    }
    engine::Log log;
    engine::Settings s(file, &log);
    s.set_int("Level", 6);
    s.set_int("TotalScore", -20);
    // Counted after construction, because loading from a blocked place may log by itself.
    const std::size_t before = log.size();
    EXPECT_FALSE(s.save());
    ASSERT_EQ(log.size(), before + 1);
    EXPECT_THAT(log.lines().back(), HasSubstr("could not be saved"));
    EXPECT_TRUE(s.dirty());
    EXPECT_EQ(s.get_int("Level"), 6);
    EXPECT_FALSE(s.save());
    EXPECT_EQ(log.size(), before + 1);  // the frame loop retries; the same failure is told once

    c.unblock(file);
    ASSERT_TRUE(s.save());
    EXPECT_FALSE(s.dirty());
    engine::Settings reloaded(file, &log);
    EXPECT_EQ(reloaded.all(), (std::map<std::string, int32_t>{{"Level", 6}, {"TotalScore", -20}}));
    EXPECT_EQ(log.size(), before + 1);
  }
}

// Kills a writer at random moments: every kill must leave a complete file that holds a state the
// writer had reached, never an older one than it had confirmed.
TEST_F(SettingsTest, KillDuringSavesLeavesOldOrNewFile) {
  constexpr int kKills = 200;
  // The seed fixes the delays, but where a kill lands still depends on scheduling.
  std::mt19937 rng(20261223);
  std::uniform_int_distribution<int> delay_us(0, 3000);
  int32_t last_loaded = 0;
  int kills_mid_write = 0;

  for (int round = 0; round < kKills; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int ack[2];
    ASSERT_EQ(::pipe(ack), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves only through _exit or the kill. Returning from here would run the fixture's
    // teardown and the rest of the tests a second time.
    if (child == 0) {
      ::close(ack[0]);
      engine::Settings s(file_);
      int32_t v = s.get_int("counter");
      for (;;) {
        ++v;
        s.set_int("counter", v);
        // Both keys always get the same number, so a file that mixes two saves would show as a
        // mismatch.
        s.set_int("mirror", v);
        if (!s.save()) ::_exit(3);
        // Sent only after save succeeded, so a number in the pipe is a promise that the file holds
        // at least that state.
        if (::write(ack[1], &v, sizeof v) != sizeof v) ::_exit(4);
      }
    }
    ::close(ack[1]);
    // Kill only once a save has gone through, so every round moves the counter on.
    pollfd pfd{ack[0], POLLIN, 0};
    // Waits at most 20 seconds. The result is asserted only after the child has been killed and
    // reaped, so a failure leaves no writer running.
    const int ready = ::poll(&pfd, 1, 20000);
    if (ready == 1) std::this_thread::sleep_for(std::chrono::microseconds(delay_us(rng)));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    int32_t confirmed = -1;
    // Drains the pipe and keeps the last number. The loop ends at end of file, which comes only
    // because the child is dead and the parent closed its own write end earlier.
    for (int32_t v; ::read(ack[0], &v, sizeof v) == sizeof v;) confirmed = v;
    ::close(ack[0]);
    ASSERT_EQ(ready, 1) << "the writer never confirmed a save";
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "writer status " << status;

    // Has to run before the store is opened below, since loading removes these leftovers and the
    // count would stay at zero.
    for (const auto& e : fs::directory_iterator(file_.parent_path())) {
      if (e.path().filename().string().rfind("settings.txt.tmp-", 0) == 0) ++kills_mid_write;
    }
    engine::Log log;
    engine::Settings s(file_, &log);
    ASSERT_TRUE(log.lines().empty()) << log.lines()[0];
    const int32_t counter = s.get_int("counter", -1);
    // The defaults differ, -1 and -2, so a file that lacks both keys fails instead of comparing
    // equal.
    ASSERT_EQ(s.get_int("mirror", -2), counter);
    ASSERT_GE(counter, confirmed);
    // If 41 was the last number confirmed, the file may hold 41 or 42: the kill can fall after a
    // save is in place but before its number is sent.
    ASSERT_LE(counter, confirmed + 1);  // at most the one save in flight at the kill
    // Each writer goes on from the counter it loads and confirms at least one save, so a file that
    // fell back to an earlier round is caught here.
    ASSERT_GT(counter, last_loaded);
    last_loaded = counter;
    for (const auto& e : fs::directory_iterator(file_.parent_path())) {
      ASSERT_EQ(e.path(), file_) << "left behind: " << e.path();
    }
  }
  // Some kills must have landed while a temporary file was open, or the test proved little.
  EXPECT_GT(kills_mid_write, 0);
  RecordProperty("kills_mid_write", kills_mid_write);
}

}  // namespace
