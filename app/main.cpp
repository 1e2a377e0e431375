// Program start-up: the application object, the main window (created first,
// so it is the main window), and the event loop until it closes.
#include <QApplication>

#include "windows/main_form/pellomar_main_form.h"
#include "windows/common/named_resources.h"

int main(int argc, char** argv) {
  QApplication::setApplicationName(QStringLiteral("Pellomar"));
  QApplication::setApplicationVersion(QStringLiteral(PELLOMAR_VERSION));
  QApplication app(argc, argv);
  windows::RegisterNamedResources();  // before any window exists
  const QStringList args = QApplication::arguments();
  TMainNISTForm main_form(args.size() > 1 ? args[1] : QString());
  main_form.show();
  return QApplication::exec();
}
