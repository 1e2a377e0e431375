#include "support/store_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fixture {

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "pellomar-test-XXXXXX").string();
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
  path_ = buf.data();
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

StoreTest::StoreTest() {
  if (const char* h = std::getenv("HOME")) old_home_ = h;
  if (const char* x = std::getenv("XDG_CONFIG_HOME")) {
    had_xdg_ = true;
    old_xdg_ = x;
  }
  setenv("HOME", home_.path().c_str(), 1);
  unsetenv("XDG_CONFIG_HOME");
  nist::SetErrorSink([this](const std::string& m) { messages.push_back(m); });
}

StoreTest::~StoreTest() {
  nist::SetErrorSink(nullptr);
  nist::SetClock(nullptr);
  setenv("HOME", old_home_.c_str(), 1);
  if (had_xdg_)
    setenv("XDG_CONFIG_HOME", old_xdg_.c_str(), 1);
  else
    unsetenv("XDG_CONFIG_HOME");
}

void StoreTest::Init() { nist::InitLibraryState(); }

}  // namespace fixture
