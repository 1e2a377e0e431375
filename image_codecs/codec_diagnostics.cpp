#include "image_codecs/codec_diagnostics.h"

#include <cstdarg>
#include <cstdio>
#include <string>
#include <utility>

#include "platform/installed_hook.h"

namespace codec {

namespace {
// Decodes on any thread write through it while the program or a test installs
// another. Constant-initialised: a decode worker may be the first to reach it.
constinit platform::InstalledHook<DiagnosticSink> g_sink{[] { return DiagnosticSink(WriteDiagnosticToStderr); }};
}  // namespace

DiagnosticSink SetDiagnosticSink(DiagnosticSink replacement) { return g_sink.Install(std::move(replacement)); }

void WriteDiagnosticToStderr(std::string_view line) {
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fputc('\n', stderr);
}

void codec_vdiag(const char* format, va_list args) {
  const auto out = g_sink.Get();
  if (!out) return;
  va_list again;
  va_copy(again, args);
  const int length = std::vsnprintf(nullptr, 0, format, args);
  std::string line;
  if (length > 0) {
    line.resize(static_cast<size_t>(length) + 1);
    std::vsnprintf(line.data(), line.size(), format, again);
    line.resize(static_cast<size_t>(length));
  }
  va_end(again);
  (*out)(line);
}

void codec_diag(const char* format, ...) {
  va_list args;
  va_start(args, format);
  codec_vdiag(format, args);
  va_end(args);
}

}  // namespace codec
