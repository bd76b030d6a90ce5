#pragma once
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

#include "CCanvasRecord.h"

// The mobile device list both canvas dialogs share: "User Defined", the
// built-in devices and the user's own, and the way their numbers are shown.
// Sizes are held in inches; centimetres exist only in what the user sees.
class DDeviceList
{
public:
    using Records = std::vector<std::unique_ptr<CCanvasRecord>>;

    static constexpr float MinDiagonal = 2.5f; // inches
    static constexpr float MaxDiagonal = 24.0f;
    static constexpr float MinRatio = 1.0f;
    static constexpr float MaxRatio = 10.0f;
    static constexpr double InchesPerCentimetre = 0.3937;

    // "User Defined" first, the built-in devices sorted by name, then the
    // custom devices in stored order.
    static Records assemble();
    // The built-in list sorted by name, case-insensitive, numbers by value.
    static Records builtInDevices();
    // The user-defined entry with the aspect the user picked last.
    static std::unique_ptr<CCanvasRecord> userDefinedDevice();
    // One record per stored custom device line of exactly four fields.
    static Records customDevices();
    // The stored custom device lines split at TAB, those of four fields.
    static QList<QStringList> customDeviceFields();

    // The system locale's fixed-point text without trailing zeros.
    static QString formatNumber(double value, int decimals);
    static QString trimTrailingZeros(const QString &text);

    static double toInches(double centimetres) { return centimetres * InchesPerCentimetre; }
    static double toCentimetres(double inches) { return inches / InchesPerCentimetre; }
};
