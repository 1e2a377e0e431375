/*
 * Reads the Type-14 records of one sample file once per process and appends them in rotation to a
 * caller's builder until a size target is reached.
 */
#include "bench/support/bench_prints.h"

#include <filesystem>

#include "record_layer/store.h"
#include "record_layer/transaction_file.h"
#include "support/bench_support.h"

namespace fixture {

const std::vector<SamplePrint>& SamplePrints() {
  static const std::vector<SamplePrint> prints = [] {
    std::vector<SamplePrint> out;
    const std::string path = std::string(PELLOMAR_SAMPLES_DIR) + "/type-14-tpcard-nqm.an2";
    // The static keeps an empty list too, so a missing file or failed read is not retried.
    if (!std::filesystem::exists(path)) return out;
    BenchStore store;
    if (nist::ReadTransactionFile(path) != 1) return out;
    for (const auto& record : nist::Store().List(14)) {
      SamplePrint print;
      // PrintTransaction hands Tagged the IDC and the image as separate arguments.
      for (const auto& [row, value] : record->field_table.Values())
        if (row > 2 && row < 999) print.fields.push_back({row, value});
      const auto data = record->Data();
      print.image.assign(data.begin(), data.end());
      out.push_back(std::move(print));
    }
    return out;
  }();
  return prints;
}

std::vector<uint8_t> PrintTransaction(TransactionBuilder builder, int next_idc, int megabytes) {
  const std::vector<SamplePrint>& prints = SamplePrints();
  if (prints.empty()) return {};
  const size_t target = static_cast<size_t>(megabytes) << 20;
  size_t size = builder.BuildString().size();
  for (size_t i = 0; size < target; ++i) {
    const SamplePrint& print = prints[i % prints.size()];
    builder.Tagged(14, next_idc++, print.fields, print.image);
    // A running estimate avoids rebuilding after each record; with megabytes 2 the loop stops once
    // it reaches 2097152.
    size += print.image.size() + 200;
  }
  return builder.Build();
}

}  // namespace fixture
