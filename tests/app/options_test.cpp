#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/options.h"

namespace {

using Action = app::CommandLine::Action;

std::string describe(const app::Options& o) {
  std::string s;
  if (o.headless) s += " headless";
  if (o.script) s += " script=" + *o.script;
  if (o.autoplay) s += " autoplay";
  if (o.data_dir) s += " data=" + o.data_dir->string();
  if (o.offline) s += " offline";
  if (o.android_level) s += " android=" + std::to_string(*o.android_level);
  if (o.seed) s += " seed=" + std::to_string(*o.seed);
  if (o.feed_url) s += " feed=" + *o.feed_url;
  if (o.scene) s += " scene=" + *o.scene;
  if (o.frame_times) s += " frame-times=" + o.frame_times->string();
  if (o.max_fps) s += " max-fps=" + std::to_string(*o.max_fps);
  if (o.language) s += " language=" + *o.language;
  if (o.fixed_step) s += " fixed-step";
  return s;
}

TEST(Options, TakesEveryOptionAndRefusesWhatIsWrong) {
  struct Case {
    std::vector<std::string> args;
    Action action;
    std::string parsed;  // describe() of the options, for Run
    std::string error;   // for Error
  };
  const Case cases[] = {
      {{}, Action::Run, "", ""},
      {{"--headless", "--script", "a.bwscript"}, Action::Run, " headless script=a.bwscript", ""},
      {{"--script", "-"}, Action::Run, " script=-", ""},
      {{"--script=-"}, Action::Run, " script=-", ""},
      {{"--headless", "--autoplay"}, Action::Run, " headless autoplay", ""},
      {{"--data-dir", "/tmp/x y", "--offline"}, Action::Run, " data=/tmp/x y offline", ""},
      {{"--android", "30"}, Action::Run, " android=30", ""},
      {{"--android=1"}, Action::Run, " android=1", ""},
      {{"--seed", "0"}, Action::Run, " seed=0", ""},
      {{"--seed", "18446744073709551615"}, Action::Run, " seed=18446744073709551615", ""},
      {{"--feed-url", "https://example.com/feed.json"},
       Action::Run,
       " feed=https://example.com/feed.json",
       ""},
      {{"--feed-url=HTTP://Example.org:8080/f?a=1"},
       Action::Run,
       " feed=HTTP://Example.org:8080/f?a=1",
       ""},
      {{"--feed-url", "https://user@[::1]:8443/feed"},
       Action::Run,
       " feed=https://user@[::1]:8443/feed",
       ""},
      {{"--scene", "MainScene", "--scene", "Loading"}, Action::Run, " scene=Loading", ""},
      {{"--frame-times", "t.txt", "--script", "a"}, Action::Run, " script=a frame-times=t.txt", ""},
      {{"--frame-times"}, Action::Error, "", "--frame-times needs a value (FILE)"},
      // A language by its code, or as a locale names it.
      {{"--language", "de"}, Action::Run, " language=de", ""},
      {{"--language=pt-BR"}, Action::Run, " language=pt_BR", ""},
      {{"--language", "ru_RU.UTF-8"}, Action::Run, " language=ru", ""},
      {{"--language", "xx"},
       Action::Error,
       "",
       "--language needs one of en, es, pt_BR, fr, de, it, ru, tr, id, pl, not 'xx'"},
      {{"--language", "C"},
       Action::Error,
       "",
       "--language needs one of en, es, pt_BR, fr, de, it, ru, tr, id, pl, not 'C'"},
      // No window, nothing to measure.
      {{"--headless", "--frame-times=t.txt"},
       Action::Error,
       "",
       "--frame-times measures the window; it cannot run with --headless or --autoplay"},
      {{"--frame-times=t.txt", "--autoplay"},
       Action::Error,
       "",
       "--frame-times measures the window; it cannot run with --headless or --autoplay"},
      {{"--max-fps", "30"}, Action::Run, " max-fps=30", ""},
      {{"--max-fps=0"}, Action::Run, " max-fps=0", ""},
      {{"--max-fps", "1001"},
       Action::Error,
       "",
       "--max-fps needs frames a second, a whole number from 0 (unpaced) to 1000, not '1001'"},
      {{"--max-fps", "-5"},
       Action::Error,
       "",
       "--max-fps needs frames a second, a whole number from 0 (unpaced) to 1000, not '-5'"},
      {{"--max-fps=60fps"},
       Action::Error,
       "",
       "--max-fps needs frames a second, a whole number from 0 (unpaced) to 1000, not '60fps'"},
      {{"--headless", "--max-fps", "60"},
       Action::Error,
       "",
       "--max-fps paces the window; it cannot run with --headless or --autoplay"},
      {{"--fixed-step", "--script", "a"}, Action::Run, " script=a fixed-step", ""},
      // Headless frames are fixed steps already; a paced window is not stepped.
      {{"--autoplay", "--fixed-step"},
       Action::Error,
       "",
       "--fixed-step steps the window; it cannot run with --headless or --autoplay"},
      {{"--fixed-step", "--max-fps=30"},
       Action::Error,
       "",
       "--fixed-step runs the window's frames unpaced; it cannot run with --max-fps"},
      // --help and --version win over what follows them, not over what went before.
      {{"--help", "--bogus"}, Action::Help, "", ""},
      {{"-h"}, Action::Help, "", ""},
      {{"--headless", "--version", "--seed", "x"}, Action::Version, "", ""},
      {{"--bogus", "--help"}, Action::Error, "", "unknown option '--bogus'"},
      {{"--Headless"}, Action::Error, "", "unknown option '--Headless'"},
      {{"script.bwscript"}, Action::Error, "", "unexpected argument 'script.bwscript'"},
      {{"-x"}, Action::Error, "", "unknown option '-x'"},
      {{"-"}, Action::Error, "", "unexpected argument '-'"},
      {{"--script"}, Action::Error, "", "--script needs a value (FILE)"},
      {{"--script", "--headless"}, Action::Error, "", "--script needs a value (FILE)"},
      {{"--data-dir="}, Action::Error, "", "--data-dir needs a value (DIR)"},
      {{"--scene"}, Action::Error, "", "--scene needs a value (NAME)"},
      {{"--headless=yes"}, Action::Error, "", "--headless takes no value"},
      {{"--android", "0"},
       Action::Error,
       "",
       "--android needs an API level, a whole number above 0, not '0'"},
      {{"--android", "-3"},
       Action::Error,
       "",
       "--android needs an API level, a whole number above 0, not '-3'"},
      {{"--android", "2147483648"},
       Action::Error,
       "",
       "--android needs an API level, a whole number above 0, not '2147483648'"},
      {{"--android", "30x"},
       Action::Error,
       "",
       "--android needs an API level, a whole number above 0, not '30x'"},
      {{"--seed", "18446744073709551616"},
       Action::Error,
       "",
       "--seed needs a whole number from 0 to 18446744073709551615, not '18446744073709551616'"},
      {{"--seed", "+5"},
       Action::Error,
       "",
       "--seed needs a whole number from 0 to 18446744073709551615, not '+5'"},
      {{"--seed", " 5"},
       Action::Error,
       "",
       "--seed needs a whole number from 0 to 18446744073709551615, not ' 5'"},
      // The feed comes over the web: anything else is refused before the game starts.
      {{"--feed-url", "file:///etc/passwd"},
       Action::Error,
       "",
       "--feed-url needs an http or https address with a host, not 'file:///etc/passwd'"},
      {{"--feed-url", "javascript:alert(1)"},
       Action::Error,
       "",
       "--feed-url needs an http or https address with a host, not 'javascript:alert(1)'"},
      {{"--feed-url", "https://example.org/\n--offline"},
       Action::Error,
       "",
       "--feed-url needs an http or https address with a host, not "
       "'https://example.org/\n--offline'"},
      {{"--feed-url", "ftp://example.org/f"},
       Action::Error,
       "",
       "--feed-url needs an http or https address with a host, not 'ftp://example.org/f'"},
      {{"--feed-url", "https:///feed.json"},
       Action::Error,
       "",
       "--feed-url needs an http or https address with a host, not 'https:///feed.json'"},
      {{"--feed-url", "http://:80/f"},
       Action::Error,
       "",
       "--feed-url needs an http or https address with a host, not 'http://:80/f'"},
      {{"--feed-url", "http://user@/f"},
       Action::Error,
       "",
       "--feed-url needs an http or https address with a host, not 'http://user@/f'"},
      {{"--feed-url", "https://[::1/f"},
       Action::Error,
       "",
       "--feed-url needs an http or https address with a host, not 'https://[::1/f'"},
      {{"--feed-url", "http://exa mple.org"},
       Action::Error,
       "",
       "--feed-url needs an http or https address with a host, not 'http://exa mple.org'"},
      {{"--script", "a", "--autoplay"},
       Action::Error,
       "",
       "--script and --autoplay cannot run together"},
  };
  for (const auto& c : cases) {
    std::string joined;
    for (const auto& a : c.args) joined += "[" + a + "]";
    SCOPED_TRACE(joined);
    const app::CommandLine cl = app::parse_command_line(c.args);
    EXPECT_EQ(cl.action, c.action);
    if (c.action == Action::Run) {
      EXPECT_EQ(describe(cl.options), c.parsed);
    }
    EXPECT_EQ(cl.error, c.error);
  }
}

TEST(Options, ErrorLineAndUsageNameEveryOption) {
  EXPECT_EQ(app::error_line("unknown option '--x'"),
            "brindlewick: unknown option '--x' (try --help)");
  // What the user typed is echoed back, so it may hold anything: the line stays one line.
  EXPECT_EQ(app::error_line("unknown option '--\x1b[2J\r\nx'"),
            "brindlewick: unknown option '--\\x1b[2J\\x0d\\x0ax' (try --help)");
  const std::string usage = app::usage_text();
  for (const char* opt : {"--headless", "--script FILE|-", "--autoplay", "--data-dir DIR",
                          "--offline", "--android LEVEL", "--seed N", "--feed-url URL",
                          "--scene NAME", "--language CODE", "--help", "--version"})
    EXPECT_NE(usage.find(opt), std::string::npos) << opt;
}

}  // namespace
