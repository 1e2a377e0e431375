// A fresh transaction store per test, with a temporary home folder and the
// error messages recorded instead of shown.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "record_layer/store.h"

namespace fixture {

// A temporary folder removed at the end of the test.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Sets an environment variable (unsets it for nullptr) and puts the old
// value back at the end of the scope.
class EnvScope {
 public:
  EnvScope(const char* name, const char* value);
  ~EnvScope();
  EnvScope(const EnvScope&) = delete;
  EnvScope& operator=(const EnvScope&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

// Installs a clock, or an error sink, and puts the previous one back at the
// end of the scope.
class ClockScope {
 public:
  explicit ClockScope(nist::Clock clock) : previous_(nist::SetClock(std::move(clock))) {}
  ~ClockScope() { nist::SetClock(std::move(previous_)); }
  ClockScope(const ClockScope&) = delete;
  ClockScope& operator=(const ClockScope&) = delete;

 private:
  nist::Clock previous_;
};
class ErrorSinkScope {
 public:
  explicit ErrorSinkScope(nist::ErrorSink sink) : previous_(nist::SetErrorSink(std::move(sink))) {}
  ~ErrorSinkScope() { nist::SetErrorSink(std::move(previous_)); }
  ErrorSinkScope(const ErrorSinkScope&) = delete;
  ErrorSinkScope& operator=(const ErrorSinkScope&) = delete;

 private:
  nist::ErrorSink previous_;
};

void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);

class StoreTest : public ::testing::Test {
 protected:

  // Points HOME and XDG_CONFIG_HOME at the temporary home and initialises the store.
  void Init();
  nist::TransactionStore& S() { return store_; }
  const std::string& Home() const { return home_.path(); }
  std::vector<std::string> messages;

 private:
  TempDir home_;
  EnvScope home_env_{"HOME", home_.path().c_str()};
  EnvScope xdg_env_{"XDG_CONFIG_HOME", nullptr};
  ErrorSinkScope sink_{[this](const std::string& m) { messages.push_back(m); }};
  ClockScope clock_{nullptr};
  nist::TransactionStore store_;
  nist::StoreScope scope_{store_};
};

}  // namespace fixture
