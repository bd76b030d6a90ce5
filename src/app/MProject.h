#pragma once
#include <QString>

// The project record kept with the panel file. Only the facility name that
// the QML header shows is held so far.
class MProject
{
public:
    MProject();
    virtual ~MProject();

    QString facilityName() const { return m_facilityName; }
    void setFacilityName(const QString &name) { m_facilityName = name; }
    // Back to a new project; the exit PIN is not part of the record.
    void clear();
    // One text of a panel file's project element (group, element, text).
    void readText(const QString &group, const QString &name, const QString &text);
    // The text of the Project Information box.
    QString infoString() const;

    // The one exit PIN of the process; empty means none.
    static QString exitPin();
    static void setExitPin(const QString &pin);

private:
    QString m_facilityName;
};
