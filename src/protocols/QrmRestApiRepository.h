#pragma once
#include "QrmRestModel.h"

#include <QJsonObject>
#include <QNetworkReply>
#include <QObject>
#include <QString>
#include <QTimer>

class IRestAPIClient;

// A network amplifier's output gains and mutes and input mutes, polled over
// its HTTP JSON interface every 5 s while online and written by the panel's
// controls; every reply it could read reaches the controls as a model copy.
class QrmRestApiRepository : public QObject
{
    Q_OBJECT
public:
    static constexpr int PollIntervalMs = 5000;
    // Replies name channels and inputs; numbers beyond this are refused so a
    // hostile reply cannot make the lists huge.
    static constexpr int MaxChannel = 63;

    // Posts through the client given, shared with the amplifier's other
    // users, or through a client of its own.
    explicit QrmRestApiRepository(IRestAPIClient *pClient = nullptr, QObject *parent = nullptr);
    ~QrmRestApiRepository() override;

    void createPollTimer(int intervalMs);
    // An address failing the strict IPv4 check is not kept: nothing is sent.
    void setIpAddress(const QString &address);
    QString ipAddress() const { return m_ipAddress; }
    void startPolling();
    void stopPolling();
    bool isPolling() const;
    const QTimer *pollTimer() const { return m_pPollTimer; }
    // 5 s by default; tests shorten it.
    void setPollIntervalMs(int ms) { m_pPollTimer->setInterval(ms); }

    void readOutputProcess();
    void readInputMatrix();
    void writeChannelMute(int channel, bool muted);
    void writeInputMute(int input, bool muted);
    void writeChannelGain(int channel, double gain);
    void writeChannelGainFraction(int channel, double fraction);

    static QJsonObject buildReadRequest(const QString &path);
    static QJsonObject buildWriteRequest(const QJsonObject &value);
    void post(const QJsonObject &document);
    void handleReply(const QByteArray &body);

    const QrmRestModel &model() const { return m_model; }
    static bool isChannelGainId(const QString &id);
    static qint32 gainPercent(double gain);

signals:
    void qrmRestPostSuccess(QrmRestModel model);
    void qrmRestReplyError(QString errorText, QNetworkReply::NetworkError code);

public slots:
    void onNetworkReplyFinished(QNetworkReply *reply);
    void onPollLoopTimeout();

private:
    bool takeNumber(const QString &id, const QString &marker, int *pNumber) const;
    void setChannelMute(int channel, bool muted);
    void setInputMute(int input, bool muted);
    void setChannelGain(int channel, double gain);

    QrmRestModel m_model;
    bool m_pollTimerCreated = false;
    IRestAPIClient *m_pClient = nullptr;
    QString m_ipAddress;
    QTimer *m_pPollTimer = nullptr;
};
