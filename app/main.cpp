// Program start-up: the application object, the main window (created first,
// so it is the main window), and the event loop until it closes.
#include <QApplication>
#include <QLoggingCategory>

#include "image_codecs/codec_diagnostics.h"
#include "platform/heap_memory.h"
#include "windows/common/named_resources.h"
#include "windows/main_form/pellomar_main_form.h"

// Codec diagnostics repeat what the error dialogs already say; they reach the
// terminal only when asked for (QT_LOGGING_RULES="pellomar.codec.debug=true").
Q_LOGGING_CATEGORY(codecLog, "pellomar.codec", QtWarningMsg)

int main(int argc, char** argv) {
  platform::FixHeapThresholds();  // before any thread, for the whole run alike
  QApplication::setApplicationName(QStringLiteral("Pellomar"));
  QApplication::setApplicationVersion(QStringLiteral(PELLOMAR_VERSION));
  QApplication app(argc, argv);
  windows::RegisterNamedResources();  // before any window exists
  codec::SetDiagnosticSink([](std::string_view line) {
    qCDebug(codecLog).noquote() << QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
  });
  const QStringList args = QApplication::arguments();
  TMainNISTForm main_form(args.size() > 1 ? args[1] : QString());
  main_form.show();
  return QApplication::exec();
}
