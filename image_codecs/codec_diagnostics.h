// The one way out for the codecs' diagnostic texts: a sink the application
// may replace (the windows show them their own way) or empty to silence them.
#pragma once

#include <cstdarg>
#include <functional>
#include <string_view>

namespace codec {

using DiagnosticSink = std::function<void(std::string_view line)>;

// Installs the sink that receives every diagnostic line (without its line
// feed); an empty sink silences them. Returns the sink it replaces. The
// default writes each line to the standard error stream.
DiagnosticSink SetDiagnosticSink(DiagnosticSink sink);
void WriteDiagnosticToStderr(std::string_view line);

// Formats one diagnostic line (printf format) and hands it to the sink.
void codec_diag(const char* format, ...) __attribute__((format(printf, 1, 2)));
void codec_vdiag(const char* format, va_list args) __attribute__((format(printf, 1, 0)));

// Installs a sink for the life of the scope, then puts the previous one back.
class DiagnosticSinkScope {
 public:
  explicit DiagnosticSinkScope(DiagnosticSink sink) : previous_(SetDiagnosticSink(std::move(sink))) {}
  ~DiagnosticSinkScope() { SetDiagnosticSink(std::move(previous_)); }
  DiagnosticSinkScope(const DiagnosticSinkScope&) = delete;
  DiagnosticSinkScope& operator=(const DiagnosticSinkScope&) = delete;

 private:
  DiagnosticSink previous_;
};

}  // namespace codec
