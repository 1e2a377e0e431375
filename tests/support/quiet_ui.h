// Window programs run without a person: a scratch home, the offscreen
// platform, and the message boxes counted instead of shown.
#pragma once

#include <stdlib.h>

#include <QApplication>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "windows/common/ui_services.h"

namespace fixture {

// Anything that would open a modal box is counted, printed and answered with
// the given button; a count above zero means the run measured an error path.
class QuietUi : public windows::UiServices {
 public:
  explicit QuietUi(windows::Answer answer) : answer_(answer) {}
  static inline int messages = 0;
  windows::Answer ShowMessage(QWidget*, const QString&, const QString& text, windows::DialogKind, windows::Buttons,
                              const QString&) override {
    ++messages;
    std::fprintf(stderr, "message: %s\n", qPrintable(text));
    return answer_;
  }
  std::optional<windows::FileChoice> ChooseOpenFile(QWidget*, const QString&, const QString&, int) override {
    return std::nullopt;
  }
  std::optional<windows::FileChoice> ChooseSaveFile(QWidget*, const QString&, const QString&, int,
                                                    const QString&) override {
    return std::nullopt;
  }
  std::optional<QString> ChooseDirectory(QWidget*, const QString&, const QString&) override { return std::nullopt; }
  bool OpenUrl(const QString&) override { return false; }

 private:
  windows::Answer answer_;
};

// The windows read and write their settings under the home folder: never the
// user's. Points HOME and XDG_CONFIG_HOME at a new temporary folder and picks
// the offscreen platform unless one is set; the folder, or "" on failure.
inline std::string MakeHeadlessHome() {
  std::string home = (std::filesystem::temp_directory_path() / "pellomar-headless-XXXXXX").string();
  if (!mkdtemp(home.data())) {
    std::perror("mkdtemp");
    return {};
  }
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  return home;
}

}  // namespace fixture
