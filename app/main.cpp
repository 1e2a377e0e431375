#include <QApplication>
#include <QLabel>

#include "record_layer/traditional_reader.h"
#include "record_layer/transaction_api.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  nist::InitLibraryOnce();
  QStringList args = app.arguments();
  if (args.size() > 1)
    nist::ReadTransactionFile(args[1].toStdString());
  else
    nist::NewTraditionalTransaction();
  QLabel label(QString::fromStdString(nist::Store().last_error));
  label.show();
  return app.exec();
}
