// One synchronous HTTP GET for the update checks: HTTPS with certificate
// verification and TLS 1.2 or later (plain HTTP only to a loopback address),
// an honest user agent, a time-out and a cap on the reply's size.
#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace windows {

struct HttpReply {
  bool ok = false;
  QByteArray body;
  QString error;
};

HttpReply HttpGet(const QUrl& url, int timeout_ms = 30000, qint64 max_bytes = 64 * 1024);

// The user agent the requests carry: "Pellomar/<version>".
QString UserAgent();

}  // namespace windows
