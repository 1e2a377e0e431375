// The File menu: new transactions in both encodings, open (from the dialog or
// the command line), save, save as, and the unsaved-changes question.
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include "record_layer/store.h"
#include "record_layer/traditional/traditional_reader.h"
#include "record_layer/transaction_api.h"
#include "record_layer/transaction_file.h"
#include "windows/Pellomar_main_form.h"
#include "windows/main_form_texts.h"
#include "windows/pellomar_main_form_guard.h"
#include "windows/ui_services.h"

// Long work: hour-glass cursor and the page control and menus off; all put
// back, the caption included, however the work ends.
class TMainNISTForm::WaitState {
 public:
  explicit WaitState(TMainNISTForm& form) : form_(form) { form_.EnableMainControls(false); }
  // Runs on early returns too. The caption is rebuilt from the form's state, so code inside the
  // scope must have settled BaseCaption and the modified flag before it leaves.
  ~WaitState() {
    form_.EnableMainControls(true);
    form_.UpdateWindowCaption();
  }
  WaitState(const WaitState&) = delete;
  WaitState& operator=(const WaitState&) = delete;

 private:
  // Declared first, so it is destroyed after the destructor body: the cursor changes back once the
  // controls are on again.
  windows::WaitCursor cursor_;
  TMainNISTForm& form_;
};

namespace {
// Converts the name to the bytes the file system expects, since the record layer takes narrow
// paths.
std::string PathBytes(const QString& path) { return QFile::encodeName(path).toStdString(); }
}  // namespace

// Replaces whatever is loaded with an empty transaction, without asking; 1 means XML and any other
// value traditional. It also serves as the fallback of a failed open. Callers hold a WaitState
// around it.
void TMainNISTForm::NewTransaction(int encoding) {
  current_file_name.clear();
  nist::Store().current_encoding = encoding == 1 ? nist::Encoding::kXml : nist::Encoding::kTraditional;
  save_as_encoding_ = encoding;
  ResetMainWindow();
  if (encoding == 1)
    nist::NewXmlTransaction();
  else
    nist::NewTraditionalTransaction();
  // ShowTransactionPages passes over types not marked present, so without this the Type-1 page
  // would not be filled or shown.
  nist::Store().record_present[nist::TypeSlot(1)] = 1;
  ShowTransactionPages();
  BaseCaption = ViewerTitle + (encoding == 1 ? windows::kUntitledXml : windows::kUntitledTraditional);
  // Cleared after the pages are filled, so a mark set during the filling cannot make an untouched
  // transaction ask to be saved.
  transaction_modified = 0;
  UpdateWindowCaption();
}

void TMainNISTForm::MenuNewTraditionalEncodingClick() {
  // Asked before the WaitState exists, so the question appears with the normal cursor, and a
  // cancel leaves the loaded transaction as it was.
  if (transaction_modified == 1 && !MaybeSave()) return;
  WaitState wait(*this);
  NewTransaction(0);
}

void TMainNISTForm::MenuNewXMLencodingClick() {
  if (transaction_modified == 1 && !MaybeSave()) return;
  {
    // The inner block ends the wait before the message below, which would otherwise be shown with
    // the controls off.
    WaitState wait(*this);
    NewTransaction(1);
  }
  windows::Ui().ShowMessage(this, QStringLiteral("Pellomar"), windows::kXmlWarning, windows::DialogKind::Information,
                            windows::Buttons::Ok);
}

void TMainNISTForm::FileOpen1Execute() {
  if (transaction_modified == 1 && !MaybeSave()) return;
  const auto choice = windows::Ui().ChooseOpenFile(this, QStringLiteral("Open"), windows::kOpenFilter, 1);
  if (choice) FileOpen1Accept(choice->path);
}

// Does not ask about unsaved changes; FileOpen1Execute does so before calling. The encoding is
// first guessed from the file name and corrected after the read.
void TMainNISTForm::FileOpen1Accept(const QString& file_name) {
  current_file_name.clear();  // Save after an open asks for a name
  WaitState wait(*this);
  nist::TransactionStore& s = nist::Store();
  if (windows::IsXmlFileName(file_name)) {
    s.current_encoding = nist::Encoding::kXml;
    save_as_encoding_ = 1;
    windows::Ui().ShowMessage(this, QStringLiteral("Pellomar"), windows::kXmlWarning,
                              windows::DialogKind::Information, windows::Buttons::Ok);
  } else {
    s.current_encoding = nist::Encoding::kTraditional;
    save_as_encoding_ = 0;
  }
  // From here the previous transaction is gone, so a failed read cannot return to it.
  nist::ClearTransactionState();
  ResetMainWindow();
  setWindowTitle(windows::ProcessingCaption(file_name));
  // Lets the processing caption be painted before the read keeps the event loop from running.
  PumpEvents();

  if (nist::ReadTransactionFile(PathBytes(file_name)) == 1) {
    save_as_encoding_ = s.current_encoding == nist::Encoding::kXml ? 1 : 0;  // the reader may recognise XML by its first bytes
    ShowTransactionPages();
    BaseCaption = windows::FileCaption(file_name);
    transaction_modified = 0;
  } else {
    // The reader has reported why; a caption must never name a file that is
    // not loaded, so an empty transaction takes its place.
    NewTransaction(0);
  }
  UpdateWindowCaption();
  FormResize();
}

