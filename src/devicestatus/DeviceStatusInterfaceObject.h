#pragma once
#include <QList>
#include <QObject>
#include <QString>

class DeviceStatusInterfaceFeatureDisplayObject;
class DeviceStatusInterfaceKVL40RModuleObject;
class PProtocol;
struct QrmAmpStatus;
class TText;

// The dashboard's view of one amplifier or array: asks the device through
// its protocol, turns the replies into status rows and a network state, and
// says interfaceObjectDataReady once a refresh has its answer.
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
    int moduleCount() const { return int(m_modules.size()); }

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

    // The evaluation of replies and of the amplifier's status record.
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
    void sendRequest(TText *pRequest);
    void requestPresetData(const QString &presetId);
    void checkCompletion();
    void requestGeneralData();
    void arrayReplyReceived(TText *pRequest);
    void amplifierReplyReceived(TText *pRequest);
    bool isRebootRequest(const TText *pRequest) const;
    void insertIndicatorRow(int position, const QString &name, int indicator, int order);
    void reportReady();
    DeviceStatusInterfaceFeatureDisplayObject *makeRow(int kind, const QString &name, int order);

    QList<TText *> m_pendingRequests;
    bool m_expanded = false;
    QList<DeviceStatusInterfaceKVL40RModuleObject *> m_modules;
    QString m_ipAddress;
    QString m_name;
    PProtocol *m_pProtocol = nullptr;
    QList<DeviceStatusInterfaceFeatureDisplayObject *> m_rows;
    int m_networkState = Connecting;
    int m_deviceType = OtherDevice;
    bool m_firmwareUpdateRecommended = false;
    int m_moduleRepliesDone = 0;
    int m_generalRepliesDone = 0;
    int m_presetRepliesDone = 0;
    int m_presetRepliesExpected = 0;
    bool m_presetDescriptionDone = false;
    bool m_faultFound = false;
    bool m_presetErrorReported = false;
    bool m_moduleCountErrorReported = false;
    bool m_requesting = false;
    int m_refreshSerial = 0;
};
