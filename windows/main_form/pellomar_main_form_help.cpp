// The Help menu: the update check against the maker's server, and the About
// page with the build, settings and system information.
#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

#include "platform/os_info.h"
#include "record_layer/store.h"
#include "windows/main_form/pellomar_main_form.h"
#include "windows/main_form/main_form_texts.h"
#include "windows/common/handler_guard.h"
#include "windows/common/ui_services.h"
#include "windows/common/update_check.h"

namespace {

// Both paths are relative. They are handed to the update check together with the server address
// that comes from the window INI file.
constexpr const char* kVersionPath = "downloads/NIST/Pellomar_version.xml";
constexpr const char* kDownloadPath = "index.php?page=download_pellomar";
const QString kMessageTitle = QStringLiteral("Pellomar");

// "Mmm dd yyyy" and "hh:mm:ss" of the compiler as "yyyy/mm/dd" and "hh:mm".
QString CompilationLine(const char* date, const char* time) {
  // The position of the three letters divided by 3, plus 1, gives the month: "Mar" is found at 6,
  // so 6 / 3 + 1 = 3.
  static constexpr const char* kMonths = "JanFebMarAprMayJunJulAugSepOctNovDec";
  const QString d = QString::fromLatin1(date);
  const int month = static_cast<int>(QString::fromLatin1(kMonths).indexOf(d.left(3))) / 3 + 1;
  // The compiler pads a one-digit day with a space, so " 5" is trimmed before conversion. The
  // format below then writes it as "05".
  const int day = d.mid(4, 2).trimmed().toInt();
  const QString year = d.mid(7, 4);
  return QStringLiteral("Pellomar compiled for Linux 64-bit, compilation date: %1/%2/%3, time: %4")
      .arg(year)
      .arg(month, 2, 10, QLatin1Char('0'))
      .arg(day, 2, 10, QLatin1Char('0'))
      .arg(QString::fromLatin1(time).left(5));
}

// The logo is painted in code, so no image file is needed. The transparent fill lets the page show
// through around the rounded corners.
QPixmap HalvoryLogo() {
  QImage image(150, 48, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(28, 72, 120));
  painter.drawRoundedRect(QRectF(1, 1, 146, 44), 10, 10);
  painter.setPen(Qt::white);
  QFont font = painter.font();
  font.setBold(true);
  font.setPixelSize(22);
  painter.setFont(font);
  painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("Halvory"));
  painter.end();
  return QPixmap::fromImage(image);
}

}  // namespace

// Builds the widgets only. The heading and system information are filled in by MenuAboutNISTClick
// and the upper text by FillAboutMemo, so both need this to have run first.
void TMainNISTForm::CreateAboutPage() {
  auto* layout = new QVBoxLayout(about_tab_);
  auto* heading = new QHBoxLayout;
  about_label_ = new QLabel(about_tab_);
  about_label_->setObjectName(QStringLiteral("PellomarAboutLabel"));
  QFont bold = about_label_->font();
  bold.setBold(true);
  about_label_->setFont(bold);
  // The large heading wraps rather than widening the window for good.
  about_label_->setWordWrap(true);
  auto* logo = new QLabel(about_tab_);
  logo->setObjectName(QStringLiteral("HalvoryLogoImage"));
  logo->setPixmap(HalvoryLogo());
  heading->addWidget(about_label_, 1);
  heading->addWidget(logo);
  layout->addLayout(heading);

  about_memo_ = new QPlainTextEdit(about_tab_);
  about_memo_->setObjectName(QStringLiteral("AboutMemo"));
  about_memo_->setReadOnly(true);
  // Both text boxes get a stretch of 1, so they share the spare height equally, while the heading
  // and the button keep their own.
  layout->addWidget(about_memo_, 1);
  sys_info_memo_ = new QPlainTextEdit(about_tab_);
  sys_info_memo_->setObjectName(QStringLiteral("SysInfoMemo"));
  sys_info_memo_->setReadOnly(true);
  layout->addWidget(sys_info_memo_, 1);

  auto* ok = new QPushButton(QStringLiteral("Ok"), about_tab_);
  ok->setObjectName(QStringLiteral("NISTAboutOkButton"));
  layout->addWidget(ok, 0, Qt::AlignHCenter);
  connect(ok, &QPushButton::clicked, this, [this] { windows::RunGuarded(this, [this] { NISTAboutOkButtonClick(); }); });
}

