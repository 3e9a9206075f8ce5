// The notepad with a 50 MB UTF-8 text: opening the file (reading, detection, decoding and the
// editor taking the text) next to QScintilla alone taking the same bytes, in turns in one run,
// and saving it (encoding, temporary file, flush, backup, rename). Offscreen platform.
// Both take the text with word wrap off and switch it back on afterwards, so that the wrapping
// runs in the editor's idle time. BENCH_NOWRAP=1 turns word wrap off for good; BENCH_MB sets
// another size.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/FileUtils.h"
#include "settings/SettingsStore.h"
#include "tools/Tools_Notepad.h"

namespace {

namespace fs = std::filesystem;

QApplication& App() {
  static int argc = 1;
  static char name[] = "bench_notepad";
  static char* argv[] = {name, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication app(argc, argv);
  return app;
}

// 50 MB of lines of mixed Latin, Czech and Chinese text, in a folder of its own.
struct TBenchFile {
  TBenchFile() : Folder(fs::temp_directory_path() / "zentrix-bench-notepad") {
    fs::create_directories(Folder);
    File = Folder / "big.txt";
    const std::string line =
        "Line of text with some words, \xC5\xBElu\xC5\xA5ou\xC4\x8Dk\xC3\xBD k\xC5\xAF\xC5\x88 and "
        "\xE4\xB8\xAD\xE6\x96\x87 too, number ";
    std::string text;
    text.reserve(kSize + 256);
    const std::size_t size =
        qEnvironmentVariableIsSet("BENCH_MB") ? qEnvironmentVariableIntValue("BENCH_MB") * 1000000u : kSize;
    for (int i = 0; text.size() < size; ++i) text += line + std::to_string(i) + "\n";
    Bytes = text;
    std::ofstream(File, std::ios::binary) << text;
  }
  ~TBenchFile() {
    std::error_code ignored;
    fs::remove_all(Folder, ignored);
  }
  static constexpr std::size_t kSize = 50u * 1000 * 1000;
  fs::path Folder;
  fs::path File;
  std::string Bytes;
};

struct TBench {
  QApplication& Application = App();
  TBenchFile Data;
  zentrix::TSettingsStore Store{Data.Folder / "Zentrix.ini"};
  zentrix::TToolContext Context;
  QWidget Owner;
  std::unique_ptr<zentrix::Twnd_zentrix_Notepad> Notepad;
  TBench() {
    Context.Store = &Store;
    Notepad = std::make_unique<zentrix::Twnd_zentrix_Notepad>(&Owner, Context);
    Notepad->ShowWindow();
    if (qEnvironmentVariableIsSet("BENCH_NOWRAP")) Notepad->Editor->setWrapMode(QsciScintilla::WrapNone);
  }
};

TBench& Bench() {
  static TBench bench;
  return bench;
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// In turns: the notepad opening the file, then the same editor taking the same bytes straight
// from memory. Counters: the mean of each and their ratio.
void BM_NotepadOpen50MBvsQScintilla(benchmark::State& state) {
  TBench& bench = Bench();
  QsciScintilla& editor = *bench.Notepad->Editor;
  double open = 0;
  double alone = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    if (!bench.Notepad->OpenFile(QString::fromStdString(bench.Data.File.string()))) state.SkipWithError("open");
    QCoreApplication::processEvents();
    open += Seconds(start);

    editor.SendScintilla(QsciScintillaBase::SCI_CLEARALL);
    QCoreApplication::processEvents();
    start = std::chrono::steady_clock::now();
    // QScintilla's own quickest way: wrapping off while the text goes in, then back on.
    const QsciScintilla::WrapMode wrap = editor.wrapMode();
    editor.setWrapMode(QsciScintilla::WrapNone);
    editor.SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, static_cast<uintptr_t>(bench.Data.Bytes.size()),
                         bench.Data.Bytes.data());
    editor.setWrapMode(wrap);
    QCoreApplication::processEvents();
    alone += Seconds(start);
    editor.SendScintilla(QsciScintillaBase::SCI_CLEARALL);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["notepad_s"] = open / n;
  state.counters["qscintilla_s"] = alone / n;
  state.counters["ratio"] = open / alone;
}
BENCHMARK(BM_NotepadOpen50MBvsQScintilla)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_NotepadSave50MB(benchmark::State& state) {
  TBench& bench = Bench();
  if (!bench.Notepad->OpenFile(QString::fromStdString(bench.Data.File.string()))) state.SkipWithError("open");
  for (auto _ : state) {
    bench.Notepad->Editor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 0UL);
    bench.Notepad->Editor->SendScintilla(QsciScintillaBase::SCI_ADDTEXT, 1UL, "x");
    if (!bench.Notepad->SaveFile()) state.SkipWithError("save");
  }
}
BENCHMARK(BM_NotepadSave50MB)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
