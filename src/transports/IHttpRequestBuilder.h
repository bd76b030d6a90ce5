#pragma once
#include <QByteArray>
#include <QJsonObject>
#include <QNetworkRequest>
#include <QString>

class QNetworkAccessManager;
class QNetworkReply;

// Builds the JSON POSTs sent to a network amplifier's HTTP interface: the URL
// from a strictly checked address only, the credentials of the main settings
// store read for each request (never logged), no redirect followed and a
// transfer time-out, so a silent amplifier fails instead of hanging.
class IHttpRequestBuilder
{
public:
    static constexpr int TransferTimeoutMs = 5000;

    // "http://<address>:80/am"; invalid for an address failing the check.
    static QUrl url(const QString &address);
    // The request with its headers; false (and no request) for a bad address.
    static bool build(const QString &address, QNetworkRequest *pRequest);
    // "Basic " + base64 of "user:password" in the platform's 8-bit encoding.
    static QByteArray authorization();
    static QByteArray body(const QJsonObject &document);
    // Posts the document; null when the address fails the check.
    static QNetworkReply *post(QNetworkAccessManager *pManager, const QString &address,
                               const QJsonObject &document);
    // A finished reply that answered with a redirect: a failure, never followed.
    static bool isRedirect(const QNetworkReply *pReply);
};