void TMainNISTForm::FillAboutMemo() {
  // The address is read from the same setting as in the update check, so the page names the server
  // that the check asks.
  const std::string site = windows::UpdateServerAddress(nist::Store().window_ini_path);
  about_memo_->setPlainText(QStringList{
      QStringLiteral("For latest version and more information please visit:"),
      QString::fromStdString(site),
      QString(),
      QStringLiteral("Reads and exports ANSI/NIST-ITL 1-2000 file format."),
      QString(),
      QString(),
      QStringLiteral("Warning:"),
      QStringLiteral("The support of NIEM-conformant XML files is only partial and incomplete."),
      QStringLiteral("Subfields which have repeating sets of information items are not supported yet."),
      QStringLiteral("Please download newer version of Pellomar."),
      QStringLiteral("We advise to use traditional format files."),
  }.join(QLatin1Char('\n')));
}

void TMainNISTForm::MenuCheckForNISTUpdatesClick() {
  windows::UpdateCheckResult result;
  {
    // The wait state ends with this block, before any message is shown. The result is declared
    // outside so that it outlives the block.
    WaitState busy(*this);
    result = windows::CheckForUpdates(windows::UpdateServerAddress(nist::Store().window_ini_path), kVersionPath,
                                      "Pellomar", help_sources.product_version.toStdString(), kDownloadPath, help_sources.version_fetcher);
  }
  const QString message = QString::fromStdString(result.message);
  using Kind = windows::UpdateCheckResult::Kind;
  if (result.kind == Kind::Cancelled) return;  // the user knows
  // Every other outcome only has a text to tell, so it gets a plain Ok. Only a newer version goes
  // on to the question that can open the download page.
  if (result.kind != Kind::Newer) {
    windows::Ui().ShowMessage(this, kMessageTitle, message, windows::DialogKind::Information, windows::Buttons::Ok);
    return;
  }
  if (windows::Ui().ShowMessage(this, kMessageTitle, message, windows::DialogKind::Information,
                                windows::Buttons::OkCancel) == windows::Answer::Ok)
    windows::Ui().OpenUrl(QString::fromStdString(result.download_url));
}

void TMainNISTForm::MenuAboutNISTClick() {
  QFont font = about_label_->font();
  font.setPointSize(24);
  // A QFont keeps one kind of size, and the last one set counts, so the heading is 24 pixels high
  // whatever the screen's resolution.
  font.setPixelSize(24);
  about_label_->setFont(font);
  about_label_->setText(windows::kViewerTitle + QStringLiteral(" v.") + help_sources.product_version);

  const nist::TransactionStore& s = nist::Store();
  // A figure that cannot be read shows as "unknown"; the page always appears.
  const std::optional<uint64_t> memory = platform::AvailableMemory(help_sources.meminfo_path);
  const QString memory_text = QString::fromStdString(platform::AvailableMemoryText(memory));
  sys_info_memo_->clear();
  // The text is built anew each time the page is opened, so the memory figure is current. The
  // compilation date and time are fixed when this source file is compiled.
  sys_info_memo_->setPlainText(QStringList{
      CompilationLine(__DATE__, __TIME__),
      QString(),
      QStringLiteral("INI file location:"),
      windows::TextFromBytes(s.library_ini_path),
      windows::TextFromBytes(s.window_ini_path),
      QString(),
      QStringLiteral("Available memory: ") + memory_text + (memory ? QStringLiteral(" Mb") : QString()),
      QStringLiteral("Operating system: ") + windows::TextFromBytes(platform::OperatingSystemName(help_sources.os_release_path)),
  }.join(QLatin1Char('\n')));

  const int index = page_control_->indexOf(about_tab_);
  // The tab is made visible before it becomes the current one, since it is hidden again each time
  // the page is closed with Ok.
  SetPageTabVisible(index, true);
  page_control_->setCurrentIndex(index);
}

void TMainNISTForm::NISTAboutOkButtonClick() {
  // Only the tab is hidden. The page and its widgets stay, so the next About can fill and show
  // them again.
  SetPageTabVisible(page_control_->indexOf(about_tab_), false);
}
