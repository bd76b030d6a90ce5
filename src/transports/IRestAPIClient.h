#pragma once
#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>
#include <QString>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

// Posts one JSON document to a network amplifier's HTTP interface and hands
// the parsed reply or a failure text to the callbacks given with that post.
// No connection state, no queue, no resend: every post ends in exactly one
// callback, the builder's transfer time-out bounding a silent amplifier.
class IRestAPIClient : public QObject
{
    Q_OBJECT
public:
    using SuccessCallback = std::function<void(const QJsonDocument &)>;
    using ErrorCallback = std::function<void(const QString &)>;

    explicit IRestAPIClient(QObject *parent = nullptr);
    // Pending replies are dropped unheard: no callback runs after this.
    ~IRestAPIClient() override;

    void post(const QString &ipAddress, const QJsonObject &request,
              const SuccessCallback &onSuccess, const ErrorCallback &onError);

signals:
    void apiCallSuccess(const QJsonDocument &jsonResponse);
    void apiCallFailed(const QString &errorString);

private:
    struct Pending;
    void onReplyError(QNetworkReply *pReply, Pending *pPending);
    void handleReply(QNetworkReply *pReply, Pending *pPending);
    void fail(Pending *pPending, const QString &text);

    QNetworkAccessManager *m_pNetworkManager = nullptr;
};
