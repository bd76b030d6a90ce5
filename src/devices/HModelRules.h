#pragma once
#include <QString>

// The device tree's rules that depend on a device model (its chassis title) or
// on the kind of block a title names, in one table: a new model or block kind
// is added here and nowhere else.
class HModelRules
{
public:
    // What a device model changes in the palette of the blocks it holds.
    struct Chassis
    {
        bool dropsMeters = false;              // its meters are not offered
        int nvaLinkPortStep = 3;               // parameters per NVALink port
        bool hidesUnlabelledAmpOutput = false; // an "Amp Output" labelled "----" is left out
        int veylinkParameterLimit = -1;        // parameters a "Veylink" block offers; -1: all
    };

    // What a block's title makes of its design properties and palette rows.
    struct Block
    {
        bool conferenceRouter = false; // telecon and mic input counts, router ranges
        bool roomCombiner = false;     // room and group numbers, level ranges (routers too)
        bool mixer = false;            // channel count, one palette group per input
        bool toneEq = false;           // palette rows grouped by band
        bool link = false;             // palette rows grouped by port
        bool actionIo = false;         // sized by "actionCount"
        bool controlIo = false;        // sized by "controlCount"
        bool logic = false;            // logic count from "controlCount"
        bool usbLevels = false;        // "level…" properties give the level texts
        bool usbInLabels = false;      // "outName…" properties are port labels
        bool usbOutLabels = false;     // "labelN" properties are port labels
    };

    static Chassis chassis(const QString &chassisTitle);
    static Block block(const QString &title);
};
