// The editing operations the field editing and record insertion dialogs
// call: each edit goes through the set-field or image insertion dispatch
// (both encodings), then the pages are brought up to date. Record objects
// are looked up afresh after every edit: an edit re-reads the transaction
// and may free the objects read before it.
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QTabWidget>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "display/minutiae_overlay.h"
#include "platform/settings_folder.h"
#include "record_layer/numbers.h"
#include "record_layer/put_binary_data.h"
#include "record_layer/query_messages.h"
#include "record_layer/record_deletion.h"
#include "record_layer/record_query.h"
#include "record_layer/record_types.h"
#include "record_layer/report_error.h"
#include "record_layer/set_field.h"
#include "record_layer/store.h"
#include "record_layer/store_edits.h"
#include "record_layer/traditional/fixed_layout_editor.h"
#include "windows/common/field_table_model.h"
#include "windows/common/handler_guard.h"
#include "windows/common/ui_services.h"
#include "windows/main_form/pellomar_main_form.h"

namespace {

using nist::EditResult;
using nist::EditStatus;

bool HasRecordWithIdc(int record_type, int idc) {
  for (const auto& record : nist::Store().List(record_type))
    if (nist::IntegerOr(record->IDC, -1) == idc) return true;
  return false;
}

std::string FileNameBytes(const QString& name) { return QFile::encodeName(name).toStdString(); }

}  // namespace

void TMainNISTForm::MarkEdited(int record_type, const display::DecodeInputs& before) {
  Page* p = PageOf(record_type);
  if (!p) return;
  p->fields_stale = true;
  // A changed compression or line length, or records read anew, decode
  // again; any other field leaves the decoded images as they are, and the
  // fill lays a hands view out again from them (a finger position or a
  // caption may have changed).
  const auto info = nist::RecordTypeOf(record_type);
  if (info && info->has_image && !display::DecodedImagesHold(record_type, before)) p->images_stale = true;
  // The minutiae page draws its records' marks over copies of images,
  // placed by fields of other records: it is drawn again after an edit of
  // any of them (no image it copies is decoded again for that).
  if (record_type == 9) p->images_stale = true;
  MarkMinutiaeStale(record_type);
}

void TMainNISTForm::MarkMinutiaeStale(int record_type) {
  if (display::MinutiaeDependOn(record_type)) PageOf(9)->images_stale = true;
}

void TMainNISTForm::RefreshAfterChange(const std::function<void()>& refresh) {
  // Marked first: a refresh that fails must not let the change go unsaved unasked.
  setWindowModified(true);
  windows::RunRefreshGuarded(refresh);
  UpdateWindowCaption();
}

void TMainNISTForm::RefreshAfterEdit(int record_type, int idc) {
  ShowTransactionPages();
  SelectRecordInTab(record_type, idc);
}

// Each edit runs in two steps: the change, whose answer is the operation's
// (the failure value when its guard saw it end early), and the refresh after
// a change, whose failure is reported apart and leaves that answer alone:
// a caller must not take a change made for one refused, and make it again.

EditResult TMainNISTForm::SetRecordFieldAndRefresh(int record_type, int idc, int field_number,
                                                   const std::string& mnemonic, const std::string& value) {
  EditResult result = EditResult::Failed(EditStatus::kRefused);
  WaitState wait(*this);
  display::DecodeInputs before;
  if (!windows::RunGuarded(this, [&] {
        before = display::DecodeInputsOf(record_type);
        result = nist::SetRecordField(record_type, idc, field_number, mnemonic, value);
      }))
    result = EditResult::Failed(EditStatus::kRefused);
  if (!result.ok()) return result;  // reported; the store, and so the pages, are as they were
  RefreshAfterChange([&] {
    MarkEdited(record_type, before);
    // A new record is selected by the IDC it was given (header setters answer 1, not the IDC).
    RefreshAfterEdit(record_type, idc == -1 ? result.value : idc);
  });
  return result;
}

