#include "IRestAPIClient.h"
#include "IHttpRequestBuilder.h"
#include "TransportsLogging.h"

#include <QJsonParseError>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>

#include <memory>

// One post's callbacks and its own failure flag: two posts failing together
// each hear of their own failure once.
struct IRestAPIClient::Pending
{
    SuccessCallback onSuccess;
    ErrorCallback onError;
    bool failureReported = false;
};

namespace {
struct KeptPost
{
    QPointer<IRestAPIClient> client;
    std::shared_ptr<void> pending;
    QString address;
    QJsonObject request;
};

struct HookState
{
    QList<KeptPost> kept;
    int posted = 0;
};

HookState *s_pHook = nullptr;
} // namespace

IRestAPIClient::IRestAPIClient(QObject *parent)
    : QObject(parent)
    , m_pNetworkManager(new QNetworkAccessManager(this))
{
    // The amplifier is on the installation's own network: no proxy from the
    // system, as for its stream.
    m_pNetworkManager->setProxy(QNetworkProxy::NoProxy);
}

IRestAPIClient::~IRestAPIClient()
{
    if (s_pHook) {
        s_pHook->kept.removeIf([this](const KeptPost &post) { return post.client == this; });
    }
    // No callback may run once the owner is going: the pending replies are
    // silenced. The client may be deleted from inside a reply's own signal,
    // so the manager and its replies go only once that signal has returned.
    const auto replies = m_pNetworkManager->findChildren<QNetworkReply *>();
    for (QNetworkReply *pReply : replies)
        pReply->disconnect(this);
    if (replies.isEmpty()) {
        delete m_pNetworkManager;
    } else {
        m_pNetworkManager->setParent(nullptr);
        m_pNetworkManager->deleteLater();
    }
}

void IRestAPIClient::post(const QString &ipAddress, const QJsonObject &request,
                          const SuccessCallback &onSuccess, const ErrorCallback &onError)
{
    auto pending = std::make_shared<Pending>();
    pending->onSuccess = onSuccess;
    pending->onError = onError;

    if (s_pHook) {
        ++s_pHook->posted;
        s_pHook->kept.append({this, pending, ipAddress, request});
        return;
    }
    QNetworkReply *pReply = IHttpRequestBuilder::post(m_pNetworkManager, ipAddress, request);
    if (!pReply) {
        // Reported from the event loop, as a network failure would be, so the
        // caller never hears of it inside its own post.
        qCWarning(lcTransports).noquote()
            << "Not posting to an amplifier at an invalid address:" << ipAddress;
        QTimer::singleShot(0, this, [this, pending] {
            fail(pending.get(), tr("IDS_NETWORK_ERROR") + QStringLiteral("Invalid address"));
        });
        return;
    }
    // The handlers live as long as the reply; the shared record as long as both.
    connect(pReply, &QNetworkReply::errorOccurred, this,
            [this, pReply, pending] { onReplyError(pReply, pending.get()); });
    connect(pReply, &QNetworkReply::finished, this,
            [this, pReply, pending] { handleReply(pReply, pending.get()); });
}

QNetworkReply *IRestAPIClient::postForReply(const QString &ipAddress, const QJsonObject &request)
{
    QNetworkReply *pReply = IHttpRequestBuilder::post(m_pNetworkManager, ipAddress, request);
    if (pReply)
        connect(pReply, &QNetworkReply::finished, pReply, &QObject::deleteLater);
    return pReply;
}

void IRestAPIClient::fail(Pending *pPending, const QString &text)
{
    if (pPending->failureReported)
        return;
    pPending->failureReported = true;
    emit apiCallFailed(text);
    if (pPending->onError)
        pPending->onError(text);
    // Nothing after this: the callback may have deleted this client.
}

void IRestAPIClient::onReplyError(QNetworkReply *pReply, Pending *pPending)
{
    qCDebug(lcTransports).noquote() << "Network Reply Error." + pReply->errorString();
    pReply->deleteLater();
    // Last: the callback may delete this client.
    fail(pPending, tr("IDS_NETWORK_ERROR") + pReply->errorString());
}

void IRestAPIClient::handleReply(QNetworkReply *pReply, Pending *pPending)
{
    pReply->deleteLater();
    QString errorText;
    if (pReply->error() != QNetworkReply::NoError)
        errorText = pReply->errorString();
    else if (IHttpRequestBuilder::isRedirect(pReply))
        // A redirect could carry the credentials to another host: a failure.
        errorText = QStringLiteral("Redirect not followed");
    if (!errorText.isEmpty()) {
        qCWarning(lcTransports).noquote()
            << tr("IDS_NETWORK_ERROR") + QStringLiteral("API Error Response: ") + errorText;
        fail(pPending, tr("IDS_NETWORK_ERROR") + errorText);
        return;
    }

    readBody(pPending, pReply->readAll());
}

void IRestAPIClient::readBody(Pending *pPending, const QByteArray &body)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (document.isNull() || !document.isObject()) {
        qCWarning(lcTransports).noquote()
            << QStringLiteral("Invalid JSON Response from QRM API: ") + QString::fromUtf8(body);
        fail(pPending, tr("IDS_JSON_PARSING_ERROR_RECEIVED"));
        return;
    }
    if (pPending->failureReported)
        return;
    // A success ends the post too: nothing after it may report a failure.
    pPending->failureReported = true;
    const QPointer<IRestAPIClient> self(this);
    if (pPending->onSuccess)
        pPending->onSuccess(document);
    if (self)
        emit apiCallSuccess(document);
}

IRestAPIClient::TestHook::TestHook()
{
    Q_ASSERT(!s_pHook);
    s_pHook = new HookState;
}

IRestAPIClient::TestHook::~TestHook()
{
    // The kept callbacks may hold the last share of what they answer: they go
    // after the hook is gone, so nothing they release can post into it.
    HookState *pState = s_pHook;
    s_pHook = nullptr;
    delete pState;
}

int IRestAPIClient::TestHook::waiting() const
{
    return int(s_pHook->kept.size());
}

int IRestAPIClient::TestHook::posted() const
{
    return s_pHook->posted;
}

QString IRestAPIClient::TestHook::address(int index) const
{
    return s_pHook->kept.at(index).address;
}

QJsonObject IRestAPIClient::TestHook::request(int index) const
{
    return s_pHook->kept.at(index).request;
}

void IRestAPIClient::TestHook::answer(int index, const QByteArray &body)
{
    // Taken out first: the callbacks may post again or delete the client.
    const KeptPost post = s_pHook->kept.takeAt(index);
    if (post.client)
        post.client->readBody(static_cast<Pending *>(post.pending.get()), body);
}

void IRestAPIClient::TestHook::fail(int index, const QString &errorString)
{
    const KeptPost post = s_pHook->kept.takeAt(index);
    if (post.client)
        post.client->fail(static_cast<Pending *>(post.pending.get()),
                          IRestAPIClient::tr("IDS_NETWORK_ERROR") + errorString);
}
