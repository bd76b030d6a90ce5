#pragma once
#include "QrmWebSocketModel.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include "IWebSocketClient.h"

// Turns the meter events of a network amplifier's push channel into levels
// and display fractions for the meters, and opens and closes that channel
// for its chassis. A dropped channel empties the readings.
class QrmModelRepository : public QObject
{
    Q_OBJECT
public:
    explicit QrmModelRepository(QObject *parent = nullptr);
    ~QrmModelRepository() override;

    void attachWebSocketClient(IWebSocketClient *client);
    IWebSocketClient *webSocketClient() const { return m_pClient; }
    void ensureWebSocketOpen();
    void reopenWebSocket();
    void closeWebSocket();
    bool isWebSocketOpen() const;

    // The text of a meter event after its "42" prefix.
    QrmWebSocketModel parseMeterMessage(QStringView text);
    void onMeterMessage(const QString &text);
    static double levelToFraction(double level);
    const QrmWebSocketModel &model() const { return m_model; }

signals:
    void audioModelUpdate(QrmWebSocketModel model);
    void websocketDisconnect();

public slots:
    void onWebsocketDisconnect();

private:
    QrmWebSocketModel m_model;
    QPointer<IWebSocketClient> m_pClient;
};
