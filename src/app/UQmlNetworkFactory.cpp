/*
 * Makes network access managers that pass on file and qrc requests and turn others into failing
 * ones. The check sits in createRequest, which the manager calls for its requests. The parent
 * given to create owns the new manager.
 */
#include "UQmlNetworkFactory.h"

#include "AppLogging.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>

namespace {
class LocalOnlyAccess : public QNetworkAccessManager
{
public:
    using QNetworkAccessManager::QNetworkAccessManager;

protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &request,
                                 QIODevice *outgoingData) override
    {
        // QUrl keeps the scheme in lower case, so "FILE:" matches as well.
        const QString scheme = request.url().scheme();
        if (scheme == QLatin1String("file") || scheme == QLatin1String("qrc"))
            return QNetworkAccessManager::createRequest(op, request, outgoingData);
        qCWarning(lcApp) << "QML network access refused:" << request.url().toDisplayString();
        // A scheme nothing handles makes the reply fail at once.
        QNetworkRequest refused(request);
        // The caller needs a reply object even for a refusal, so the request is redirected instead
        // of answered with null.
        refused.setUrl(QUrl(QStringLiteral("refused:")));
        return QNetworkAccessManager::createRequest(op, refused, outgoingData);
    }
};
} // namespace

QNetworkAccessManager *UQmlNetworkFactory::create(QObject *parent)
{
    return new LocalOnlyAccess(parent);
}

UQmlNetworkFactory *UQmlNetworkFactory::instance()
{
    static UQmlNetworkFactory factory;
    return &factory;
}
