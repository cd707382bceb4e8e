// Web requests on a machine whose DNS never answers. This is a program of its own because it takes
// over getaddrinfo for everything in it: every lookup hangs until the test lets it go, as a
// resolver that gets no reply does for its whole time-out.

#include <netdb.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "engine/web.h"
#include "support/loopback.h"

namespace {

std::mutex lookup_mutex;
std::condition_variable lookup_changed;
int lookups_started = 0;
bool lookups_released = false;

// Lets every hanging lookup fail, as the resolver would at the end of its time-out.
void release_lookups() {
  std::lock_guard lock(lookup_mutex);
  lookups_released = true;
  lookup_changed.notify_all();
}

bool wait_for_lookup() {
  std::unique_lock lock(lookup_mutex);
  return lookup_changed.wait_for(lock, std::chrono::seconds(10),
                                 [] { return lookups_started > 0; });
}

// `work` must end within `bound`. When it does not, the lookups are let go so it can end, and
// the test fails rather than stalling the suite.
bool ends_within(std::chrono::seconds bound, std::function<void()> work) {
  auto done = std::async(std::launch::async, std::move(work));
  const bool in_time = done.wait_for(bound) == std::future_status::ready;
  release_lookups();
  done.wait();
  return in_time;
}

class LookupHang : public ::testing::Test {
 protected:
  void SetUp() override {
    std::lock_guard lock(lookup_mutex);
    lookups_started = 0;
    lookups_released = false;
  }
  void TearDown() override { release_lookups(); }
};

TEST_F(LookupHang, ClosingTheClientDoesNotWaitForTheLookup) {
  auto client = std::make_unique<engine::WebClient>();
  auto r = client->get_text("http://feed.brindlewick.invalid/feed.json");
  ASSERT_TRUE(wait_for_lookup());
  EXPECT_TRUE(ends_within(std::chrono::seconds(10), [&client] { client.reset(); }))
      << "closing waited for the DNS lookup";
  ASSERT_TRUE(r->done);
  EXPECT_TRUE(r->network_error);
  EXPECT_EQ(r->error, "cancelled");
}

TEST_F(LookupHang, AnAbandonedLookupHoldsUpNoOtherRequest) {
  int port = 0;
  const int refusing = testing_support::loopback_socket(false, port);
  ASSERT_GE(refusing, 0);
  engine::WebClient client;
  auto hanging = client.get_text("http://feed.brindlewick.invalid/feed.json");
  ASSERT_TRUE(wait_for_lookup());
  hanging.reset();
  auto other = client.get_text("http://127.0.0.1:" + std::to_string(port) + "/feed.json");
  EXPECT_TRUE(ends_within(std::chrono::seconds(10), [&] {
    while (!other->done) {
      client.deliver();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  })) << "a request waited behind an abandoned lookup";
  EXPECT_TRUE(other->network_error);
  ::close(refusing);
}

}  // namespace

// Every lookup in this program: it hangs until released, then fails as a time-out does.
extern "C" int getaddrinfo(const char*, const char*, const addrinfo*, addrinfo**) {
  std::unique_lock lock(lookup_mutex);
  ++lookups_started;
  lookup_changed.notify_all();
  lookup_changed.wait(lock, [] { return lookups_released; });
  return EAI_AGAIN;
}
