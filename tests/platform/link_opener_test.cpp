#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/log.h"
#include "platform/net/link_opener.h"
#include "platform/net/process_launch.h"

using platform::LinkOpener;
using platform::OpenedLink;

namespace {

TEST(LinkOpener, DesktopTargetAllowsWebAndStoreLinksOnly) {
  struct Case {
    std::string url;
    std::optional<std::string> target;  // nullopt: refused
  };
  // An accepted web link comes back unchanged, capitals included: the scheme is matched without
  // regard to case, but it must be http or https followed by :// and a host. A market link is
  // rewritten and keeps its query, so id need not come first in details?hl=en&id=com.example.game;
  // details without a value for id is refused. A space or newline, leading or inside, also refuses
  // the link.
  const Case cases[] = {
      {"http://example.org/page", "http://example.org/page"},
      {"https://example.org", "https://example.org"},
      {"HTTPS://Example.org/a?b=c&d=e", "HTTPS://Example.org/a?b=c&d=e"},
      {"market://details?id=com.example.game",
       "https://play.google.com/store/apps/details?id=com.example.game"},
      {"market://details?hl=en&id=com.example.game",
       "https://play.google.com/store/apps/details?hl=en&id=com.example.game"},
      {"market://search?q=pub:Example", "https://play.google.com/store/search?q=pub:Example"},
      {"", std::nullopt},
      {"javascript:alert(1)", std::nullopt},
      {"file:///etc/passwd", std::nullopt},
      {"httpx://example.org", std::nullopt},
      {"https-evil://example.org", std::nullopt},
      {"http", std::nullopt},
      {"http:", std::nullopt},
      {"http:example.org", std::nullopt},
      {"http://", std::nullopt},
      {"https:///etc/passwd", std::nullopt},
      {"ftp://example.org", std::nullopt},
      {"xdg-open", std::nullopt},
      {"-http://example.org", std::nullopt},
      {" http://example.org", std::nullopt},
      {"http://exa mple.org", std::nullopt},
      {"http://example.org\n--help", std::nullopt},
      {"market://", std::nullopt},
      {"market://details?id=", std::nullopt},
      {"market://details", std::nullopt},
      {"market://launch?id=com.example.game", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(LinkOpener::desktop_target(c.url), c.target);
  }
}

// A link must read as what it opens: no host hidden behind user information, no character that
// hides or reorders what is shown, no store id that could be read as a path.
TEST(LinkOpener, DesktopTargetRefusesLinksThatHideWhatTheyOpen) {
  struct Case {
    std::string url;
    bool accepted;
  };
  const Case cases[] = {
      {"https://play.google.com@evil.example/", false},
      {"https://user:secret@example.org/page", false},
      {"http://@example.org/", false},
      {"https://example.org/people/@someone", true},
      {"https://example.org/?mail=a@b.example", true},
      {"https://example.org/#@top", true},
      // Right-to-left override, zero-width space, soft hyphen, word joiner, byte order mark,
      // left-to-right mark, first strong isolate, a tag character.
      {"https://example.org/\u202Egpj.exe", false},
      {"https://exa\u200Bmple.org/", false},
      {"https://exa\u00ADmple.org/", false},
      {"https://example.org/\u2060", false},
      {"https://\uFEFFexample.org/", false},
      {"https://example.org/a\u200Eb", false},
      {"https://example.org/a\u2068b", false},
      {"https://example.org/\U000E0041", false},
      // A C1 control, a line separator, a no-break space, an ideographic space.
      {"https://example.org/\u0085", false},
      {"https://example.org/\u2028", false},
      {"https://example.org/a\u00A0b", false},
      {"https://example.org/a\u3000b", false},
      // Not UTF-8: a stray byte, an overlong '/', a surrogate, a cut-off sequence.
      {"https://example.org/\xff", false},
      {"https://example.org/\xc0\xaf", false},
      {"https://example.org/\xed\xa0\x80", false},
      {"https://example.org/\xe2\x80", false},
      // Letters of other scripts are letters.
      {"https://example.org/caf\u00E9", true},
      {"https://\u4F8B\u3048.jp/", true},
      {"market://details?id=x/../../etc/passwd", false},
      {"market://details?id=com.example.game%2F..", false},
      {"market://details?id=com.example.game&id=../x", false},
      {"market://details?id=com.example.game#top", false},
      {"market://details?id=com.example_game2&hl=en", true},
      {"https://play.google.com/store/apps/details?id=x/../../etc/passwd", false},
      {"HTTPS://PLAY.GOOGLE.COM/store/apps/details?id=a/b", false},
      {"https://play.google.com/store/apps/details?id=com.example.game&hl=en", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(engine::printable(c.url));
    EXPECT_EQ(LinkOpener::desktop_target(c.url).has_value(), c.accepted);
  }
}

// Stands in for the real launcher: counts starts and keeps their argument vectors.
struct FakeLauncher {
  std::vector<std::vector<std::string>> calls;
  bool succeed = true;
  // The lambda holds this, so the FakeLauncher must outlive the LinkOpener it is given to. It
  // reads succeed at the time of the call, which lets a test turn failure on after the opener has
  // been built.
  LinkOpener::Launcher fn() {
    return [this](const std::vector<std::string>& argv, std::string& error) {
      calls.push_back(argv);
      if (!succeed) error = "No such file or directory";
      return succeed;
    };
  }
};

TEST(LinkOpener, RecordsAcceptedLinksInOrderAndLogsRefusals) {
  engine::Log log;
  FakeLauncher launcher;
  LinkOpener links(log, launcher.fn());
  EXPECT_TRUE(links.open("https://example.org/one"));
  EXPECT_FALSE(links.open("javascript:alert(1)"));
  EXPECT_TRUE(links.open("market://details?id=com.example.game"));
  EXPECT_FALSE(links.open(""));
  EXPECT_TRUE(links.open("https://example.org/one"));  // the same link twice is two openings

  // An entry pairs the link as it was asked for with the address it was turned into. Refused links
  // leave no entry, so five calls give three.
  EXPECT_EQ(links.opened(), (std::vector<OpenedLink>{
                                {"https://example.org/one", "https://example.org/one"},
                                {"market://details?id=com.example.game",
                                 "https://play.google.com/store/apps/details?id=com.example.game"},
                                {"https://example.org/one", "https://example.org/one"}}));
  // The whole log is compared, so an accepted link must add no line of its own.
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"open link refused: \"javascript:alert(1)\"",
                                                   "open link refused: \"\""}));
  // Headless: nothing was started.
  EXPECT_FALSE(links.launch_enabled());
  EXPECT_TRUE(launcher.calls.empty());
}