void TMainNISTForm::DelayedOpenFileTimerTimer() {
  // Stopped first because opening pumps events, and timers still fire there: a repeat could start
  // a second open inside this one.
  open_timer_->stop();
  FileOpen1Accept(open_dialog_file_name_);
}

bool TMainNISTForm::WriteTransaction(const QString& file_name) {
  return nist::SaveTransactionToFile(PathBytes(file_name)) == 1;
}

// Call only after a successful write: it makes the file the target of the next Save and clears the
// modified flag.
void TMainNISTForm::AfterWrite(const QString& file_name) {
  current_file_name = file_name;
  BaseCaption = windows::FileCaption(file_name);
  transaction_modified = 0;
  UpdateWindowCaption();
  save_action_->setEnabled(true);
}

// Returns true only when the data was written. With no current name, as after an open, or when the
// file has since disappeared, it goes through Save As instead.
bool TMainNISTForm::MenuSaveNISTClick() {
  if (!current_file_name.isEmpty() && QFileInfo::exists(current_file_name)) {
    WaitState wait(*this);
    if (!WriteTransaction(current_file_name)) return false;  // reported; the changes stay marked
    transaction_modified = 0;
    UpdateWindowCaption();
    return true;
  }
  return FileSaveAs1Execute();
}

bool TMainNISTForm::FileSaveAs1Execute() {
  // save_as_encoding_ selects the filters offered, while FileSaveAs1Accept takes the extension
  // from the store's encoding, so the two must be kept in step.
  const QString& filter = save_as_encoding_ == 1 ? windows::kSaveAsFilterXml : windows::kSaveAsFilterTraditional;
  const auto choice = windows::Ui().ChooseSaveFile(this, QStringLiteral("Save As"), filter, 1, QString());
  if (!choice) return false;
  return FileSaveAs1Accept(choice->path, choice->filter_index);
}

bool TMainNISTForm::FileSaveAs1Accept(const QString& file_name, int filter_index) {
  WaitState wait(*this);
  const int encoding = nist::Store().current_encoding == nist::Encoding::kXml ? 1 : 0;
  // The name written can differ from the one chosen, so AfterWrite receives target; otherwise the
  // next Save would look for another file.
  const QString target = windows::WithExtension(file_name, windows::SaveExtension(encoding, filter_index));
  if (!WriteTransaction(target)) return false;  // reported; name, flag and caption stay
  AfterWrite(target);
  return true;
}

// Asks for a name even when the transaction already has one. A cancelled dialog or failed write
// returns false, which makes MaybeSave stop the command that asked.
bool TMainNISTForm::SaveFromClosePrompt() {
  const int encoding = nist::Store().current_encoding == nist::Encoding::kXml ? 1 : 0;
  const QString& filter = encoding == 1 ? windows::kCloseSaveFilterXml : windows::kCloseSaveFilterTraditional;
  const auto choice = windows::Ui().ChooseSaveFile(this, QStringLiteral("Save"), filter, 1, QString());
  if (!choice) return false;
  // Begins after the dialog has closed, so only the write runs with the controls off.
  WaitState wait(*this);
  const QString target = windows::WithExtension(choice->path, windows::SaveExtension(encoding, choice->filter_index));
  if (!WriteTransaction(target)) return false;
  AfterWrite(target);
  return true;
}

// True means the loaded transaction may be discarded: it is unchanged, was saved just now, or the
// user declined to save it.
bool TMainNISTForm::MaybeSave() {
  if (transaction_modified != 1) return true;
  const windows::Answer answer =
      windows::Ui().ShowMessage(this, windows::kCloseQuestionTitle, windows::kCloseQuestion,
                                windows::DialogKind::Confirmation, windows::Buttons::YesNoCancel);
  switch (answer) {
    case windows::Answer::Yes: return SaveFromClosePrompt();
    case windows::Answer::No: return true;
    // Cancel and any answer other than Yes or No keep the transaction.
    default: return false;
  }
}
