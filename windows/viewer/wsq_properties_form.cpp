// The WSQ settings dialog, its key filters and the checked hand-over of its
// values to the codec library.
#include "windows/viewer/wsq_properties_form.h"

#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <cmath>

#include "image_codecs/codec_api.h"
#include "windows/common/fit_text.h"
#include "windows/common/handler_guard.h"
#include "windows/common/key_filters.h"
#include "windows/common/ui_services.h"

namespace viewer {

namespace {

// These two stand in for text that cannot be read as a number; a readable value outside its range
// falls back to the library's current setting instead.
constexpr double kDefaultBitRate = 0.75;
constexpr int kDefaultPpi = 500;

// Reads in the user's locale, so "0,75" is 0.75 where the comma is the decimal separator. Empty
// text and infinite or NaN values give the default.
double BitRateOf(const QString& text) {
  bool ok = false;
  const double value = QLocale().toDouble(text, &ok);
  return ok && std::isfinite(value) ? value : kDefaultBitRate;
}

}  // namespace

// NaN fails both comparisons and is refused too.
bool WsqBitRateValid(double bit_rate) { return bit_rate > 0.0 && bit_rate <= kWsqMaxBitRate; }

// 0 lies between the two accepted cases and is refused.
bool WsqPpiValid(int ppi) { return ppi == -1 || (ppi >= 1 && ppi <= kWsqMaxPpi); }

std::optional<QString> CompressionRatioText(const QString& bitrate_text) {
  const QString prefix = QStringLiteral("Compression ratio (approximately) is ");
  if (bitrate_text.isEmpty()) return prefix + QStringLiteral("unknown");
  const double v = BitRateOf(bitrate_text);
  // Avoids dividing by zero while a value such as "0.5" is being typed, when the text is still "0"
  // or "0.".
  if (v == 0.0) return std::nullopt;
  // An uncompressed grey pixel takes 8 bits, so the ratio is 8 divided by the bit rate: 2.25 gives
  // 3.556.
  return prefix + QLocale().toString(8.0 / v, 'f', 3) + QStringLiteral(" : 1");
}

// Shared by the dialog's event filter and its check of pasted text, so both follow the same rules.
bool NumericEditKeyAccepted(int key, const QString& text, bool has_selection, int max_length, bool fraction) {
  switch (key) {
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Tab:
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
    case Qt::Key_Left:
    case Qt::Key_Right:
      return true;
    default:
      break;
  }
  // With a selection the new character replaces the marked text, so a full edit still accepts it.
  if (text.size() >= max_length && !has_selection) return false;
  if (fraction && (key == Qt::Key_Period || key == Qt::Key_Comma)) {
    const QString separator = QLocale().decimalPoint();
    const QString typed = key == Qt::Key_Period ? QStringLiteral(".") : QStringLiteral(",");
    // Only the locale's own separator passes, and only once: with a decimal point in use a comma
    // is refused, and so is a second point in "1.5".
    return separator == typed && !text.contains(separator);
  }
  // Qt numbers the digit keys consecutively, so a range test is enough. A minus sign is refused,
  // so -1 (unknown) cannot be typed.
  return key >= Qt::Key_0 && key <= Qt::Key_9;
}

WsqValues WsqValuesFromTexts(const QString& bitrate_text, const QString& ppi_text, const QString& comment_text) {
  WsqValues values;
  values.bit_rate = BitRateOf(bitrate_text);
  if (!WsqBitRateValid(values.bit_rate)) {
    values.refusals << QStringLiteral("Error: bitrate ") + bitrate_text +
                           QStringLiteral(" is out of range (greater than 0, up to 8).\nThe bitrate stays ") +
                           QLocale().toString(codec::get_wsq_bitrate(), 'g', 15) + QStringLiteral(".");
    // Taking the library's current value means that applying the result leaves a refused setting
    // as it was.
    values.bit_rate = codec::get_wsq_bitrate();
  }
  bool ok = false;
  // Empty text or "12a" fails to convert and becomes 500, while "0" converts and is then refused
  // by the range check.
  values.ppi = ppi_text.toInt(&ok);
  if (!ok) values.ppi = kDefaultPpi;
  if (!WsqPpiValid(values.ppi)) {
    values.refusals << QStringLiteral("Error: pixels per inch ") + ppi_text +
                           QStringLiteral(" is out of range (1 to 99999).\nThe pixels per inch stay ") +
                           QString::number(codec::get_wsq_ppi()) + QStringLiteral(".");
    values.ppi = codec::get_wsq_ppi();
  }
  values.comment = comment_text.toStdString();
  return values;
}

// Expects values that WsqValuesFromTexts has already checked; no range is tested here.
void ApplyWsqValues(const WsqValues& values) {
  codec::set_wsq_bitrate(values.bit_rate);
  codec::set_wsq_ppi(values.ppi);
  codec::set_wsq_comment(values.comment);
}

WsqValues ShowWsqPropertiesDialog(TWSQpropertiesForm& form, QWidget* parent) {
  form.PpiEdit()->setText(QString::number(codec::get_wsq_ppi()));
  // Written in the same locale that BitRateOf reads, so an unedited value comes back as it was; 15
  // significant digits keep 0.75 from showing rounding noise.
  form.BitrateEdit()->setText(QLocale().toString(codec::get_wsq_bitrate(), 'g', 15));
  // Called directly because setText signals a change only when the text differs, and a reused
  // dialog may already hold the same one.
  form.BitrateEditChange();
  form.CommentEdit()->setText(QStringLiteral("Halvory"));
  form.exec();
  const WsqValues values =
      WsqValuesFromTexts(form.BitrateEdit()->text(), form.PpiEdit()->text(), form.CommentEdit()->text());
  // Stored before the refusals are shown, so the settings are already in force while the messages
  // are open.
  ApplyWsqValues(values);
  for (const QString& refusal : values.refusals)
    windows::Ui().ShowMessage(parent, QStringLiteral("Warning"), refusal, windows::DialogKind::Warning,
                              windows::Buttons::Ok);
  return values;
}

}  // namespace viewer

