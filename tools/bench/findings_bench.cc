#include "findings_bench.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench_process.h"

namespace fs = std::filesystem;

namespace scenario::bench {
namespace {

constexpr long train_bytes = 20'000'000;

// A train of about 20 MB, each of its records raising findings of one mix.
struct finding_mix {
  const char* name;    // as the figures print it
  std::string record;  // repeated to fill the train
};

const finding_mix mixes[] = {
    // The adhesion record repeated: a duplicate-record warning each time.
    {"findings train", "aderenza,     0,    100\r\n"},
    // A signal on one cell over and over: an occupied cell (code 16) and a
    // duplicate-record warning each time.
    {"occupied cells train",
     "segnale,    2400,   1, 4, 1,  0, 0,    0,  0,0,0, 0\r\n"},
    // A misspelled key: an unknown-key warning with its suggestion on every
    // line.
    {"unknown keys train",
     "segnlae,    2400,   1, 4, 1,  0, 0,    0,  0,0,0, 0\r\n"},
    // A misspelled station key before an accented name saved as UTF-8, and
    // a note in UTF-8: an unknown-key warning and two UTF-8 lines a record.
    {"UTF-8 lines train",
     "stazoine,  5100, 12,  300,  0, 0, 0,  0,0,0,  0,0,0,    0,   8,12, 0, "
     "CITT\xC3\x80\r\n-- la citt\xC3\xA0 vecchia\r\n"},
};

// A 100 km line, and a train of about 20 MB of the mix's records.
void generate(const fs::path& line_file, const fs::path& train_file,
              const finding_mix& mix) {
  std::ofstream l(line_file, std::ios::binary);
  l << "[generale]\r\nlunghezza percorso,    100000\r\n[fine]\r\n";
  std::ofstream t(train_file, std::ios::binary);
  t << "[generale]\r\nnumero vetture,    7\r\npercentuale massa frenata,    "
       "100\r\nsabbia,    0\r\norologio,    7   5   30 \r\n[aderenze]\r\n";
  for (long written = 0; written < train_bytes;
       written += static_cast<long>(mix.record.size())) {
    t << mix.record;
  }
  t << "[fine]\r\n";
}

struct measured {
  double seconds = 0;
  double cpu_seconds = 0;
  long peak_kib = 0;
  int status = -1;
};

// Each command run `runs` times, the commands taking turns, so that what
// else the machine does at some moment weighs on all of them alike.
std::vector<measured> medians_of(
    const std::vector<std::vector<std::string>>& commands, int runs) {
  std::vector<std::vector<double>> times(commands.size());
  std::vector<std::vector<double>> cpu_times(commands.size());
  std::vector<measured> m(commands.size());
  for (int i = 0; i < runs; ++i) {
    for (size_t c = 0; c < commands.size(); ++c) {
      const sample s = run_process(commands[c]);
      times[c].push_back(s.seconds);
      cpu_times[c].push_back(s.cpu_seconds);
      m[c].peak_kib = std::max(m[c].peak_kib, s.peak_kib);
      m[c].status = s.status;
    }
  }
  for (size_t c = 0; c < commands.size(); ++c) {
    m[c].seconds = median(times[c]);
    m[c].cpu_seconds = median(cpu_times[c]);
  }
  return m;
}

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
      .count();
}

// How many diagnostics one publishDiagnostics message carries.
size_t diagnostics_in(const std::string& message) {
  size_t n = 0;
  for (size_t at = message.find("\"source\":\"scenario\"");
       at != std::string::npos;
       at = message.find("\"source\":\"scenario\"", at + 1)) {
    ++n;
  }
  return n;
}

// The peak resident memory of process `pid` so far, in KiB; 0 when the
// system does not tell.
long peak_so_far_kib(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return 0;
}

void server_figures(const fs::path& tool, const fs::path& dir,
                    const measured& compile, long check_peak_kib,
                    const std::string& name) {
  {
    std::ofstream pairs(dir / "scenario-pairs.json");
    pairs << R"({"pairs": [{"line": "line.txt", "train": "train.txt"}]})";
  }
  const std::string line_uri = "file://" + (dir / "line.txt").string();
  const std::string train_uri = "file://" + (dir / "train.txt").string();
  lsp::server_process s = lsp::start(tool);
  const auto start = std::chrono::steady_clock::now();
  s.send(
      R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"rootUri":)" +
      lsp::quoted("file://" + dir.string()) + "}}");
  s.wait_for("\"id\":1");
  const auto open = [&](const std::string& uri, const std::string& text) {
    s.send(
        R"({"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":{"uri":)" +
        lsp::quoted(uri) + R"(,"languageId":"scenario","version":1,"text":)" +
        lsp::quoted(text) + "}}}");
  };
  open(line_uri, lsp::read_text(dir / "line.txt"));
  open(train_uri, lsp::read_text(dir / "train.txt"));
  const std::string first =
      s.message_with(lsp::quoted(train_uri) + ",\"version\":1");
  const double to_first = seconds_since(start);
  const long first_peak_kib = peak_so_far_kib(s.pid);
  std::vector<double> keystrokes;
  // A digit of the number of cars typed over and back.
  for (int version = 2; version < 8; ++version) {
    const auto typed = std::chrono::steady_clock::now();
    s.send(
        R"({"jsonrpc":"2.0","method":"textDocument/didChange","params":{"textDocument":{"uri":)" +
        lsp::quoted(train_uri) + R"(,"version":)" + std::to_string(version) +
        R"(},"contentChanges":[{"range":{"start":{"line":1,"character":19},"end":{"line":1,"character":20}},"text":")" +
        (version % 2 == 0 ? "8" : "7") + R"("}]}})");
    if (!s.wait_for("\"version\":" + std::to_string(version))) break;
    keystrokes.push_back(seconds_since(typed));
  }
  s.send(R"({"jsonrpc":"2.0","id":2,"method":"shutdown"})");
  s.wait_for("\"id\":2");
  s.send(R"({"jsonrpc":"2.0","method":"exit"})");
  close(s.to);
  int status = 0;
  rusage usage{};
  wait4(s.pid, &status, 0, &usage);
  close(s.from);
  std::printf("lsp %s exit status: %d, diagnostics published: %zu\n",
              name.c_str(), WIFEXITED(status) ? WEXITSTATUS(status) : -1,
              diagnostics_in(first));
  print("lsp " + name + " open to first diagnostics", to_first * 1000, "ms");
  if (!keystrokes.empty()) {
    print("lsp " + name + " keystroke to diagnostics median",
          median(keystrokes) * 1000, "ms (target <= 1000)");
    print("lsp " + name + " keystroke to diagnostics slowest",
          *std::max_element(keystrokes.begin(), keystrokes.end()) * 1000, "ms");
  }
  print("lsp " + name + " peak memory", usage.ru_maxrss / 1024.0, "MiB");
  print("lsp / check " + name + " peak memory ratio",
        static_cast<double>(usage.ru_maxrss) /
            static_cast<double>(check_peak_kib),
        "");
  // The first diagnostics against compiling the same pair: the time from
  // opening the two texts, and the peak memory until then.
  print("lsp / compile " + name + " first diagnostics time ratio",
        to_first / compile.seconds, "(target <= 3)");
  if (first_peak_kib > 0) {
    print("lsp " + name + " peak memory at first diagnostics",
          first_peak_kib / 1024.0, "MiB");
    print("lsp / compile " + name + " first diagnostics peak memory ratio",
          static_cast<double>(first_peak_kib) /
              static_cast<double>(compile.peak_kib),
          "(target <= 3)");
  }
}

