// The WSQ settings dialog: bit rate, resolution and comment of every WSQ file
// the viewer writes. The codec library keeps the values; the dialog only
// shows and edits them.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <optional>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

namespace viewer {

// Values a WSQ save may use: a bit rate above 0 up to 8 bits a pixel (no
// compression left at 8), a resolution of 1 to 99999 ppi or -1 (unknown,
// as a loaded file without one leaves it).
inline constexpr double kWsqMaxBitRate = 8.0;
inline constexpr int kWsqMaxPpi = 99999;
bool WsqBitRateValid(double bit_rate);
bool WsqPpiValid(int ppi);

// "Compression ratio (approximately) is 10.667 : 1" for the bit-rate text;
// "... is unknown" for an empty text; nothing (keep the label) for a text
// that reads as 0. An unreadable text counts as 0.75.
std::optional<QString> CompressionRatioText(const QString& bitrate_text);

// Key filter of a numeric edit by key code: the editing keys always pass;
// nothing more once the text has max_length characters and nothing is
// selected; then one decimal separator (the locale's) where a fraction is
// allowed, and digits.
bool NumericEditKeyAccepted(int key, const QString& text, bool has_selection, int max_length, bool fraction);

// The settings as the library should take them from the edits' texts: an
// unreadable bit rate counts as 0.75, an unreadable resolution as 500. A
// value outside its range is refused with a message and the library's
// current value kept.
struct WsqValues {
  double bit_rate = 0.75;
  int ppi = 500;
  std::string comment;
  QStringList refusals;  // one message per refused value
};
WsqValues WsqValuesFromTexts(const QString& bitrate_text, const QString& ppi_text, const QString& comment_text);
// Stores the three values in the codec library.
void ApplyWsqValues(const WsqValues& values);

}  // namespace viewer

class TWSQpropertiesForm : public QDialog {
  Q_OBJECT

 public:
  explicit TWSQpropertiesForm(QWidget* parent = nullptr);

  QLineEdit* BitrateEdit() const { return bitrate_edit_; }
  QLineEdit* PpiEdit() const { return ppi_edit_; }
  QLineEdit* CommentEdit() const { return comment_edit_; }
  QLabel* CompressionRatioLabel() const { return ratio_label_; }

  void BitrateEditChange();
  void SaveWSQpropertiesButtonClick();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLabel* ratio_label_ = nullptr;
  QLineEdit* bitrate_edit_ = nullptr;
  QLineEdit* ppi_edit_ = nullptr;
  QLineEdit* comment_edit_ = nullptr;
  QPushButton* ok_button_ = nullptr;
};

namespace viewer {

// Fills the dialog from the library, shows it modally (its result is not
// consulted: closing it in any way applies the edits), then hands the values
// back to the library; refused values are reported over `parent`. Answers
// the values applied.
WsqValues ShowWsqPropertiesDialog(TWSQpropertiesForm& form, QWidget* parent);

}  // namespace viewer