EditResult TMainNISTForm::SetRecordSubfieldsAndRefresh(int record_type, int idc, int field_number,
                                                       std::span<const nist::ChangedSubfield> subfields) {
  EditResult result = EditResult::Failed(EditStatus::kRefused);
  WaitState wait(*this);
  display::DecodeInputs before;
  if (!windows::RunGuarded(this, [&] {
        before = display::DecodeInputsOf(record_type);
        result = nist::SetRecordSubfields(record_type, idc, field_number, subfields);
      }))
    result = EditResult::Failed(EditStatus::kRefused);
  // A refusal whose undo could not complete (reported) leaves a transaction
  // that may hold part of the edit: it is shown again, every page, and
  // marked changed, so that it is not left unsaved unasked.
  const bool not_put_back = result.status == EditStatus::kNotPutBack;
  if (!result.ok() && !not_put_back) return result;  // reported; the store was put back as it was
  RefreshAfterChange([&] {
    if (not_put_back) SetAllStale(true);
    else MarkEdited(record_type, before);
    RefreshAfterEdit(record_type, idc == -1 && !not_put_back ? result.value : idc);
  });
  return result;
}

int TMainNISTForm::LoadCurrentFieldText(int record_type, int idc, int field_number, const std::string& mnemonic) {
  WaitState wait(*this);
  current_field_text_.clear();
  windows::RunGuarded(this, [&] {
    const char* value = nist::GetFieldValue(record_type, idc, field_number, mnemonic.c_str());
    if (value) current_field_text_ = value;
  });
  return 1;
}

EditResult TMainNISTForm::SetFingerprintRecordFields(int record_type, int idc, int imp, int fgp1, int fgp2, int fgp3,
                                                     int fgp4, int fgp5, int fgp6, int isr, int hll, int vll,
                                                     int gca) {
  EditResult result = EditResult::Failed(EditStatus::kRefused);
  WaitState wait(*this);
  display::DecodeInputs before;
  bool changed = false;
  const auto set_fields = [&] {
    struct Call {
      int field;
      const char* mnemonic;
      int value;
    };
    const Call calls[] = {
        {3, "", imp},           {-1, "FGP1", fgp1}, {-1, "FGP2", fgp2}, {-1, "FGP3", fgp3},
        {-1, "FGP4", fgp4},     {-1, "FGP5", fgp5}, {-1, "FGP6", fgp6}, {5, "", isr},
        {6, "", hll},           {7, "", vll},       {8, "", gca},
    };
    before = display::DecodeInputsOf(record_type);
    for (const Call& call : calls) {
      result = nist::SetRecordField(record_type, idc, call.field, call.mnemonic, std::to_string(call.value));
      changed = changed || result.ok();
    }
  };
  if (!windows::RunGuarded(this, set_fields)) result = EditResult::Failed(EditStatus::kRefused);
  // The selection shows the record's new header values in the grid, also
  // those set before a failure.
  if (changed) {
    RefreshAfterChange([&] {
      MarkEdited(record_type, before);
      RefreshAfterEdit(record_type, idc);
    });
  }
  return result;
}

