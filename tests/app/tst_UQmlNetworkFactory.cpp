// The canvas view's QML engine reads local pictures and refuses remote ones.
#include <QtTest>

#include "VQmlFrame.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QTcpServer>
#include <QTemporaryDir>

class tst_UQmlNetworkFactory : public QObject
{
    Q_OBJECT

private slots:
    void remotePictureIsRefusedLocalOneLoads();

private:
    // Sets the source after creation, so that one fixed piece of QML serves any address. Gives
    // null if the component fails; otherwise the caller owns the item.
    static QObject *image(QQmlEngine *engine, const QUrl &source)
    {
        QQmlComponent component(engine);
        component.setData("import QtQuick\nImage { asynchronous: false }", QUrl());
        QObject *item = component.create();
        if (item)
            item->setProperty("source", source);
        return item;
    }
};

void tst_UQmlNetworkFactory::remotePictureIsRefusedLocalOneLoads()
{
    QTcpServer server;
    // Port 0 lets the system pick a free one, which serverPort() then reports for the address.
    QVERIFY(server.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0));
    QSignalSpy connections(&server, &QTcpServer::newConnection);
    VQmlFrame frame;
    frame.registerTypes();

    const QUrl remote(QStringLiteral("http://127.0.0.1:%1/x.png").arg(server.serverPort()));
    // Must be set before the picture is requested; the test also fails if this warning never
    // comes.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("QML network access refused"));
    std::unique_ptr<QObject> refused(image(frame.engine(), remote));
    QVERIFY(refused);
    // Left to the network, the picture would wait for the silent server.
    QTRY_COMPARE(refused->property("status").toInt(), 3 /* Image.Error */);
    // The error status alone could come from a failed transfer; no connection at all shows the
    // request was stopped before the network.
    QCOMPARE(connections.count(), 0);

    QTemporaryDir dir;
    QImage picture(4, 4, QImage::Format_ARGB32);
    picture.fill(Qt::green);
    const QString path = dir.filePath(QStringLiteral("local.png"));
    // The file must exist before the item gets its address.
    QVERIFY(picture.save(path));
    std::unique_ptr<QObject> local(image(frame.engine(), QUrl::fromLocalFile(path)));
    QTRY_COMPARE(local->property("status").toInt(), 1 /* Image.Ready */);
}

QTEST_MAIN(tst_UQmlNetworkFactory)
#include "tst_UQmlNetworkFactory.moc"
