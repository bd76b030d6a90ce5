#pragma once
#include <QString>

class QXmlAttributes;
class XmlWriter;

// The project record kept with the panel file: facility, the three contacts,
// six comment lines. The exit PIN is process-wide and travels with it.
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
    // The project element of a panel file; false only without a writer.
    bool write(XmlWriter *writer) const;

    // The one exit PIN of the process; empty means none.
    static QString exitPin();
    static void setExitPin(const QString &pin);

    // One element of a design file's project information; always true.
    bool readAttributes(const QString &name, const QXmlAttributes &attributes);

    QString businessManagerName() const { return m_businessManagerName; }
    QString businessManagerEmail() const { return m_businessManagerEmail; }
    QString businessManagerTel() const { return m_businessManagerTel; }
    QString engineerName() const { return m_engineerName; }
    QString engineerEmail() const { return m_engineerEmail; }
    QString engineerTel() const { return m_engineerTel; }
    QString customerName() const { return m_customerName; }
    QString customerAddress() const { return m_customerAddress; }
    QString customerEmail() const { return m_customerEmail; }
    QString customerTel() const { return m_customerTel; }
    // n from 1 to 6; empty otherwise.
    QString comment(int n) const;

    void setBusinessManager(const QString &name, const QString &email, const QString &tel);
    void setEngineer(const QString &name, const QString &email, const QString &tel);
    void setCustomer(const QString &name, const QString &address, const QString &email,
                     const QString &tel);
    void setComment(int n, const QString &text);

private:
    QString m_businessManagerName;
    QString m_businessManagerEmail;
    QString m_businessManagerTel;
    QString m_engineerName;
    QString m_engineerEmail;
    QString m_engineerTel;
    QString m_customerName;
    QString m_customerAddress;
    QString m_customerEmail;
    QString m_customerTel;
    QString m_comments[6];
    QString m_facilityName;
};