TWSQpropertiesForm::TWSQpropertiesForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("WSQpropertiesForm"));
  setWindowTitle(QStringLiteral("WSQ properties"));
  setModal(true);
  resize(456, 206);

  auto* bitrate_label = new QLabel(
      QStringLiteral("Bitrate (range approx. 0.75 \u2013 2.25). Bitrate value 0.75 is recommended by FBI."), this);
  bitrate_label->setObjectName(QStringLiteral("BitrateLabel"));
  bitrate_label->setGeometry(8, 8, 399, 15);
  bitrate_edit_ = new QLineEdit(this);
  bitrate_edit_->setObjectName(QStringLiteral("BitrateEdit"));
  bitrate_edit_->setGeometry(8, 24, 80, 23);
  ratio_label_ = new QLabel(QStringLiteral("Compression ratio (approximately) is"), this);
  ratio_label_->setObjectName(QStringLiteral("CompressionRatioLabel"));
  ratio_label_->setGeometry(96, 32, 194, 15);
  ratio_label_->adjustSize();
  auto* ppi_label = new QLabel(QStringLiteral("Pixels per inch (ppi)"), this);
  ppi_label->setObjectName(QStringLiteral("ppiLabel"));
  ppi_label->setGeometry(8, 56, 103, 15);
  ppi_edit_ = new QLineEdit(this);
  ppi_edit_->setObjectName(QStringLiteral("ppiEdit"));
  ppi_edit_->setGeometry(8, 72, 80, 23);
  // Pasted texts are judged as typed ones.
  windows::JudgeTextAsTyped(bitrate_edit_, [](int key, const QString& before) {
    // The limits match those in eventFilter: five characters are enough for "10.25" and, in the
    // resolution edit, for the largest value, 99999.
    return viewer::NumericEditKeyAccepted(key, before, false, 5, true);
  });
  windows::JudgeTextAsTyped(ppi_edit_, [](int key, const QString& before) {
    return viewer::NumericEditKeyAccepted(key, before, false, 5, false);
  });
  auto* comment_label = new QLabel(QStringLiteral("Comment text"), this);
  comment_label->setObjectName(QStringLiteral("comment_textLabel"));
  comment_label->setGeometry(8, 112, 76, 15);
  comment_edit_ = new QLineEdit(this);
  comment_edit_->setObjectName(QStringLiteral("comment_textEdit"));
  comment_edit_->setGeometry(8, 128, 436, 23);
  ok_button_ = new QPushButton(QStringLiteral("OK"), this);
  ok_button_->setObjectName(QStringLiteral("SaveWSQpropertiesButton"));
  ok_button_->setGeometry(8, 168, 152, 33);

  // The OK button first, so it has the focus when the dialog opens.
  setTabOrder(ok_button_, bitrate_edit_);
  setTabOrder(bitrate_edit_, ppi_edit_);
  setTabOrder(ppi_edit_, comment_edit_);
  // Enter then presses OK from the edits as well.
  ok_button_->setDefault(true);
  ok_button_->setFocus();

  // Only the two numeric edits are filtered; the comment takes any text.
  bitrate_edit_->installEventFilter(this);
  ppi_edit_->installEventFilter(this);
  // Connected after ratio_label_ exists, since BitrateEditChange writes to it.
  connect(bitrate_edit_, &QLineEdit::textChanged, this,
          [this] { windows::RunGuarded(this, [this] { BitrateEditChange(); }); });
  connect(ok_button_, &QPushButton::clicked, this,
          [this] { windows::RunGuarded(this, [this] { SaveWSQpropertiesButtonClick(); }); });
  windows::FitLabelsToText(this);

  // Centres the dialog, and leaves its position alone when there is no screen. On 1920 x 1080 the
  // 456 x 206 dialog goes to (732, 437).
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->geometry();
    move((area.width() - width()) / 2, (area.height() - height()) / 2);
  }
}

void TWSQpropertiesForm::BitrateEditChange() {
  // No text means the label keeps its last ratio. It is resized after each change because the
  // length of the text varies.
  if (const auto text = viewer::CompressionRatioText(bitrate_edit_->text())) {
    ratio_label_->setText(*text);
    ratio_label_->adjustSize();
  }
}

// Closing is all that is needed: ShowWsqPropertiesDialog reads the edits once exec returns.
void TWSQpropertiesForm::SaveWSQpropertiesButtonClick() { close(); }

bool TWSQpropertiesForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && (watched == bitrate_edit_ || watched == ppi_edit_)) {
    auto* edit = static_cast<QLineEdit*>(watched);
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Returning true swallows the key before the edit sees it. Keys that type no character skip
    // the filter, and only the bit rate may have a decimal separator.
    if (windows::TypesACharacter(*static_cast<QKeyEvent*>(event)) &&
        !viewer::NumericEditKeyAccepted(key, edit->text(), edit->hasSelectedText(), 5, watched == bitrate_edit_))
      return true;
  }
  return QDialog::eventFilter(watched, event);
}
