#pragma once
#include <QObject>
#include <QString>

#include <memory>

class IRestAPIClient;
class IWebSocketClient;
class PQRMProtocol;
class QrmModelRepository;
class QrmRestApiRepository;

// Everything one network amplifier talks through: its meter stream, the
// repositories of its meters and of its gains and mutes, and its status
// protocol. Every HTTP post goes through the one client, so the amplifier
// sees one network access manager whoever asks.
class QrmAmplifierSession : public QObject
{
    Q_OBJECT
public:
    // The status protocol posts to the design's address until the first
    // setAddress; nothing else is given an address before going online.
    explicit QrmAmplifierSession(const QString &designAddress, QObject *parent = nullptr);
    ~QrmAmplifierSession() override;

    // The address for every part; one failing the strict IPv4 check reaches
    // them all as none, so nothing is sent anywhere.
    void setAddress(const QString &address);
    QString address() const { return m_address; }
    // Online starts the poll and opens the stream when there is an address;
    // offline stops and closes them. The protocol hears of both.
    void setOnline(bool online);

    // The amplifier's pace by default; tests shorten it.
    void setPollIntervalMs(int ms);
    void setReadingsTickMs(int ms);
    void setReadingsTimeoutMs(int ms);
    void setStandbyPauseMs(int ms);

    IRestAPIClient *restClient() const { return m_pRestClient.get(); }
    IWebSocketClient *webSocketClient() const { return m_pWebSocketClient.get(); }
    QrmModelRepository *modelRepository() const { return m_pModelRepository.get(); }
    QrmRestApiRepository *restApiRepository() const { return m_pRestApiRepository.get(); }
    PQRMProtocol *protocol() const { return m_pProtocol.get(); }

private:
    QString m_address;
    // Declared so that everything using the clients goes before them.
    std::unique_ptr<IRestAPIClient> m_pRestClient;
    std::unique_ptr<IWebSocketClient> m_pWebSocketClient;
    std::unique_ptr<QrmModelRepository> m_pModelRepository;
    std::unique_ptr<QrmRestApiRepository> m_pRestApiRepository;
    std::unique_ptr<PQRMProtocol> m_pProtocol;
};
