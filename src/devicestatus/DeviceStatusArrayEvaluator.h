#pragma once
#include "DeviceStatusEvaluator.h"

#include <QList>
#include <QString>

class DeviceStatusInterfaceKVL40RModuleObject;

// A loudspeaker array: the ARRAY reply makes one module object per module,
// the modules' replies then the general list, the current preset's
// description and each module's preset data make the rows. The refresh is
// told once every one of them has its answer.
class DeviceStatusArrayEvaluator : public DeviceStatusEvaluator
{
public:
    enum RequestKind {
        ArrayRequest = 1,
        GcpRequest = 8,
        GdescRequest = 33,
        RebootRequest = 34,
        GdataRequest = 65,
    };

    explicit DeviceStatusArrayEvaluator(DeviceStatusInterfaceObject &device);
    ~DeviceStatusArrayEvaluator() override;

    int refreshKind() const override { return ArrayRequest; }
    int rebootKind() const override { return RebootRequest; }
    bool sortsRowsByOrder() const override { return true; }
    int moduleCount() const override { return int(m_modules.size()); }
    void reset() override;
    void replyReceived(TText *pRequest) override;
    void moduleDataReady() override;
    bool keepsRequest(const TText *pRequest) const override;

    bool addStatusCodeRow(int module, bool fault, const QString &code);
    void evaluateModuleData();
    void evaluateArrayReply(TText *pRequest);
    void evaluateAudioLevel(const QString &value);
    void checkPresetData(const QString &moduleNumber, const QString &value);

private:
    struct ModuleFindings;

    // The ARRAY reply: one module object per module, each then asked.
    void makeModules(const TText *pRequest);
    void evaluateModuleReply(int module, const TText *pRequest, ModuleFindings &found);
    void addTemperatureRows(ModuleFindings &found);
    void requestGeneralData();
    void requestPresetData(const QString &presetId);
    void checkCompletion();

    QList<TText *> m_pendingRequests;
    QList<DeviceStatusInterfaceKVL40RModuleObject *> m_modules;
    bool m_firmwareUpdateRecommended = false;
    int m_moduleRepliesDone = 0;
    int m_generalRepliesDone = 0;
    int m_presetRepliesDone = 0;
    int m_presetRepliesExpected = 0;
    bool m_presetDescriptionDone = false;
    bool m_faultFound = false;
    bool m_presetErrorReported = false;
    bool m_moduleCountErrorReported = false;
};
