// Laying the field editing dialog out for a field (what a record page click
// does before the dialog shows), offscreen: on the largest field of the
// public samples, and on the last field of a Type-2 record with 200 fields,
// its field list refilled each time.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "record_layer/field_table.h"
#include "record_layer/record.h"
#include "record_layer/record_types.h"
#include "record_layer/store.h"
#include "record_layer/transaction_file.h"
#include "support/bench_support.h"
#include "support/transaction_builder.h"
#include "windows/field_dialog/insert_text_into_nist_file_form.h"

namespace {

using fixture::BenchStore;

// Measures how long the dialog takes to prepare itself for a selected field. Both benchmarks call
// App first, since widgets need an application object, then load a transaction into a BenchStore,
// choose the field or fields to select and hand them with a dialog to Show, which runs the timed
// loop. The platform variable is set before the application is constructed, because Qt reads it
// then, and the arguments are static because QApplication keeps referring to them.
QApplication& App() {
  static int argc = 1;
  static char arg0[] = "bench_field_dialog";
  static char* argv[] = {arg0, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication app(argc, argv);
  return app;
}

// The largest field value among the loaded records.
windows::SelectedField LargestField() {
  windows::SelectedField best;
  size_t best_size = 0;
  for (int type : nist::kRecordTypes) {
    for (const auto& record : nist::Store().List(type)) {
      const nist::FieldTable& table = record->field_table;
      for (int row = 1; row < table.RowCount(); ++row) {
        const std::string_view value = table.Cell(nist::kValueColumn, row);
        // On equal sizes the first one found stays, and an empty value is never chosen, so a store
        // without values gives an empty text.
        if (value.size() <= best_size) continue;
        best_size = value.size();
        best.record_type = type;
        // Type 1 gets -1 in place of an IDC; for the others atoi reads the digits, so "07" becomes
        // 7.
        best.idc = type == 1 ? -1 : std::atoi(record->IDC.c_str());
        best.field_number = row;
        best.text = std::string(value);
      }
    }
  }
  return best;
}

void Show(benchmark::State& state, TInsertTextIntoINistForm& dialog, windows::SelectedField a,
          windows::SelectedField b) {
  int i = 0;
  for (auto _ : state) {
    // The first pass prepares a, the second b, and so on in turn.
    dialog.Prepare(i++ % 2 ? b : a);
    // Runs the events that preparing has posted, so their cost falls within the same iteration.
    QApplication::processEvents();
  }
}

void BM_LargestSampleField(benchmark::State& state) {
  App();
  BenchStore store;
  const std::filesystem::path samples = PELLOMAR_SAMPLES_DIR;
  windows::SelectedField largest;
  size_t size = 0;
  std::string from;
  if (std::filesystem::exists(samples)) {
    for (const auto& entry : std::filesystem::directory_iterator(samples)) {
      if (entry.path().extension() != ".an2") continue;
      if (nist::ReadTransactionFile(entry.path().string()) != 1) continue;
      windows::SelectedField field = LargestField();
      // Only a strictly larger field replaces the best: sizes 120, 4000 and 900 leave 4000 and its
      // file.
      if (field.text.size() > size) {
        size = field.text.size();
        largest = field;
        from = entry.path().string();
      }
    }
  }
  if (from.empty()) {
    state.SkipWithError("no samples");
    return;
  }
  // The scan ended on whichever sample came last, so the chosen file is read again for the dialog
  // to match its field.
  nist::ReadTransactionFile(from);
  TInsertTextIntoINistForm dialog;
  Show(state, dialog, largest, largest);
  state.counters["field_bytes"] = static_cast<double>(size);
  state.SetLabel(std::filesystem::path(from).filename().string() + " " + std::to_string(largest.record_type) + "." +
                 std::to_string(largest.field_number));
}
BENCHMARK(BM_LargestSampleField)->Unit(benchmark::kMillisecond);

void BM_Type2With200Fields(benchmark::State& state) {
  App();
  BenchStore store;
  std::vector<fixture::Field> fields;
  // Numbers 3 to 202 make 200 fields, each value naming its own number.
  for (int f = 3; f <= 202; ++f) fields.push_back({f, "VALUE " + std::to_string(f)});
  const std::vector<uint8_t> bytes = fixture::TransactionBuilder().Tagged(2, 1, fields).Build();
  nist::ReadTransactionBuffer(bytes);
  windows::SelectedField a;
  a.record_type = 2;
  a.idc = 1;
  a.field_number = 200;
  a.text = "VALUE 200";
  // arg replaces all three markers, so entry 5 reads "5, Code = 5, Description = field 5".
  for (int f = 1; f <= 202; ++f) a.field_list << QStringLiteral("%1, Code = %1, Description = field %1").arg(f);
  windows::SelectedField b = a;  // a list that differs, so each show refills the combo
  b.field_list[0] += QStringLiteral(" ");
  TInsertTextIntoINistForm dialog;
  Show(state, dialog, a, b);
}
BENCHMARK(BM_Type2With200Fields)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
