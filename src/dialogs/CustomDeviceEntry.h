#pragma once
#include <QChar>
#include <QString>

// One device of the user's own list, as the custom device list editor holds
// it. Stored one line a device: TAB-separated in the settings, comma-separated
// in the files that carry the list to other PCs.
class CustomDeviceEntry
{
public:
    // Fills the entry from one stored or exchanged line; false when the line
    // has not exactly four fields, an empty name or a number that does not
    // read. Ranges are the caller's business.
    bool parse(const QString &line, QChar separator);
    // The stored line, without its line end: fixed three decimals with a
    // point, whatever the system locale.
    QString storageLine() const;
    // The text of the entry's row in the editor, in the system locale.
    QString displayLine(bool metric) const;

    bool operator==(const CustomDeviceEntry &other) const;

    QString name;
    float diagonal = 0.0f;    // inches
    float aspectRatio = 0.0f; // height portion over width portion
    float heightPortion = 0.0f;
    float widthPortion = 0.0f;
};
