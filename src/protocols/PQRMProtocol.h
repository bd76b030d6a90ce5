#pragma once
#include "PProtocol.h"
#include "QrmAmpStatus.h"
#include "QrmInputStatus.h"
#include "QrmSourceEntry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QSharedPointer>
#include <QString>

class IRestAPIClient;
class IWebSocketClient;
class QTimer;
class TText;

// The protocol of a network amplifier's status: the dashboard's text requests
// of kind 1 (read the whole status through four READs, then the pushed
// readings) and kind 2 (standby on, a pause, standby off), each ending in one
// outcome on its request object. Posts go through the HTTP JSON client it is
// given, or its own; the readings come from the amplifier's WebSocket stream.
class PQRMProtocol : public PProtocol
{
    Q_OBJECT
public:
    static constexpr int ReadingsTickMs = 100;
    static constexpr int ReadingsTimeoutMs = 5000;
    static constexpr int StandbyPauseMs = 5000;

    explicit PQRMProtocol(IRestAPIClient *pRestClient = nullptr);
    ~PQRMProtocol() override;

    void setIpAddress(const QString &address) { m_ipAddress = address; }
    QString ipAddress() const { return m_ipAddress; }
    void setWebSocketClient(IWebSocketClient *pClient);
    // The amplifier's pace by default; tests shorten them. A change reaches
    // the waits and pauses started after it.
    void setReadingsTickMs(int ms) { m_nReadingsTickMs = ms; }
    void setReadingsTimeoutMs(int ms) { m_nReadingsTimeoutMs = ms; }
    void setStandbyPauseMs(int ms) { m_nStandbyPauseMs = ms; }

    bool sendValue(TTransform *pTransform) override;
    QString typeName() const override;
    // No transport and no model: the stream and the client are its own.
    void setInterface(IInterface *pInterface) override;
    void setModel(QObject *pModel) override;
    bool onOnlineStateChanged(bool online) override;

    // The record of the last status read; the dashboard copies it whole.
    const QrmAmpStatus &status() const { return m_status; }

    static QJsonObject buildRequest(const QJsonArray &values, bool write, const QString &key);
    // The reply's "payload"."action"."values"; empty (with a warning) on any fault.
    static QJsonArray replyValues(const QJsonObject &document);
    static bool findBoolValue(const QJsonArray &values, const QString &id);
    static int findIntValue(const QJsonArray &values, const QString &id);
    bool parseReply(const QJsonObject &document, const QString &key);

    void onWebSocketMessage(const QString &text);
    static QString stripEventPrefix(const QString &text);
    void parseMeters(const QJsonObject &meters);
    void parseSlows(const QJsonObject &slows);

    // An input record with the backup strategy that the three enable flags
    // ("Enable", "PilotTone/Enable", "CustomThresholdSignalDetect/Enable") select.
    static QrmInputStatus backupStrategyFromFlags(bool enable, bool pilotTone,
                                                  bool customThreshold);
    // The priority entry for a source-selection code; -1 is "None".
    static QrmSourceEntry sourceName(int code);
    // A meter reading as a bar fraction 0..1, a reading of 40 being full scale.
    static double levelToFraction(double level);

    // The amplifier paths, in the orders the requests send them.
    static QStringList backupStrategyIds();
    static QString sourcePriorityId(int channel, int priority);
    static QStringList matrixSelectionIds();
    static QStringList pilotToneFaultIds();
    static QString standbyId();

signals:
    void websocketDisconnect();

public slots:
    void onWebsocketDisconnect();

private:
    struct Chain;
    using ChainPtr = QSharedPointer<Chain>;

    void startReadChain(const ChainPtr &chain);
    void requestBackupStrategy(const ChainPtr &chain);
    void requestInputPriorities(const ChainPtr &chain);
    void requestMatrixSelection(const ChainPtr &chain);
    void requestPilotToneFaults(const ChainPtr &chain);
    void writeStandby(const ChainPtr &chain, bool on);
    void postRequest(const QJsonObject &document, const ChainPtr &chain);
    void handleApiReply(const QJsonDocument &reply, const ChainPtr &chain);
    void waitForReadings(const ChainPtr &chain);
    void deliverOutcome(const ChainPtr &chain, bool success, const QString &text);

    QString m_ipAddress;
    QPointer<IWebSocketClient> m_pWebSocketClient;
    QrmAmpStatus m_status;
    IRestAPIClient *m_pRestClient = nullptr;
    bool m_ownsRestClient = false;
    bool m_waitingForReadings = true;
    bool m_metersReceived = false;
    bool m_slowsReceived = false;
    QJsonObject m_lastMeters;
    QJsonObject m_lastSlows;
    bool m_online = false;
    // One status read at a time: they share the one record.
    bool m_readChainRunning = false;
    QList<ChainPtr> m_queuedReads;
    int m_nReadingsTickMs = ReadingsTickMs;
    int m_nReadingsTimeoutMs = ReadingsTimeoutMs;
    int m_nStandbyPauseMs = StandbyPauseMs;
};
