// Shared by the window tests: one QApplication on the offscreen platform, and
// UiServices that record every message and dialog and answer as scripted.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "windows/common/ui_services.h"

namespace wtest {

class QtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char arg0[] = "window_test";
    static char* argv[] = {arg0, nullptr};
    if (!QApplication::instance()) app_ = std::make_unique<QApplication>(argc, argv);
  }
  void TearDown() override { app_.reset(); }

 private:
  std::unique_ptr<QApplication> app_;
};

// The caption as the title bar shows it: Qt puts "*" at the "[*]" mark
// while the window is modified.
inline QString ShownCaption(const QWidget& window) {
  QString caption = window.windowTitle();
  return caption.replace(QStringLiteral("[*]"), window.isWindowModified() ? QStringLiteral("*") : QString());
}

inline ::testing::Environment* const kQtEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

class FakeUi : public windows::UiServices {
 public:
  struct Message {
    QString title;
    QString text;
    windows::DialogKind kind;
    windows::Buttons buttons;
    QString details;
  };
  struct FileDialog {
    QString filter;
    int filter_index;
    bool save;
    QString file_name;  // the name a save dialog offers
  };

  std::vector<Message> messages;
  std::vector<FileDialog> file_dialogs;
  // Answers to questions (Buttons other than Ok), in order; Cancel when none is left.
  std::deque<windows::Answer> answers;
  // Results of file dialogs, in order; an empty path, or none left, cancels.
  std::deque<windows::FileChoice> files;

  windows::Answer ShowMessage(QWidget*, const QString& title, const QString& text, windows::DialogKind kind,
                              windows::Buttons buttons, const QString& details) override {
    messages.push_back({title, text, kind, buttons, details});
    if (buttons == windows::Buttons::Ok) return windows::Answer::Ok;
    if (answers.empty()) return windows::Answer::Cancel;
    const windows::Answer a = answers.front();
    answers.pop_front();
    return a;
  }
  std::optional<windows::FileChoice> ChooseOpenFile(QWidget*, const QString&, const QString& filter,
                                                    int index) override {
    file_dialogs.push_back({filter, index, false, QString()});
    return Next();
  }
  std::optional<windows::FileChoice> ChooseSaveFile(QWidget*, const QString&, const QString& filter, int index,
                                                    const QString& file_name) override {
    file_dialogs.push_back({filter, index, true, file_name});
    return Next();
  }
  std::optional<QString> ChooseDirectory(QWidget*, const QString&, const QString&) override { return std::nullopt; }
  bool OpenUrl(const QString&) override { return false; }

  std::vector<QString> Texts() const {
    std::vector<QString> out;
    for (const auto& m : messages) out.push_back(m.text);
    return out;
  }

 private:
  std::optional<windows::FileChoice> Next() {
    if (files.empty()) return std::nullopt;
    const windows::FileChoice f = files.front();
    files.pop_front();
    if (f.path.isEmpty()) return std::nullopt;
    return f;
  }
};

// Installs a FakeUi for its lifetime.
class FakeUiScope {
 public:
  FakeUiScope() {
    auto fake = std::make_unique<FakeUi>();
    ui_ = fake.get();
    previous_ = windows::SetUiServices(std::move(fake));
  }
  ~FakeUiScope() { windows::SetUiServices(std::move(previous_)); }
  FakeUi& operator*() { return *ui_; }
  FakeUi* operator->() { return ui_; }

 private:
  FakeUi* ui_;
  std::unique_ptr<windows::UiServices> previous_;
};

}  // namespace wtest
