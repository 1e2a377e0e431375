// A fresh transaction store per test, with a temporary home folder and the
// error messages recorded instead of shown.
#pragma once

#include <gtest/gtest.h>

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

void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);

class StoreTest : public ::testing::Test {
 protected:
  StoreTest();
  ~StoreTest() override;

  // Points HOME and XDG_CONFIG_HOME at the temporary home and initialises the store.
  void Init();
  nist::TransactionStore& S() { return store_; }
  const std::string& Home() const { return home_.path(); }
  std::vector<std::string> messages;

 private:
  TempDir home_;
  nist::TransactionStore store_;
  nist::StoreScope scope_{store_};
  std::string old_home_, old_xdg_;
  bool had_xdg_ = false;
};

}  // namespace fixture
