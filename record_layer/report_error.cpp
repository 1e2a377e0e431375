#include "record_layer/report_error.h"

#include <utility>

#include "record_layer/store.h"

namespace nist {

namespace {
ErrorSink g_sink;
}  // namespace

ErrorSink SetErrorSink(ErrorSink sink) { return std::exchange(g_sink, std::move(sink)); }

void ReportError(const std::string& message) {
  TransactionStore& s = Store();
  if (s.show_error_messages && g_sink) g_sink(message);
  s.last_error = message;
}

bool TransactionLoaded() {
  const TransactionStore& s = Store();
  return s.current_encoding == Encoding::kXml ? s.xml_document != nullptr : s.buffer_length > 0;
}

bool RequireTransaction() {
  TransactionStore& s = Store();
  if (!TransactionLoaded()) {
    ReportError(std::string(kNotLoadedMessage));
    return false;
  }
  s.last_error = std::string(kOkNoError);
  return true;
}

}  // namespace nist
