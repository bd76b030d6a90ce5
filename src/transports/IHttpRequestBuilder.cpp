/*
 * Turns an address and a JSON object into an authenticated POST. The request is built in a local
 * object and copied out only once complete, so a failed build leaves the caller's request
 * untouched. The address check in url decides everything: its invalid result makes build return
 * false and post return null.
 */
#include "IHttpRequestBuilder.h"
#include "UIpv4Address.h"
#include "USettingsStores.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrl>

QUrl IHttpRequestBuilder::url(const QString &address)
{
    if (!UIpv4Address::isValid(address))
        return QUrl();
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(address);
    url.setPort(80);
    url.setPath(QStringLiteral("/am"));
    return url;
}

QByteArray IHttpRequestBuilder::authorization()
{
    const auto store = USettingsStores::mainStore();
    const QString user = store->value(QLatin1String(USettingsStores::AmplifierUser)).toString();
    const QString password =
        store->value(QLatin1String(USettingsStores::AmplifierPassword)).toString();
    // User "a" with password "b" gives "Basic YTpi".
    return QByteArrayLiteral("Basic ")
           + (user + QLatin1Char(':') + password).toLocal8Bit().toBase64();
}

bool IHttpRequestBuilder::build(const QString &address, QNetworkRequest *pRequest)
{
    const QUrl target = url(address);
    if (!target.isValid() || !pRequest)
        return false;
    QNetworkRequest request(target);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setRawHeader(QByteArrayLiteral("Authorization"), authorization());
    // A redirect then finishes as a reply without a network error, so callers have to ask
    // isRedirect as well.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(TransferTimeoutMs);
    *pRequest = request;
    return true;
}

QByteArray IHttpRequestBuilder::body(const QJsonObject &document)
{
    return QJsonDocument(document).toJson(QJsonDocument::Indented);
}

QNetworkReply *IHttpRequestBuilder::post(QNetworkAccessManager *pManager, const QString &address,
                                         const QJsonObject &document)
{
    QNetworkRequest request;
    if (!pManager || !build(address, &request))
        return nullptr;
    // The reply is a child of the manager and goes with it unless the caller deletes it earlier.
    return pManager->post(request, body(document));
}

bool IHttpRequestBuilder::isRedirect(const QNetworkReply *pReply)
{
    if (!pReply)
        return false;
    // Without an HTTP response the attribute is empty and reads as 0, so a failed connection is no
    // redirect.
    const int status = pReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return status >= 300 && status < 400;
}
