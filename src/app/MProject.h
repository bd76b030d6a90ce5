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

private:
    QString m_facilityName;
};
