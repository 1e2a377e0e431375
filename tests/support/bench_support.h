// Set-up shared by the benchmark programs: a silent store in a scratch home
// and generated payloads.
#pragma once

#include <time.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "record_layer/store.h"
#include "record_layer/transaction_api.h"
#include "record_layer/xml/editing/xml_editor.h"

namespace fixture {

// A store of its own, initialised in a temporary home, silent.
class BenchStore {
 public:
  BenchStore() {
    home_ = std::filesystem::temp_directory_path() / "pellomar-bench-home";
    std::filesystem::create_directories(home_);
    setenv("HOME", home_.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home_ / ".config").c_str(), 1);
    nist::InitLibraryState();
    nist::Store().show_error_messages = false;
  }

 private:
  std::filesystem::path home_;
  nist::TransactionStore store_;
  nist::StoreScope scope_{store_};
};

// Stops a benchmark where a step of it failed, naming the step and the
// store's last error.
[[noreturn]] inline void Abandon(const std::string& what) {
  fprintf(stderr, "failed at %s: %s\n", what.c_str(), nist::Store().last_error.c_str());
  std::abort();
}

// A new XML transaction whose Type-1 record holds what the schemas require.
inline void NewXmlTransactionWithType1() {
  if (nist::NewXmlTransaction() != 1) Abandon("the transaction");
  for (auto [field, value] : {std::pair{7, "DAI1"}, {8, "ORI1"}, {9, "TCN1"}, {4, "CAR"}})
    if (nist::XmlSetRecordField(1, 0, field, "", value) != 0) Abandon("Type-1");
}

// The thread's processor time in seconds: the machine runs other work
// beside.
inline double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Image-like data without separator bytes.
inline std::string Data(size_t size) {
  std::string d(size, ' ');
  for (size_t i = 0; i < size; ++i) d[i] = static_cast<char>(0x20 + (i * 7919) % 0x5F);
  return d;
}

// The same pseudo-random bytes on every run.
inline std::vector<uint8_t> RandomBytes(size_t n) {
  std::mt19937 random(42);
  std::vector<uint8_t> bytes(n);
  for (auto& b : bytes) b = static_cast<uint8_t>(random());
  return bytes;
}

// Settings go to a scratch home, never the user's; made once per program.
inline void UseScratchHome() {
  static bool done = false;
  if (done) return;
  char path[] = "/tmp/pellomar-bench-XXXXXX";
  if (mkdtemp(path)) {
    setenv("HOME", path, 1);
    unsetenv("XDG_CONFIG_HOME");
  }
  done = true;
}

}  // namespace fixture
