// The dialog that adds a record of any type to the open transaction, from an
// image file or empty, or replaces (for minutiae, links to) one. It gathers
// type, IDC, file, compression and size and hands them to the main window;
// it never touches the transaction itself.
#pragma once

#include <QDialog>
#include <QImage>
#include <functional>

#include "record_layer/record_image.h"
#include "record_layer/edit_result.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QGroupBox;

class TInsertRecordIntoNistForm : public QDialog {
  Q_OBJECT

 public:
  // The main window's insert operation: type, IDC (-1 new), file, compression, width, height.
  using InsertOperation =
      std::function<nist::EditResult(int record_type, int idc, const QString& file_name, int compression, int width,
                                     int height)>;

  explicit TInsertRecordIntoNistForm(QWidget* parent = nullptr);
  void SetInsertOperation(InsertOperation op) { insert_ = std::move(op); }

  // 1 after an insert of a new record during this showing, else 0.
  int LastInsertWasNew() const { return last_insert_was_new_; }
  // The record type of a type list index: the last two items are 98 and 99.
  int RecordTypeOfIndex(int index) const;

  // --- Handlers, named as in the design.
  void RecordTypeComboBoxChange();
  void CompressionComboBoxChange();
  void InsertNewRecordRadioButtonClick();
  void ReplaceRecordRadioButtonClick();
  void SelectRecordForReplacingListBoxClick();
  void OpenFileButtonClick();
  void PreviewButtonClick();
  void InsertRecordButtonClick();
  void CloseButtonClick();
  // Width, height and compression of raw one-bit data from its side file and length.
  void DetectRawImageParameters();
  void PrepareReplaceRecordList(int index);

  // --- Controls, for the main window and tests.
  QComboBox* RecordTypeComboBox() const { return record_type_; }
  QComboBox* CompressionComboBox() const { return compression_; }
  QLineEdit* FileNameEdit() const { return file_name_; }
  QLineEdit* WidthEdit() const { return width_; }
  QLineEdit* HeightEdit() const { return height_; }
  QRadioButton* InsertNewRecordRadioButton() const { return insert_new_; }
  QRadioButton* ReplaceRecordRadioButton() const { return replace_; }
  QListWidget* SelectRecordForReplacingListBox() const { return replace_list_; }
  QLabel* ReplaceRecordLabel() const { return replace_label_; }
  QPushButton* InsertRecordButton() const { return insert_button_; }
  QPushButton* PreviewButton() const { return preview_button_; }
  QPushButton* OpenFileButton() const { return open_button_; }
  QLabel* RecordImage() const { return record_image_; }
  // The picture the preview shows (empty when none).
  const nist::RecordImage& PreviewPicture() const { return preview_bitmap_; }
  int RawImageWidth() const { return raw_width_; }
  int RawImageHeight() const { return raw_height_; }

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  enum class Group { kNoFile, kBinary, kImage };
  Group GroupOf(int index) const;
  void SetButtonsEnabled(bool enabled);
  void ClearPreview();
  void ShowError(const QString& text, const QString& caption = QStringLiteral("Error"));

  InsertOperation insert_;
  int last_insert_was_new_ = 0;
  int raw_width_ = 0;
  int raw_height_ = 0;
  nist::RecordImage preview_bitmap_;

  QComboBox* record_type_;
  QLabel* filename_label_;
  QLineEdit* file_name_;
  QPushButton* open_button_;
  QLabel* compression_label_;
  QComboBox* compression_;
  QLabel* width_label_;
  QLineEdit* width_;
  QLabel* height_label_;
  QLineEdit* height_;
  QPushButton* preview_button_;
  QPushButton* insert_button_;
  QPushButton* close_button_;
  QGroupBox* radio_group_;
  QRadioButton* insert_new_;
  QRadioButton* replace_;
  QLabel* replace_label_;
  QListWidget* replace_list_;
  QLabel* record_image_;
};
