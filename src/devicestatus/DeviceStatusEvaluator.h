#pragma once
#include <QString>

class DeviceStatusInterfaceFeatureDisplayObject;
class DeviceStatusInterfaceObject;
class TText;

// What the dashboard's device object needs of one device family: which
// requests start a refresh and a reboot, how the replies become rows and a
// network state, and when the refresh is told. This base is the family that
// is never asked (it sends nothing); a new family derives from it.
class DeviceStatusEvaluator
{
public:
    explicit DeviceStatusEvaluator(DeviceStatusInterfaceObject &device);
    virtual ~DeviceStatusEvaluator();
    DeviceStatusEvaluator(const DeviceStatusEvaluator &) = delete;
    DeviceStatusEvaluator &operator=(const DeviceStatusEvaluator &) = delete;

    // Request kinds of a refresh's first request and of a reboot; 0 sends none.
    virtual int refreshKind() const { return 0; }
    virtual int rebootKind() const { return 0; }
    // True where standby outranks every other finding.
    virtual bool standbyOutranks() const { return false; }
    // True where the rows are shown sorted by order, not as made.
    virtual bool sortsRowsByOrder() const { return false; }
    virtual int moduleCount() const { return 0; }

    // Back to before a refresh; the device object drops the requests and rows.
    virtual void reset() {}
    // A request of this device answered (or failed).
    virtual void replyReceived(TText *pRequest);
    // A module object has every reply.
    virtual void moduleDataReady() {}
    // True for a request kept for the whole refresh, released only by a reset.
    virtual bool keepsRequest(const TText *pRequest) const;

    static QString temperatureText(int celsius);

protected:
    using Device = DeviceStatusInterfaceObject;
    using Row = DeviceStatusInterfaceFeatureDisplayObject;

    DeviceStatusInterfaceObject &device() const { return m_device; }
    // The device object's own steps, for the families.
    void adoptRequest(TText *pRequest);
    void sendRequest(TText *pRequest);
    void setNetworkState(int state);
    void reportReady();
    void reportRebooted(bool isSuccess);
    int rowCount() const;
    void appendHeaderRow(const QString &name, int order);
    void insertIndicatorRow(int position, const QString &name, int indicator, int order);
    void logRefreshDone() const;

private:
    DeviceStatusInterfaceObject &m_device;
};
