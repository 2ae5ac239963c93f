// A plain driver for the fuzz target where libFuzzer is not available: runs every seed file,
// then mutations of them drawn from a fixed-seed generator, until the time or count runs out.
// Usage: reader_fuzz_driver SECONDS DIR...
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

// Feeds byte strings to the fuzz target linked in under this name: first the seeds as they are,
// then random changes of them. main gathers the seeds and runs the loop, mutate makes each new
// input, and a few of those join the seeds, so later inputs can build on earlier changes. The
// target's return value is ignored; a failure shows as the process ending before the summary line.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

const char* const kTokens[] = {"{",         "}",      "(",     ")",   "[",     "]",     "[[",
                               "]]",        "=",      "==",    ",",   ";",     ".",     "..",
                               ":",         "'",      "\"",    "\\",  "--",    "--[[",  "nil",
                               "true",      "return", "local", "and", "or",    "not",   "#",
                               "-",         "^",      "x",     "1",   "0x1p4", "1e308", "tryParse",
                               "serialize", "\n",     " "};

std::string mutate(std::string s, std::mt19937_64& rng) {
  int steps = 1 + int(rng() % 8);
  for (int i = 0; i < steps; ++i) {
    size_t pos = s.empty() ? 0 : rng() % (s.size() + 1);
    switch (rng() % 4) {
      case 0:
        s.insert(pos, kTokens[rng() % std::size(kTokens)]);
        break;
      case 1:
        // pos may equal the size, where an erase would remove nothing, so it steps back to the
        // last byte. With 5 bytes, pos 5 becomes 4 and one byte goes, whatever count was drawn.
        if (!s.empty()) s.erase(pos == s.size() ? pos - 1 : pos, 1 + rng() % 8);
        break;
      case 2:
        if (!s.empty()) s[pos % s.size()] = char(rng() % 256);
        break;
      default: {
        size_t from = s.empty() ? 0 : rng() % s.size();
        s.insert(pos, s.substr(from, rng() % 32));
      }
    }
  }
  return s.substr(0, 4096);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s SECONDS DIR...\n", argv[0]);
    return 2;
  }
  auto seconds = std::chrono::seconds(std::atoi(argv[1]));
  // The built-in first entry keeps the list non-empty for the modulo by its size, even when no
  // folder is given; the seed file count leaves it out.
  std::vector<std::string> seeds{""};
  for (int i = 2; i < argc; ++i) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(argv[i])) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
  }
  size_t seedFiles = seeds.size() - 1;
  // The fixed seed repeats the same inputs as long as the files are found in the same order; the
  // clock only decides where the sequence stops.
  std::mt19937_64 rng(20261226);
  auto start = std::chrono::steady_clock::now();
  size_t runs = 0;
  for (const std::string& s : seeds) {
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(s.data()), s.size());
    ++runs;
  }
  while (std::chrono::steady_clock::now() - start < seconds) {
    std::string input = mutate(seeds[rng() % seeds.size()], rng);
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
    // The second draw is made only on every 64th run, so about one input in 256 is kept.
    if (++runs % 64 == 0 && rng() % 4 == 0) seeds.push_back(input);
  }
  std::printf("reader fuzz driver: %zu inputs from %zu seed files, no crash\n", runs, seedFiles);
  return 0;
}
