// The main of every benchmark program: runs the benchmarks the command line
// selects, reports them as Google Benchmark's own main does, and exits with
// 1 when a benchmark failed (skipped with an error), which the library's
// main does not tell apart from success.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// Passes everything to the reporter that --benchmark_format chose, noting
// the runs that ended with an error.
class ErrorNotingReporter final : public benchmark::BenchmarkReporter {
 public:
  explicit ErrorNotingReporter(benchmark::BenchmarkReporter* display) : display_(display) {}

  bool ReportContext(const Context& context) override {
    display_->SetOutputStream(&GetOutputStream());
    display_->SetErrorStream(&GetErrorStream());
    return display_->ReportContext(context);
  }
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) failed_ = true;
    }
    display_->ReportRuns(runs);
  }
  void Finalize() override { display_->Finalize(); }

  [[nodiscard]] bool Failed() const { return failed_; }

 private:
  std::unique_ptr<benchmark::BenchmarkReporter> display_;
  bool failed_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  ErrorNotingReporter reporter(benchmark::CreateDefaultDisplayReporter());
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return reporter.Failed() ? 1 : 0;
}
