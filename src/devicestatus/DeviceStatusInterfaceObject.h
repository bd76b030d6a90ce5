#pragma once
#include <QList>
#include <QObject>
#include <QString>

#include <memory>

class DeviceStatusArrayEvaluator;
class DeviceStatusAmplifierEvaluator;
class DeviceStatusEvaluator;
class DeviceStatusInterfaceFeatureDisplayObject;
class PProtocol;
struct QrmAmpStatus;
class TText;

// The dashboard's view of one amplifier or array: asks the device through
// its protocol, turns the replies into status rows and a network state, and
// says interfaceObjectDataReady once a refresh has its answer. What differs
// between the families is their evaluator's; this object keeps the rows, the
// state and the requests of a refresh.
class DeviceStatusInterfaceObject : public QObject
{
    Q_OBJECT
public:
    // Lower is more severe, except Connecting which any finding replaces.
    enum NetworkState {
        Connecting = 0,
        RestartRequired = 1,
        DeviceUnreachable = 2,
        FaultDetected = 3,
        WarningDetected = 4,
        Standby = 5,
        UnknownStatus = 6,
        Connected = 7,
    };
    enum StatusDeviceType { OtherDevice = 0, LoudspeakerArray = 1, NetworkAmplifier = 2 };

    explicit DeviceStatusInterfaceObject(QObject *parent = nullptr);
    ~DeviceStatusInterfaceObject() override;

    void setDeviceType(const QString &type);
    int deviceType() const { return m_deviceType; }
    void setProtocol(PProtocol *pProtocol) { m_pProtocol = pProtocol; }
    PProtocol *protocol() const { return m_pProtocol; }
    void setName(const QString &name) { m_name = name; }
    QString name() const { return m_name; }
    void setIpAddress(const QString &address) { m_ipAddress = address; }
    QString ipAddress() const { return m_ipAddress; }
    bool isExpanded() const { return m_expanded; }
    void setExpanded(bool expanded) { m_expanded = expanded; }
    int moduleCount() const;

    void requestData();
    void resetData();
    void reboot();

    int networkState() const { return m_networkState; }
    QString networkStateText() const;
    QString networkStateColor() const;
    QString statusMessage() const;
    QString statusImage() const;
    void raiseNetworkState(int state);
    static int stateForErrorKey(const QString &errorKey);

    // An array's rows sorted by order; other devices' rows as made.
    QList<DeviceStatusInterfaceFeatureDisplayObject *> featureRows() const;

    // Row makers of the evaluation.
    void addIndicatorRow(const QString &name, int indicator, int order);
    void addTextRow(const QString &name, const QString &value, int order);
    void addNoteRow(const QString &name, const QString &value, const QString &note, int order);
    void addStandbyRow(const QString &name, const QString &valueText, int order);
    bool addStatusCodeRow(int module, bool fault, const QString &code);
    void addErrorRow(const QString &name, const QString &errorCode, const QString &message,
                     int indicator, int order);
    void insertAmplifierClipRow(int position);
    void insertAmplifierLimitRow(int position);

    // The evaluation of replies and of the amplifier's status record, each for
    // a device of its family; on another family they do nothing.
    void evaluateModuleData();
    void evaluateArrayReply(TText *pRequest);
    void evaluateAudioLevel(const QString &value);
    void checkPresetData(const QString &moduleNumber, const QString &value);
    void evaluateAmplifierStatus(const QrmAmpStatus &status);

signals:
    void interfaceObjectDataReady();
    void deviceRebooted(bool isSuccess);

public slots:
    void onModuleObjectDataReady();
    void responseReceivedForTransform();

private:
    friend class DeviceStatusEvaluator;

    DeviceStatusArrayEvaluator *arrayEvaluator() const;
    DeviceStatusAmplifierEvaluator *amplifierEvaluator() const;
    void adoptRequest(TText *pRequest);
    void sendRequest(TText *pRequest);
    bool isRebootRequest(const TText *pRequest) const;
    void insertIndicatorRow(int position, const QString &name, int indicator, int order);
    void reportReady();
    DeviceStatusInterfaceFeatureDisplayObject *makeRow(int kind, const QString &name, int order);

    bool m_expanded = false;
    QString m_ipAddress;
    QString m_name;
    PProtocol *m_pProtocol = nullptr;
    QList<DeviceStatusInterfaceFeatureDisplayObject *> m_rows;
    int m_networkState = Connecting;
    int m_deviceType = OtherDevice;
    std::unique_ptr<DeviceStatusEvaluator> m_pEvaluator;
    bool m_requesting = false;
    int m_refreshSerial = 0;
};