EditResult TMainNISTForm::InsertRecordFromFile(int record_type, int idc, const QString& file_name, int compression,
                                               int width, int height) {
  EditResult result = EditResult::Failed(EditStatus::kRefused);
  WaitState wait(*this);
  bool changed = true;
  std::optional<int> written;  // a record written, whatever a later step gives
  const bool completed = windows::RunGuarded(this, [&] {
    const bool xml = nist::CurrentEncoding() == nist::Encoding::kXml;
    const std::string name = FileNameBytes(file_name);
    if (record_type == 2 || record_type == 18 || record_type == 98) {
      // No image: field 3 set empty creates an empty record for IDC -1.
      result = nist::SetRecordField(record_type, idc, 3, "", "");
    } else if (record_type == 9) {
      if (!HasRecordWithIdc(9, idc)) {
        // A new minutiae record: the next IDC, or the IDC of the image record it describes.
        result = nist::SetRecordField(9, idc, 3, "", "");
      } else {
        // A minutiae record carries no image to replace (in either encoding:
        // the image writers write nothing into one): it stays as it is,
        // selected, and the transaction is not marked changed.
        result = EditResult::Done(idc);
        changed = false;
      }
    } else if (record_type == 5 || record_type == 6 || record_type == 8) {
      // Raw image rows without a header: the caller gives compression and size.
      const bool signature = record_type == 8;
      const int follow_up_field = signature ? 4 : 8;
      const char* follow_up_name = signature ? "SRT" : "GCA";
      const std::string follow_up_value = std::to_string(compression);
      // The setting that follows the write is checked first: its refusal changes nothing.
      if (!xml) {
        if (auto problem =
                nist::FixedLayoutFieldValueProblem(record_type, follow_up_field, follow_up_name, follow_up_value)) {
          nist::ReportError(*problem);
          result = EditResult::Failed(EditStatus::kRefused);
          return;
        }
      }
      std::vector<uint8_t> file_buffer;
      switch (platform::ReadWholeFile(name, file_buffer)) {
        case platform::ReadStatus::Ok: break;
        case platform::ReadStatus::NotFound:
          nist::ReportError("Error: file not found. Unable to read file:\n" + name);
          result = EditResult::Failed(EditStatus::kNotFound);
          return;
        case platform::ReadStatus::NotAccessible:
        case platform::ReadStatus::TooLarge:
          nist::ReportError("Error: file not accessible. Unable to read file:\n" + name);
          result = EditResult::Failed(EditStatus::kRefused);
          return;
      }
      result = nist::PutBinaryData(record_type, idc, file_buffer.data(), static_cast<int64_t>(file_buffer.size()), {},
                              compression, width, height);
      if (result.ok() && !xml) {
        written = result.value;
        // The record is written: a refusal of its setting is reported, and
        // the answer stays the write's.
        nist::SetRecordField(record_type, *written, follow_up_field, follow_up_name, follow_up_value);
      }
    } else if (xml && name.empty()) {
      result = nist::SetRecordField(record_type, idc, 3, "", "");
    } else {
      result = nist::InsertImageFile(record_type, idc, name);
    }
  });
  if (!completed) result = written ? EditResult::Done(*written) : EditResult::Failed(EditStatus::kRefused);
  last_inserted_idc_ = result.ok() ? result.value : 0;
  if (!result.ok()) return result;  // reported; nothing changed
  if (!changed) {
    windows::RunGuarded(this, [&] { SelectRecordInTab(record_type, result.value); });
    return result;
  }
  RefreshAfterChange([&] {
    Page* p = PageOf(record_type);
    if (p) p->fields_stale = p->images_stale = true;
    MarkMinutiaeStale(record_type);
    RefreshAfterEdit(record_type, result.value);
  });
  return result;
}

void TMainNISTForm::SelectRecordInTab(int record_type, int idc) {
  if (record_type == 1) {
    ActivatePage(1);
    return;
  }
  Page* p = PageOf(record_type);
  if (!p || !p->list) return;
  const int slot = nist::TypeSlot(record_type);
  // An absent type's page stays hidden.
  if (page_control_->isTabVisible(slot)) ActivatePage(record_type);
  for (int row = 0; row < p->list->count(); ++row) {
    if (nist::IntegerOr(p->list->item(row)->text().toStdString(), 1) != idc) continue;
    SelectListItem(record_type, row);
    ListBoxClick(record_type);
    return;
  }
}

int TMainNISTForm::DeleteRecordAndRefresh(int record_type, int idc) {
  int result = nist::kNothingDeleted;
  std::string note;  // an XML deletion's word on the references it took out and what went with them
  WaitState wait(*this);
  if (!windows::RunGuarded(this, [&] {
        if (nist::Store().current_encoding == nist::Encoding::kXml) {
          nist::XmlDeletionOutcome outcome = nist::XmlDeleteRecordOutcome(record_type, idc);
          result = outcome.result;
          note = std::move(outcome.note);
        } else {
          result = nist::DeleteRecord(record_type, idc);
        }
      }))
    result = nist::kNothingDeleted;
  if (result != nist::kRecordDeleted) return result;
  RefreshAfterChange([&] {
    Page* p = PageOf(record_type);
    if (!p) return;
    // The finger pressed, and every slot's record position, named records of before.
    selected_finger_record_ = -1;
    p->finger_slot_records.fill(-1);
    if (nist::Store().Present(record_type)) {
      p->fields_stale = p->images_stale = true;
    } else {
      // The type's last record went: its page shows nothing and is hidden.
      SetPageTabVisible(nist::TypeSlot(record_type), false);
      if (p->list) {
        const QSignalBlocker block(p->list);
        p->list->clear();
      }
      p->model->Clear();
      if (p->image) p->image->clear();
    }
    ShowTransactionPages();
    if (nist::Store().Present(record_type)) ActivatePage(record_type);
  });
  // Shown over the refreshed pages, as a field edit's answer is.
  if (!note.empty())
    windows::Ui().ShowMessage(this, QStringLiteral("Pellomar"), QString::fromStdString(note),
                              windows::DialogKind::Information, windows::Buttons::Ok);
  return result;
}
