#pragma once

#include <QQmlNetworkAccessManagerFactory>

// Gives the QML engine a network access that refuses every remote request:
// pictures and files named by panel files or peers are only ever read from
// the program, the opened archive or local files.
class UQmlNetworkFactory : public QQmlNetworkAccessManagerFactory
{
public:
    QNetworkAccessManager *create(QObject *parent) override;

    // One factory for every engine; it outlives them all.
    static UQmlNetworkFactory *instance();
};
