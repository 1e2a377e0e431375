// A fresh transaction store per test, with a temporary home folder and the
// error messages recorded instead of shown.
#pragma once

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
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

// Installs a clock or an error sink through its setter, which answers the
// one it replaces, and puts that one back at the end of the scope.
template <typename T, T (*Set)(T)>
class InstallScope {
 public:
  explicit InstallScope(T value) : previous_(Set(std::move(value))) {}
  ~InstallScope() { Set(std::move(previous_)); }
  InstallScope(const InstallScope&) = delete;
  InstallScope& operator=(const InstallScope&) = delete;

 private:
  T previous_;
};
using ClockScope = InstallScope<nist::Clock, nist::SetClock>;
using ErrorSinkScope = InstallScope<nist::ErrorSink, nist::SetErrorSink>;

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

// A store test on an XML document: the saved text, the root element and a
// record by type and IDC.
class XmlStoreTest : public StoreTest {
 protected:
  std::string Saved();
  pugi::xml_node Root();
  nist::NistRecord* Record(int type, int idc);
  // The reader's text of a named row after the last re-read ("<none>" when
  // the row or the record is missing), and the value of a field table row.
  std::string Shown(int type, int idc, std::string_view text);
  std::string RowShown(int type, int idc, int row);
};

}  // namespace fixture
