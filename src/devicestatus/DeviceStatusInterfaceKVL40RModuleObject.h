#pragma once
#include <QList>
#include <QObject>
#include <QString>

class PProtocol;
class TText;

// One module of an array during one refresh: sends the module's batch of
// status requests and says when every one has been answered.
class DeviceStatusInterfaceKVL40RModuleObject : public QObject
{
    Q_OBJECT
public:
    explicit DeviceStatusInterfaceKVL40RModuleObject(QObject *parent = nullptr);
    ~DeviceStatusInterfaceKVL40RModuleObject() override;

    void setModuleNumber(int number) { m_moduleNumber = number; }
    int moduleNumber() const { return m_moduleNumber; }
    void setProtocol(PProtocol *pProtocol) { m_pProtocol = pProtocol; }
    void setIpAddress(const QString &address) { m_ipAddress = address; }
    void setName(const QString &name) { m_name = name; }
    const QList<TText *> &requests() const { return m_requests; }

    void requestData();
    void buildRequests();
    void clearRequests();

signals:
    void moduleObjectDataReady();

public slots:
    void responseReceivedForTransform();

private:
    int m_moduleNumber = 0;
    PProtocol *m_pProtocol = nullptr;
    int m_repliesReceived = 0;
    QList<TText *> m_requests;
    QString m_ipAddress;
    QString m_name;
};
