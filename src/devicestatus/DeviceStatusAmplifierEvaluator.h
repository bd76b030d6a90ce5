#pragma once
#include "DeviceStatusEvaluator.h"

struct QrmAmpStatus;
struct QrmOutputStatus;

// A network amplifier: one read fills the amplifier protocol's status record,
// which becomes the general rows, a summary and one section per output
// channel. Standby outranks any other finding; the reboot is a standby cycle.
class DeviceStatusAmplifierEvaluator : public DeviceStatusEvaluator
{
public:
    enum RequestKind { AmplifierRead = 1, AmplifierStandbyCycle = 2 };

    explicit DeviceStatusAmplifierEvaluator(DeviceStatusInterfaceObject &device);
    ~DeviceStatusAmplifierEvaluator() override;

    int refreshKind() const override { return AmplifierRead; }
    int rebootKind() const override { return AmplifierStandbyCycle; }
    bool standbyOutranks() const override { return true; }
    void replyReceived(TText *pRequest) override;
    void moduleDataReady() override;

    void evaluateAmplifierStatus(const QrmAmpStatus &status);

private:
    struct Findings;

    void addChannelRows(const QrmAmpStatus &status, int channel, Findings &found);
    void addProtectionRows(const QrmAmpStatus &status, const QrmOutputStatus &channel, bool alarm,
                           Findings &found);
    void addSourceRows(const QrmAmpStatus &status, const QrmOutputStatus &channel, Findings &found);
    void addOutputRows(const QrmOutputStatus &channel, Findings &found);
    void clipSeen(Findings &found);
    void addFault(const QString &name, const QString &message);
};
