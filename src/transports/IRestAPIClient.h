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
    // Posts for a caller that reads the reply itself, through the same
    // manager; the reply deletes itself once finished. Null for an address
    // failing the check. Such posts are never kept by a hook.
    QNetworkReply *postForReply(const QString &ipAddress, const QJsonObject &request);

    // While a hook exists no post with callbacks leaves the process: each one
    // is kept, oldest first, until the hook answers it with a reply body (read
    // as an amplifier's body is read) or fails it with a network error. A
    // client going away takes its kept posts with it, unanswered.
    class TestHook
    {
    public:
        TestHook();
        ~TestHook();
        TestHook(const TestHook &) = delete;
        TestHook &operator=(const TestHook &) = delete;

        int waiting() const;
        int posted() const; // every post since the hook was made
        QString address(int index) const;
        QJsonObject request(int index) const;
        void answer(int index, const QByteArray &body);
        void fail(int index, const QString &errorString);
    };

signals:
    void apiCallSuccess(const QJsonDocument &jsonResponse);
    void apiCallFailed(const QString &errorString);

private:
    struct Pending;
    void onReplyError(QNetworkReply *pReply, Pending *pPending);
    void handleReply(QNetworkReply *pReply, Pending *pPending);
    void fail(Pending *pPending, const QString &text);
    void readBody(Pending *pPending, const QByteArray &body);

    QNetworkAccessManager *m_pNetworkManager = nullptr;
};