TEST(LinkOpener, WindowModeStartsXdgOpenWithTheTargetAsOneArgument) {
  engine::Log log;
  FakeLauncher launcher;
  LinkOpener links(log, launcher.fn());
  links.set_launch_enabled(true);
  links.open("market://details?id=com.example.game");
  links.open("file:///etc/passwd");
  // The shell characters have to reach the launcher untouched, inside a single element of argv.
  links.open("https://example.org/?a=1&b=$(id);'x'");
  EXPECT_EQ(launcher.calls,
            (std::vector<std::vector<std::string>>{
                {"xdg-open", "https://play.google.com/store/apps/details?id=com.example.game"},
                {"xdg-open", "https://example.org/?a=1&b=$(id);'x'"}}));

  // A missing opener is logged; the link still counts as opened.
  launcher.succeed = false;
  links.open("https://example.org/two");
  // Two from before and this one; the refused file link is not among them.
  EXPECT_EQ(links.opened().size(), 3u);
  EXPECT_EQ(log.lines().back(), "open link: cannot start xdg-open: No such file or directory");
}

TEST(ProcessLaunch, RunsDetachedWithArgumentsVerbatim) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const std::string url = "https://example.org/?a=1&b=$(id);'x' \"y\"";
  // The child writes its parent's pid and its argument into our pipe (inherited as fd N).
  std::string error;
  // After the script text sh takes its $0, so the descriptor number becomes $1 and the link $2.
  // The quotes around $2 stop this shell from splitting or expanding the link.
  const bool started =
      platform::launch_detached({"sh", "-c", "printf '%s|%s' \"$PPID\" \"$2\" > /dev/fd/$1", "sh",
                                 std::to_string(fds[1]), url},
                                error);
  // The parent's own write end must go before the loop below: read returns 0 only once the last
  // writer has closed, so with this end open the loop would never finish.
  close(fds[1]);
  ASSERT_TRUE(started) << error;

  std::string got;
  char buf[256];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) > 0) got.append(buf, static_cast<std::size_t>(n));
  close(fds[0]);

  // A pid is digits only, so the first bar is the separator whatever the link contains.
  const auto bar = got.find('|');
  ASSERT_NE(bar, std::string::npos) << got;
  EXPECT_EQ(got.substr(bar + 1), url);
  // Not our child: the double fork hands it to init, so no zombie can be left behind.
  EXPECT_NE(std::stol(got.substr(0, bar)), static_cast<long>(getpid()));
  // With WNOHANG, waitpid gives -1 when there is no child, 0 when children are still running, and
  // a pid when one has ended and was not reaped. Only the last case fails here.
  EXPECT_LE(waitpid(-1, nullptr, WNOHANG), 0);
}

TEST(ProcessLaunch, ReportsWhatCannotStart) {
  struct Case {
    std::vector<std::string> argv;
    std::string error;
  };
  // A missing path and a name not found on PATH both give the system's text for a missing file. No
  // arguments at all and an empty program name share one message.
  const Case cases[] = {
      {{"/nonexistent/bw-no-such-opener", "https://example.org"}, "No such file or directory"},
      {{"bw-no-such-opener-on-path"}, "No such file or directory"},
      {{}, "empty command"},
      {{""}, "empty command"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.argv.empty() ? "(none)" : c.argv[0]);
    std::string error;
    EXPECT_FALSE(platform::launch_detached(c.argv, error));
    EXPECT_EQ(error, c.error);
  }
  EXPECT_LE(waitpid(-1, nullptr, WNOHANG), 0);
}

}  // namespace
