// The File menu: new transactions in both encodings, open (from the dialog or
// the command line), save, save as, and the unsaved-changes question.
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include "display/record_decoding.h"
#include "record_layer/store.h"
#include "record_layer/store_edits.h"
#include "record_layer/traditional/traditional_reader.h"
#include "record_layer/transaction_file.h"
#include "record_layer/transaction_api.h"
#include "record_layer/xml/editing/transaction_needs.h"
#include "windows/main_form/pellomar_main_form.h"
#include "windows/main_form/main_form_texts.h"
#include "windows/common/handler_guard.h"
#include "windows/common/ui_services.h"

namespace {
std::string PathBytes(const QString& path) { return QFile::encodeName(path).toStdString(); }
}  // namespace

void TMainNISTForm::NewTransaction(nist::Encoding encoding) {
  display::SettleDecodeAhead();  // its records are about to go
  current_file_name_.clear();
  opened_file_name_.clear();
  nist::SetCurrentEncoding(encoding);
  save_as_encoding_ = encoding;
  ResetMainWindow();
  nist::StartNewTransaction(encoding);
  ShowTransactionPages();
  const bool xml = encoding == nist::Encoding::kXml;
  base_caption_ = windows::kViewerTitle + (xml ? windows::kUntitledXml : windows::kUntitledTraditional);
  setWindowModified(false);
  UpdateWindowCaption();
}

void TMainNISTForm::MenuNewTraditionalEncodingClick() {
  if (!MaybeSave()) return;
  WaitState wait(*this);
  NewTransaction(nist::Encoding::kTraditional);
}

void TMainNISTForm::MenuNewXMLencodingClick() {
  if (!MaybeSave()) return;
  {
    WaitState wait(*this);
    NewTransaction(nist::Encoding::kXml);
  }
  windows::Ui().ShowMessage(this, QStringLiteral("Pellomar"), windows::kXmlWarning, windows::DialogKind::Information,
                            windows::Buttons::Ok);
}

void TMainNISTForm::FileOpen1Execute() {
  if (!MaybeSave()) return;
  const auto choice = windows::Ui().ChooseOpenFile(this, QStringLiteral("Open"), windows::kOpenFilter, 1);
  if (choice) FileOpen1Accept(choice->path);
}

void TMainNISTForm::FileOpen1Accept(const QString& file_name) {
  // A delayed open can fire while an open repaints: the records decoding
  // ahead for that one must not go while they decode.
  display::SettleDecodeAhead();
  const bool xml_name = windows::IsXmlFileName(file_name);
  {
    WaitState wait(*this);
    setWindowTitle(windows::ProcessingCaption(file_name));
    PumpEvents();
    // The file is read and checked before anything held changes: a refused
    // file leaves the transaction, its name, caption and pages as they were.
    nist::PendingTransaction pending;
    if (nist::PrepareTransactionFile(PathBytes(file_name), pending) != 1) {
      // The reader has reported why. With nothing held yet (an open from the
      // command line), an empty transaction stands in.
      if (nist::Store().buffer_length < 1) NewTransaction(nist::Encoding::kTraditional);
      UpdateWindowCaption();
      return;
    }
    current_file_name_.clear();  // Save after an open asks for a name
    save_as_encoding_ = xml_name ? nist::Encoding::kXml : nist::Encoding::kTraditional;
    nist::SetCurrentEncoding(save_as_encoding_);
    nist::ClearTransactionState();
    ResetMainWindow();
    if (nist::TakePendingTransaction(pending) == 1) {
      save_as_encoding_ = nist::CurrentEncoding();  // the reader may recognise XML by its first bytes
      ShowTransactionPages();
      base_caption_ = windows::FileCaption(file_name);
      opened_file_name_ = QFileInfo(file_name).absoluteFilePath();
      setWindowModified(false);
    } else {
      // A caption must never name a file that is not loaded.
      NewTransaction(nist::Encoding::kTraditional);
    }
    UpdateWindowCaption();
    FormResize();
  }
  // Only a file that was read gets the warning: a refused one gives its one message.
  if (xml_name)
    windows::Ui().ShowMessage(this, QStringLiteral("Pellomar"), windows::kXmlWarning,
                              windows::DialogKind::Information, windows::Buttons::Ok);
}

