#pragma once
#include "PProtocol.h"
#include "SMSubscriptionManager.h"

#include <QPointer>

class TTransform;

// The processor's text protocol: turns a control's transform into one ASCII
// command by its "struct" form (0 to 10), polls or subscribes as the registry
// decides, and decodes reply lines back into the transforms that wait for them.
class PQVXProtocol : public PProtocol
{
    Q_OBJECT
public:
    PQVXProtocol();
    ~PQVXProtocol() override;

    bool sendValue(TTransform *pTransform) override;
    bool requestValue(TTransform *pTransform) override;
    bool processReply(const QByteArray &reply, const QString &key) override;
    void onReplyTimeout(const QString &expectedPrefix) override;
    QString typeName() const override { return QStringLiteral("QVX"); }
    void setInterface(IInterface *pInterface) override;
    void setModel(QObject *pModel) override;
    void reset() override;
    bool subscriptionsActive() const override { return m_bSubscriptionsActive; }
    void requestMeterStatus(TTransform *pTransform) override;

    bool dispatchReply(const QByteArray &line, int form, TTransform *pTarget);
    SMSubscriptionManager &subscriptions() { return m_SubscriptionManager; }

public slots:
    bool onOnlineStateChanged(bool online) override;

private:
    bool sendForm(TTransform *pTransform, bool request, int form);
    bool sendStruct1(TTransform *pTransform, bool request, int form);
    bool sendStruct2(TTransform *pTransform, bool request, int form);
    bool sendStruct3(TTransform *pTransform, bool request, int form);
    bool sendStruct4(TTransform *pTransform, bool request, int form);
    bool sendStruct5(TTransform *pTransform, bool request, int form);
    bool sendStruct6(TTransform *pTransform, bool request, int form);
    bool sendStruct7(TTransform *pTransform, bool request, int form);
    bool sendStruct8(TTransform *pTransform, bool request, int form);
    bool sendStruct9(TTransform *pTransform, bool request, int form);
    bool sendStruct10(TTransform *pTransform, bool request, int form);
    // Group levels and mutes share one form but for the command word.
    bool sendGroup(TTransform *pTransform, bool request, const QString &getWord,
                   const QString &setWord);
    // A block parameter read or written by its address behind the block's word.
    bool sendAttribute(TTransform *pTransform, bool request, int form, const QString &getCommand,
                       const QString &setCommand, const QStringList &pieces);
    void request(TTransform *pTransform, int form, const QString &command);
    void sendRequest(const QString &answer, const QString &command, const QString &expectedPrefix,
                     const QString &subscribeCommand);
    int send(const QString &command, int mode, const QString &expectedPrefix, int timeoutMs);
    int writeMode() const;

    bool parseAttributeReply(const QString &text, TTransform *pTarget, int form);
    bool parseParameterSetReply(const QString &text, TTransform *pTarget);
    bool parseGroupReply(const QString &text, TTransform *pTarget);
    bool parseRawReply(const QString &text, TTransform *pTarget);
    bool parseMeterReply(const QString &text, TTransform *pTarget);
    // The switch of dispatchReply, on the line's text made once per reply.
    bool dispatchText(const QByteArray &line, const QString &text, int form, TTransform *pTarget);
    bool matchIndexCount(const QString &text, TTransform *pTarget, int form);
    void readReplyIndices(const QString &part, TTransform *pTarget);
    bool matchBlockName(const QString &text, TTransform *pTarget, int form);
    void attachIfReady();

    QPointer<TTransform> m_pLastRequest;
    // The last meter line and its levels: one line answers every meter on its
    // slot, and is split once for all of them.
    QString m_meterLine;
    QStringList m_meterLevels;
    bool m_meterLineHasLevels = false;
    SMSubscriptionManager m_SubscriptionManager;
    bool m_bSubscriptionsActive = false;
};
