/*
 * Builds the clients, repositories and protocol of one amplifier, wires them together and passes
 * address, online state and timings on to them. The REST repository and the protocol borrow the
 * same HTTP client, which this session owns. Call setAddress before setOnline(true), because going
 * online with no stored address starts neither the poll nor the stream.
 */
#include "QrmAmplifierSession.h"
#include "IRestAPIClient.h"
#include "IWebSocketClient.h"
#include "PQRMProtocol.h"
#include "QrmModelRepository.h"
#include "QrmRestApiRepository.h"
#include "UIpv4Address.h"

QrmAmplifierSession::QrmAmplifierSession(const QString &designAddress, QObject *parent)
    : QObject(parent)
    , m_pRestClient(std::make_unique<IRestAPIClient>())
    , m_pWebSocketClient(std::make_unique<IWebSocketClient>())
    , m_pModelRepository(std::make_unique<QrmModelRepository>())
    , m_pRestApiRepository(std::make_unique<QrmRestApiRepository>(m_pRestClient.get()))
    , m_pProtocol(std::make_unique<PQRMProtocol>(m_pRestClient.get()))
{
    // The stream is not opened here: reading a design connects to nothing.
    m_pModelRepository->attachWebSocketClient(m_pWebSocketClient.get());
    m_pProtocol->setIpAddress(designAddress);
    m_pProtocol->setWebSocketClient(m_pWebSocketClient.get());
}

// Defaulted here, where the parts' types are complete; the header only forward-declares them, and
// unique_ptr needs the full type to delete.
QrmAmplifierSession::~QrmAmplifierSession() = default;

void QrmAmplifierSession::setAddress(const QString &address)
{
    m_address = UIpv4Address::isValid(address) ? address : QString();
    m_pRestApiRepository->setIpAddress(m_address);
    m_pWebSocketClient->setAddress(m_address);
    m_pProtocol->setIpAddress(m_address);
}

void QrmAmplifierSession::setOnline(bool online)
{
    if (!online) {
        m_pRestApiRepository->stopPolling();
        m_pModelRepository->closeWebSocket();
    } else if (!m_address.isEmpty()) {
        // Tests the address stored by setAddress, not the design address given to the constructor,
        // which reaches the protocol alone.
        m_pRestApiRepository->startPolling();
        m_pModelRepository->ensureWebSocketOpen();
    }
    m_pProtocol->onOnlineStateChanged(online);
}

void QrmAmplifierSession::setPollIntervalMs(int ms)
{
    m_pRestApiRepository->setPollIntervalMs(ms);
}

void QrmAmplifierSession::setReadingsTickMs(int ms)
{
    m_pProtocol->setReadingsTickMs(ms);
}

void QrmAmplifierSession::setReadingsTimeoutMs(int ms)
{
    m_pProtocol->setReadingsTimeoutMs(ms);
}

void QrmAmplifierSession::setStandbyPauseMs(int ms)
{
    m_pProtocol->setStandbyPauseMs(ms);
}