void TMainNISTForm::DelayedOpenFileTimerTimer() {
  open_timer_->stop();
  FileOpen1Accept(open_dialog_file_name_);
}

bool TMainNISTForm::WriteTransaction(const QString& file_name) {
  return nist::SaveTransactionToFile(PathBytes(file_name)) == 1;
}

void TMainNISTForm::TellWhatIsStillNeeded() {
  // Work in progress is saved as it is; the user learns it is not yet a file
  // other systems accept.
  if (nist::CurrentEncoding() != nist::Encoding::kXml) return;
  const std::string needs = nist::XmlTransactionStillNeeds();
  if (needs.empty()) return;
  windows::Ui().ShowMessage(this, QStringLiteral("Pellomar"), windows::StillNeededText(QString::fromStdString(needs)),
                            windows::DialogKind::Warning, windows::Buttons::Ok);
}

void TMainNISTForm::AfterWrite(const QString& file_name) {
  current_file_name_ = file_name;
  opened_file_name_.clear();
  base_caption_ = windows::FileCaption(file_name);
  setWindowModified(false);
  UpdateWindowCaption();
}

bool TMainNISTForm::MenuSaveNISTClick() {
  if (!current_file_name_.isEmpty() && QFileInfo::exists(current_file_name_)) {
    {
      WaitState wait(*this);
      if (!WriteTransaction(current_file_name_)) return false;  // reported; the changes stay marked
      setWindowModified(false);
    }
    TellWhatIsStillNeeded();
    return true;
  }
  return FileSaveAs1Execute();
}

bool TMainNISTForm::FileSaveAs1Execute() {
  const QString& filter = save_as_encoding_ == nist::Encoding::kXml ? windows::kSaveAsFilterXml : windows::kSaveAsFilterTraditional;
  const auto choice = windows::Ui().ChooseSaveFile(this, QStringLiteral("Save As"), filter, 1, opened_file_name_);
  if (!choice) return false;
  return FileSaveAs1Accept(choice->path, choice->filter_index);
}

bool TMainNISTForm::FileSaveAs1Accept(const QString& file_name, int filter_index) {
  {
    WaitState wait(*this);
    const nist::Encoding encoding = nist::CurrentEncoding();
    const QString target = windows::SaveAsName(file_name, encoding, filter_index);
    if (!WriteTransaction(target)) return false;  // reported; name, flag and caption stay
    AfterWrite(target);
  }
  TellWhatIsStillNeeded();
  return true;
}

bool TMainNISTForm::SaveFromClosePrompt() {
  const nist::Encoding encoding = nist::CurrentEncoding();
  const QString& filter = encoding == nist::Encoding::kXml ? windows::kCloseSaveFilterXml : windows::kCloseSaveFilterTraditional;
  const auto choice = windows::Ui().ChooseSaveFile(this, QStringLiteral("Save"), filter, 1, opened_file_name_);
  if (!choice) return false;
  {
    WaitState wait(*this);
    const QString target = windows::SaveAsName(choice->path, encoding, choice->filter_index);
    if (!WriteTransaction(target)) return false;
    AfterWrite(target);
  }
  TellWhatIsStillNeeded();
  return true;
}

bool TMainNISTForm::MaybeSave() {
  if (!isWindowModified()) return true;
  const windows::Answer answer =
      windows::Ui().ShowMessage(this, windows::kCloseQuestionTitle, windows::kCloseQuestion,
                                windows::DialogKind::Confirmation, windows::Buttons::YesNoCancel);
  switch (answer) {
    case windows::Answer::Yes: return SaveFromClosePrompt();
    case windows::Answer::No: return true;
    default: return false;
  }
}
