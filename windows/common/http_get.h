// One synchronous HTTP GET for the update checks: HTTPS with certificate
// verification and TLS 1.2 or later (plain HTTP only to a loopback address),
// an honest user agent, a time-out and a cap on the reply's size.
#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <functional>

namespace windows {

struct HttpReply {
  bool ok = false;
  bool cancelled = false;  // the user ended the wait
  QByteArray body;
  QString error;
};

// The events of the program go on while the request waits; `cancelled`,
// asked now and then, ends the wait early.
HttpReply HttpGet(const QUrl& url, int timeout_ms = 30000, qint64 max_bytes = 64 * 1024,
                  const std::function<bool()>& cancelled = {});

// HttpGet for a user who waits: a request that takes longer than a moment
// shows a window-modal note with a Cancel button (object name
// "HttpWaitDialog") over the active window.
HttpReply HttpGetCancellable(const QUrl& url);

// The user agent the requests carry: "Pellomar/<version>".
QString UserAgent();

}  // namespace windows
