/*
 * Runs one GET to its end in a local event loop, so the caller gets a finished HttpReply although
 * the network works asynchronously. The loop ends when the reply finishes, the timer runs out, the
 * download passes the cap or the poll finds the wait cancelled; flags set on the way tell these
 * apart afterwards. Other handlers of the program can run before the call returns, so callers must
 * expect their state to change meanwhile.
 */
#include "windows/common/http_get.h"

#include <QApplication>
#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProgressDialog>
#include <QSslConfiguration>
#include <QTimer>

#ifndef PELLOMAR_VERSION
#define PELLOMAR_VERSION "0"
#endif

namespace windows {

namespace {

// No name is looked up: a host that is neither localhost nor a literal IP address gives a null
// QHostAddress and is refused.
bool IsLoopback(const QUrl& url) {
  const QString host = url.host();
  if (host == QLatin1String("localhost")) return true;
  const QHostAddress address(host);
  return !address.isNull() && address.isLoopback();
}

}  // namespace

QString UserAgent() { return QStringLiteral("Pellomar/") + QStringLiteral(PELLOMAR_VERSION); }

HttpReply HttpGet(const QUrl& url, int timeout_ms, qint64 max_bytes, const std::function<bool()>& cancelled) {
  HttpReply result;
  const bool https = url.scheme() == QLatin1String("https");
  if (!url.isValid() || !(https || (url.scheme() == QLatin1String("http") && IsLoopback(url)))) {
    result.error = QStringLiteral("refused address");
    return result;
  }
  QNetworkAccessManager manager;
  QNetworkRequest request(url);
  request.setHeader(QNetworkRequest::UserAgentHeader, UserAgent());
  // Redirects are followed, but one from https down to http fails.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  if (https) {
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.setProtocol(QSsl::TlsV1_2OrLater);
    ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
    request.setSslConfiguration(ssl);
  }
  QNetworkReply* reply = manager.get(request);
  QEventLoop loop;
  QTimer timer;
  timer.setSingleShot(true);
  bool too_large = false;
  QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  QObject::connect(reply, &QNetworkReply::downloadProgress, &loop, [&](qint64 received, qint64) {
    if (received > max_bytes) {
      too_large = true;
      loop.quit();
    }
  });
  QTimer poll;
  bool stopped = false;
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (cancelled && cancelled()) {
      stopped = true;
      loop.quit();
    }
  });
  if (cancelled) poll.start(50);
  timer.start(timeout_ms);
  loop.exec();
  // A reply may have finished by the time the cap is noticed, so too_large is tested as well. Size
  // goes before cancelling, and with neither flag set it was the time-out.
  if (!reply->isFinished() || too_large) {
    reply->abort();
    result.cancelled = stopped && !too_large;
    result.error = too_large ? QStringLiteral("reply too large")
                   : stopped ? QStringLiteral("cancelled")
                             : QStringLiteral("time-out");
  } else if (reply->error() != QNetworkReply::NoError) {
    result.error = reply->errorString();
  } else {
    // Asks for one byte beyond the cap: with 65536, a body of exactly that size passes, while a
    // longer one yields 65537 bytes and is refused.
    result.body = reply->read(max_bytes + 1);
    if (result.body.size() > max_bytes) {
      result.body.clear();
      result.error = QStringLiteral("reply too large");
    } else {
      result.ok = true;
    }
  }
  reply->deleteLater();
  return result;
}

HttpReply HttpGetCancellable(const QUrl& url) {
  QProgressDialog wait(QStringLiteral("Waiting for the server ..."), QStringLiteral("Cancel"), 0, 0,
                       QApplication::activeWindow());
  wait.setObjectName(QStringLiteral("HttpWaitDialog"));
  wait.setWindowModality(Qt::WindowModal);
  wait.setAutoReset(false);
  wait.setAutoClose(false);
  wait.reset();  // hidden until the timer below shows it
  QTimer show_later;
  show_later.setSingleShot(true);
  QObject::connect(&show_later, &QTimer::timeout, &wait, [&wait] { wait.show(); });
  // Fires inside HttpGet's event loop; a reply that arrives within 300 ms leaves the dialog
  // hidden.
  show_later.start(300);
  return HttpGet(url, 30000, 64 * 1024, [&wait] { return wait.wasCanceled(); });
}

}  // namespace windows
