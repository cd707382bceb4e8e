// A seeded mutation loop for the fuzz targets where libFuzzer is not there: the same
// LLVMFuzzerTestOneInput, fed each seed as it is and then mutations of the seeds (and of earlier
// mutations), all from one random seed, so a run repeats exactly.
//
//   bw_fuzz_NAME [-runs=N] [-seed=S] [-max_len=L] SEED_FILE_OR_DIR...
//
// A crash (a broken property aborts) leaves the input that caused it in ./crash-<run>; the same
// seed and runs reproduce it.

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size);
// The sanitizer runtime's hook for its own reports, when it is linked in.
extern "C" void __sanitizer_set_death_callback(void (*callback)()) __attribute__((weak));

namespace {

namespace fs = std::filesystem;

// The input under test, for the crash file. Written before each call, read only on a crash.
std::string g_current;
char g_crash_name[64] = "crash";

void save_crash() {
  const int fd = ::open(g_crash_name, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return;
  std::size_t done = 0;
  while (done < g_current.size()) {
    const ssize_t n = ::write(fd, g_current.data() + done, g_current.size() - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  const char msg[] = "mutation loop: the input is in ";
  (void)!::write(STDERR_FILENO, msg, sizeof msg - 1);
  (void)!::write(STDERR_FILENO, g_crash_name, std::strlen(g_crash_name));
  (void)!::write(STDERR_FILENO, "\n", 1);
}

void on_signal(int sig) {
  save_crash();
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

bool read_file(const fs::path& p, std::string& out) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

class Mutator {
 public:
  Mutator(std::uint64_t seed, const std::vector<std::string>& pool) : rng_(seed), pool_(pool) {}

  // `in` changed by one to eight edits, at most `max_len` long.
  std::string mutate(std::string in, std::size_t max_len) {
    const int edits = 1 + static_cast<int>(below(8));
    for (int e = 0; e < edits; ++e) edit(in);
    if (in.size() > max_len) in.resize(max_len);
    return in;
  }
  std::size_t below(std::size_t n) { return n ? static_cast<std::size_t>(rng_() % n) : 0; }

 private:
  void edit(std::string& s) {
    switch (below(9)) {
      case 0:  // flip a bit
        if (!s.empty()) s[below(s.size())] ^= static_cast<char>(1u << below(8));
        break;
      case 1:  // a byte set to anything
        if (!s.empty()) s[below(s.size())] = static_cast<char>(below(256));
        break;
      case 2:  // a byte put in
        s.insert(s.begin() + static_cast<std::ptrdiff_t>(below(s.size() + 1)),
                 static_cast<char>(below(256)));
        break;
      case 3: {  // a run taken out
        if (s.empty()) break;
        const std::size_t at = below(s.size());
        s.erase(at, 1 + below(std::min<std::size_t>(16, s.size() - at)));
        break;
      }
      case 4: {  // a run doubled
        if (s.empty()) break;
        const std::size_t at = below(s.size());
        const std::string run = s.substr(at, 1 + below(32));
        s.insert(below(s.size() + 1), run);
        break;
      }
      case 5:  // a piece of another input spliced in
      case 6: {
        const std::string& other = pool_[below(pool_.size())];
        if (other.empty()) break;
        const std::size_t from = below(other.size());
        s.insert(below(s.size() + 1), other.substr(from, 1 + below(64)));
        break;
      }
      case 7: {  // a number at the edge of what fits
        static const char* const kEdges[] = {
            "0",           "-1",    "2147483647", "2147483648", "-2147483648", "-2147483649",
            "99999999999", "1e309", "-0",         "\"",         "\\",          "%"};
        s.insert(below(s.size() + 1), kEdges[below(std::size(kEdges))]);
        break;
      }
      case 8:  // cut short
        if (!s.empty()) s.resize(below(s.size()));
        break;
    }
  }

  std::mt19937_64 rng_;
  const std::vector<std::string>& pool_;
};

}  // namespace

int main(int argc, char** argv) {
  long runs = 10000;
  std::uint64_t seed = 1;
  std::size_t max_len = 4096;
  std::vector<std::string> seeds;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind("-runs=", 0) == 0) {
      runs = std::atol(arg.c_str() + 6);
    } else if (arg.rfind("-seed=", 0) == 0) {
      seed = std::strtoull(arg.c_str() + 6, nullptr, 10);
    } else if (arg.rfind("-max_len=", 0) == 0) {
      max_len = static_cast<std::size_t>(std::atol(arg.c_str() + 9));
    } else if (!arg.empty() && arg[0] == '-') {
      std::fprintf(stderr, "mutation loop: unknown option %s\n", arg.c_str());
      return 2;
    } else {
      std::error_code ec;
      std::vector<fs::path> files;
      if (fs::is_directory(arg, ec)) {
        for (const auto& e : fs::directory_iterator(arg, ec))
          if (e.is_regular_file()) files.push_back(e.path());
      } else {
        files.push_back(arg);
      }
      std::sort(files.begin(), files.end());  // the same order on every machine
      for (const fs::path& f : files) {
        std::string bytes;
        if (!read_file(f, bytes)) {
          std::fprintf(stderr, "mutation loop: cannot read %s\n", f.c_str());
          return 2;
        }
        seeds.push_back(bytes.substr(0, max_len));
      }
    }
  }
  if (seeds.empty()) seeds.emplace_back();
  ::signal(SIGABRT, on_signal);
  ::signal(SIGSEGV, on_signal);
  if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(save_crash);

  std::vector<std::string> pool = seeds;
  constexpr std::size_t kPoolMost = 512;
  Mutator mutator(seed, pool);
  auto run_one = [](const std::string& input, long run) {
    g_current = input;
    std::snprintf(g_crash_name, sizeof g_crash_name, "crash-%ld", run);
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(g_current.data()), g_current.size());
  };
  long run = 0;
  for (const std::string& s : seeds) run_one(s, run++);
  for (; run < runs; ++run) {
    std::string input = mutator.mutate(pool[mutator.below(pool.size())], max_len);
    run_one(input, run);
    // Some mutations stay to be mutated further, so the loop reaches past one edit of a seed.
    if (run % 8 == 0) {
      if (pool.size() < kPoolMost)
        pool.push_back(std::move(input));
      else
        pool[seeds.size() + mutator.below(kPoolMost - seeds.size())] = std::move(input);
    }
  }
  std::printf("mutation loop: %ld runs from %zu seeds (seed %llu), every property held\n", run,
              seeds.size(), static_cast<unsigned long long>(seed));
  return 0;
}
