/*
 * Shows message boxes and file choosers and opens web addresses through Qt, behind one object that
 * can be replaced at run time. Callers reach it through Ui(), which dereferences the pointer held
 * in Current(); SetUiServices swaps that pointer, so later calls to Ui() get the new object. Both
 * file choosers set up their dialog and hand it to Run, which translates the filter text and its
 * 1-based index for Qt and back. The error sink calls Ui() at each report, so it follows a swap
 * too.
 */
#include "windows/common/ui_services.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QStringList>
#include <QUrl>

#include "record_layer/store.h"
#include "windows/main_form/main_form_texts.h"

namespace windows {

namespace {

// "Images (*.bmp)|*.bmp;*.jpg" becomes the single entry "Images (*.bmp *.jpg)".
QStringList QtFilters(const QString& filter) {
  const QStringList parts = filter.split(QLatin1Char('|'));
  QStringList out;
  // Takes name and patterns in pairs. A last name without patterns is dropped, and an empty filter
  // splits into one empty part and so gives an empty list.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString name = parts[i];
    QString patterns = parts[i + 1];
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    // Qt takes the patterns from the name's last parenthesised group, so a
    // group the name already shows is replaced by the real patterns.
    const qsizetype open = name.lastIndexOf(QStringLiteral(" ("));
    if (open >= 0 && name.endsWith(QLatin1Char(')'))) name.truncate(open);
    out << name + QStringLiteral(" (") + patterns + QLatin1Char(')');
  }
  return out;
}

class QtUiServices final : public UiServices {
 public:
  Answer ShowMessage(QWidget* parent, const QString& title, const QString& text, DialogKind kind, Buttons buttons,
                     const QString& details) override {
    QMessageBox box(parent);
    box.setWindowTitle(title);
    // By default Qt guesses the format, and a text that looks like markup would be rendered
    // instead of shown.
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    if (!details.isEmpty()) box.setDetailedText(details);
    switch (kind) {
      case DialogKind::Information: box.setIcon(QMessageBox::Information); break;
      case DialogKind::Warning: box.setIcon(QMessageBox::Warning); break;
      case DialogKind::Error: box.setIcon(QMessageBox::Critical); break;
      case DialogKind::Confirmation: box.setIcon(QMessageBox::NoIcon); break;
    }
    switch (buttons) {
      case Buttons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
      case Buttons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
      case Buttons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
      case Buttons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    // Set before exec(), because changing a window flag hides a widget that is already visible.
    box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    switch (box.exec()) {
      case QMessageBox::Yes: return Answer::Yes;
      case QMessageBox::No: return Answer::No;
      case QMessageBox::Ok: return Answer::Ok;
      // A box with OK alone still answers Ok when closed with Escape, since Qt makes a sole button
      // the escape button.
      default: return Answer::Cancel;
    }
  }

  std::optional<FileChoice> ChooseOpenFile(QWidget* parent, const QString& title, const QString& filter,
                                           int filter_index) override {
    QFileDialog dialog(parent, title);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return Run(dialog, filter, filter_index);
  }

  std::optional<FileChoice> ChooseSaveFile(QWidget* parent, const QString& title, const QString& filter,
                                           int filter_index, const QString& file_name) override {
    QFileDialog dialog(parent, title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!file_name.isEmpty()) dialog.selectFile(file_name);
    return Run(dialog, filter, filter_index);
  }

  std::optional<QString> ChooseDirectory(QWidget* parent, const QString& title, const QString& start) override {
    const QString dir = QFileDialog::getExistingDirectory(parent, title, start);
    if (dir.isEmpty()) return std::nullopt;
    return dir;
  }

  bool OpenUrl(const QString& url) override { return QDesktopServices::openUrl(QUrl(url)); }

 private:
  static std::optional<FileChoice> Run(QFileDialog& dialog, const QString& filter, int filter_index) {
    const QStringList filters = QtFilters(filter);
    dialog.setNameFilters(filters);
    // Index 2 selects filters[1]. An index outside the list leaves Qt's own choice of filter.
    if (filter_index >= 1 && filter_index <= filters.size()) dialog.selectNameFilter(filters[filter_index - 1]);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    FileChoice choice;
    choice.path = dialog.selectedFiles().constFirst();
    // The filter is found again by its text, so of two equal entries the first one's index is
    // reported; a text not in the list gives 1.
    const qsizetype index = filters.indexOf(dialog.selectedNameFilter());
    choice.filter_index = index >= 0 ? static_cast<int>(index) + 1 : 1;
    return choice;
  }
};

// Returns the pointer itself by reference so that SetUiServices can swap it. The static is built
// on first use, which makes it independent of initialization order between source files.
std::unique_ptr<UiServices>& Current() {
  static std::unique_ptr<UiServices> services = std::make_unique<QtUiServices>();
  return services;
}

}  // namespace

UiServices& Ui() { return *Current(); }

std::unique_ptr<UiServices> SetUiServices(std::unique_ptr<UiServices> services) {
  if (!services) services = std::make_unique<QtUiServices>();
  // After the swap the parameter owns the former services, and returning it passes that ownership
  // to the caller. References taken from Ui() earlier stay valid only as long as the caller keeps
  // that object.
  std::swap(Current(), services);
  return services;
}

QString QtFilterText(const QString& filter) { return QtFilters(filter).join(QStringLiteral(";;")); }

void InstallErrorSink() {
  nist::SetErrorSink([](const std::string& message) {
    Ui().ShowMessage(nullptr, QStringLiteral("Pellomar"), TextFromBytes(message), DialogKind::Information,
                     Buttons::Ok);
  });
}

void RemoveErrorSink() { nist::SetErrorSink({}); }

}  // namespace windows
