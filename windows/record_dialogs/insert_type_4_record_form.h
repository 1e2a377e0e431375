// The dialog that edits one fingerprint record of Types 3 to 6: its coded
// header values, its image size and compression, and optionally a new image
// from a file. It hands the image and the changed values to the main window.
#pragma once

#include <QDialog>
#include <QString>
#include <array>
#include <functional>

#include "record_layer/edit_result.h"
#include "record_layer/record_image.h"
#include "windows/common/dialog_values.h"
#include "windows/record_dialogs/fingerprint_code_lists.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TType4RecordForm : public QDialog {
  Q_OBJECT

 public:
  using InsertOperation =
      std::function<nist::EditResult(int record_type, int idc, const QString& file_name, int compression, int width,
                                     int height)>;
  // Type, IDC, then IMP, FGP1 .. FGP6, ISR, HLL, VLL, GCA.
  using SetFieldsOperation = std::function<nist::EditResult(int record_type, int idc, const std::array<int, 11>&)>;

  explicit TType4RecordForm(QWidget* parent = nullptr);
  void SetOperations(InsertOperation insert, SetFieldsOperation set_fields) {
    insert_ = std::move(insert);
    set_fields_ = std::move(set_fields);
  }
  // The record the next showing edits: its type, IDC, header values, the
  // clicked field row and its current picture.
  void SetRequest(const windows::FingerprintRequest& request);

  // --- Handlers, named as in the design.
  void OpenFileButtonClick();
  void PreviewButtonClick();
  void OKButtonClick();
  void CancelButtonClick();
  void FGPComboBoxChange(int n);  // n = 1 .. 5
  void GCAComboBoxChange();
  void FitPreviewImage();

  int NewImageChosen() const { return new_image_chosen_; }
  int FieldsChanged() const { return fields_changed_; }

  // --- Controls, for tests.
  QLineEdit* FileNameEdit() const { return file_name_; }
  QLineEdit* IDCEdit() const { return idc_edit_; }
  QComboBox* IMPComboBox() const { return imp_; }
  QComboBox* FGPComboBox(int n) const { return fgp_[static_cast<size_t>(n - 1)]; }
  QComboBox* ISRComboBox() const { return isr_; }
  QComboBox* GCAComboBox() const { return gca_; }
  QLineEdit* ImageWidthEdit() const { return width_; }
  QLineEdit* ImageHeightEdit() const { return height_; }
  QLabel* PreviewImage() const { return preview_image_; }
  QPushButton* PreviewButton() const { return preview_button_; }
  QPushButton* OKButton() const { return ok_button_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // IMP, FGP1 .. FGP6, ISR: the header combos in the order they are written.
  static constexpr int kCombos = 8;
  QComboBox* Combo(int i) const;
  const windows::CodeList& List(int i) const;
  int ReceivedValue(int i) const;
  // The code the combo stands for; an untouched combo whose record value
  // has no item sends that value unchanged.
  int ComboValue(int i) const;
  void Fill(QComboBox* combo, const windows::CodeList& list);

  InsertOperation insert_;
  SetFieldsOperation set_fields_;
  windows::FingerprintRequest request_;
  int new_image_chosen_ = 0;
  QString chosen_file_;  // the file the image comes from, once chosen
  int fields_changed_ = 0;
  nist::RecordImage preview_bitmap_;
  QImage picture_;

  windows::CodeList imp_codes_, fgp1_codes_, fgp_codes_, isr_codes_, gca_codes_;
  std::array<int, kCombos> shown_index_{};
  std::array<bool, kCombos> matched_{};
  int gca_shown_index_ = 0;
  bool gca_matched_ = true;

  QLineEdit* file_name_;
  QPushButton* open_button_;
  QLineEdit* idc_edit_;
  QComboBox* imp_;
  std::array<QComboBox*, 6> fgp_{};
  QComboBox* isr_;
  QLabel* gca_label_;
  QComboBox* gca_;
  QLineEdit* width_;
  QLineEdit* height_;
  QLabel* preview_image_;
  QPushButton* preview_button_;
  QPushButton* cancel_button_;
  QPushButton* ok_button_;
};
