#pragma once
#include <QByteArray>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QList>

// The amplifier's side of the status requests ("clientId" "MKB-" + key): it
// answers READs from a status a test sets, matching values by id, and applies
// the standby WRITEs, noting when each arrived. AmplifierPeer hands it every
// such request and sends what it answers through its own HTTP failure modes.
class AmplifierStatusAnswers
{
public:
    static constexpr int Count = 4;

    struct Status
    {
        // Per backup strategy: "Enable", "PilotTone/Enable", "CustomThresholdSignalDetect/Enable".
        bool enable[Count] = {false, true, true, false};
        bool pilotTone[Count] = {false, false, true, true};
        bool customThreshold[Count] = {false, true, false, true};
        // Source priority codes, [routing channel][priority].
        int priorities[Count][Count] = {{0, 2, 4, 6}, {6, 1, 0, 2}, {8, 10, 12, 14}, {-1, 0, 2, 4}};
        // Matrix mutes, [channel][input].
        bool matrixMute[Count][Count] = {{false, true, true, true},
                                         {true, false, true, true},
                                         {false, false, true, true},
                                         {true, true, true, true}};
        bool pilotToneGenerator[Count] = {true, false, false, true};
        bool pilotToneEnable[Count] = {false, true, false, true};
        bool loadMonitor[Count] = {true, true, false, false};
        bool nominalImpedance[Count] = {false, false, true, true};
        bool standby = false;
    };

    // One way of answering wrongly, each a fault of a reply's document.
    enum Fault {
        Healthy,
        NoPrefix,         // the "clientId" without "MKB-"
        UnknownKey,       // "MKB-" and a key no request uses
        OtherStepKey,     // "MKB-" and the standby write's key, whatever was asked
        EmptyValues,      // "values" an empty list
        NoPayload,        // no "payload"
        PayloadNotObject, // "payload" a text
        NoAction,         // "payload" without "action"
        ActionNotObject,  // "action" a number
        NoValues,         // "action" without "values"
        ValuesNotArray,   // "values" an object
        WrongValueTypes,  // every value's data of the wrong JSON type
    };

    struct StandbyWrite
    {
        bool on = false;
        qint64 atMs = 0; // since this object was made
    };

    AmplifierStatusAnswers() { m_clock.start(); }

    static bool isStatusRequest(const QJsonObject &document);
    QByteArray answer(const QJsonObject &document);

    Status status;
    Fault fault = Healthy;

    QList<QJsonObject> requests() const { return m_requests; }
    QList<StandbyWrite> standbyWrites() const { return m_standbyWrites; }
    void clear();

private:
    QJsonObject valueFor(const QString &id, bool *pKnown) const;

    QElapsedTimer m_clock;
    QList<QJsonObject> m_requests;
    QList<StandbyWrite> m_standbyWrites;
};