// One mix: compile and check in turns, `runs` times each, their ratios of
// wall time, processor time and peak memory; then the language server.
void mix_figures(const fs::path& tool, const fs::path& dir,
                 const finding_mix& mix, int runs, bool formats_too) {
  const std::string name = mix.name;
  generate(dir / "line.txt", dir / "train.txt", mix);
  const std::string line = (dir / "line.txt").string();
  const std::string train = (dir / "train.txt").string();
  std::error_code ec;
  print(name + " size", fs::file_size(train, ec) / 1e6, "MB");
  const std::vector<measured> turns = medians_of(
      {{tool.string(), "compile", line, train, "-o", (dir / "out").string()},
       {tool.string(), "check", line, train}},
      runs);
  const measured& compile = turns[0];
  const measured& check = turns[1];
  std::printf("%s compile exit status: %d, check: %d\n", name.c_str(),
              compile.status, check.status);
  print("compile " + name + " median wall time", compile.seconds * 1000, "ms");
  print("compile " + name + " peak memory", compile.peak_kib / 1024.0, "MiB");
  print("check " + name + " median wall time", check.seconds * 1000, "ms");
  print("check " + name + " peak memory", check.peak_kib / 1024.0, "MiB");
  print("check / compile " + name + " time ratio",
        check.seconds / compile.seconds, "(target <= 3)");
  // CPU time does not grow with what else the machine runs.
  print("compile " + name + " median CPU time", compile.cpu_seconds * 1000,
        "ms");
  print("check " + name + " median CPU time", check.cpu_seconds * 1000, "ms");
  print("check / compile " + name + " CPU time ratio",
        check.cpu_seconds / compile.cpu_seconds, "(target <= 3)");
  print("check / compile " + name + " peak memory ratio",
        static_cast<double>(check.peak_kib) /
            static_cast<double>(compile.peak_kib),
        "(target <= 3)");
  if (formats_too) {
    const std::vector<measured> formats =
        medians_of({{tool.string(), "check", "--format", "json", line, train},
                    {tool.string(), "check", "--format", "sarif", line, train}},
                   3);
    print("check --format json " + name + " median wall time",
          formats[0].seconds * 1000, "ms");
    print("check --format json " + name + " peak memory",
          formats[0].peak_kib / 1024.0, "MiB");
    print("check --format sarif " + name + " median wall time",
          formats[1].seconds * 1000, "ms");
    print("check --format sarif " + name + " peak memory",
          formats[1].peak_kib / 1024.0, "MiB");
  }
  server_figures(tool, dir, compile, check.peak_kib, name);
}

}  // namespace

void findings_figures(const fs::path& tool, const fs::path& dir) {
  fs::create_directories(dir / "out");
  bool first = true;
  for (const finding_mix& mix : mixes) {
    // The first mix, the benchmark's long-standing one, in full.
    mix_figures(tool, dir, mix, first ? 7 : 3, first);
    first = false;
  }
}

}  // namespace scenario::bench
