// Every modal interaction of the windows (message boxes, questions, file and
// folder choosers, opening a web address) goes through one interface, so tests
// can answer them without blocking.
#pragma once

#include <QString>
#include <memory>
#include <optional>

class QWidget;

namespace windows {

enum class DialogKind { Information, Warning, Error, Confirmation };
enum class Answer { Ok, Cancel, Yes, No };

// Which buttons a question offers.
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };

// A file chosen in a file dialog and the 1-based index of its filter.
struct FileChoice {
  QString path;
  int filter_index = 1;
};

class UiServices {
 public:
  virtual ~UiServices() = default;

  // A modal message shown as plain text (texts carry bytes from files).
  // Answer is the button pressed (Ok when the set has only Ok). Details,
  // when given, are a longer text the box shows scrollable, to read and copy.
  virtual Answer ShowMessage(QWidget* parent, const QString& title, const QString& text, DialogKind kind,
                             Buttons buttons, const QString& details = QString()) = 0;

  // Filters use the "Name|patterns|Name|patterns" form of the design; the
  // index is 1-based. nullopt when the user cancels.
  virtual std::optional<FileChoice> ChooseOpenFile(QWidget* parent, const QString& title, const QString& filter,
                                                   int filter_index) = 0;
  virtual std::optional<FileChoice> ChooseSaveFile(QWidget* parent, const QString& title, const QString& filter,
                                                   int filter_index, const QString& file_name) = 0;
  virtual std::optional<QString> ChooseDirectory(QWidget* parent, const QString& title, const QString& start) = 0;
  virtual bool OpenUrl(const QString& url) = 0;
};

// The process-wide services (the Qt ones until a test installs its own).
UiServices& Ui();
// Installs services and returns the previous ones; nullptr restores Qt's.
std::unique_ptr<UiServices> SetUiServices(std::unique_ptr<UiServices> services);

// The design's "Name|patterns|..." filter as Qt's "Name (patterns);;..." list.
QString QtFilterText(const QString& filter);

// Shows the record layer's errors through Ui() (information box, OK).
void InstallErrorSink();
void RemoveErrorSink();

}  // namespace windows
