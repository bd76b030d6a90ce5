/*
 * Holds the data of one status row, filled in by the device object and read by the feature list
 * model. The setters emit no signal, so a change made after a view has read the row stays unseen
 * until the model resets.
 */
#pragma once
#include <QObject>
#include <QString>

// One status row of a dashboard device: a name, a value, a lamp colour,
// an error code and message, a kind and the order an array sorts by.
class DeviceStatusInterfaceFeatureDisplayObject : public QObject
{
    Q_OBJECT
public:
    // The values index the string table in kindText, so a new kind needs an entry at the same
    // position there.
    enum FeatureRowKind { Indicator = 0, Text = 1, Error = 2, WarningText = 3, Header = 4 };
    // These index the table in indicatorText in the same way.
    enum IndicatorColor { Red = 0, Orange = 1, Yellow = 2, Gray = 3, Green = 4 };

    explicit DeviceStatusInterfaceFeatureDisplayObject(QObject *parent = nullptr);
    ~DeviceStatusInterfaceFeatureDisplayObject() override;

    int kind() const { return m_kind; }
    void setKind(int kind) { m_kind = kind; }
    QString name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    QString value() const { return m_value; }
    void setValue(const QString &value) { m_value = value; }
    int indicator() const { return m_indicator; }
    void setIndicator(int indicator) { m_indicator = indicator; }
    QString errorCode() const { return m_errorCode; }
    void setErrorCode(const QString &code) { m_errorCode = code; }
    int order() const { return m_order; }
    void setOrder(int order) { m_order = order; }
    QString errorDisplayValue() const { return m_errorDisplayValue; }
    void setErrorDisplayValue(const QString &text) { m_errorDisplayValue = text; }

    static bool lessThanByOrder(const DeviceStatusInterfaceFeatureDisplayObject *pLeft,
                                const DeviceStatusInterfaceFeatureDisplayObject *pRight);

private:
    int m_kind = Indicator;
    QString m_name;
    QString m_value;
    // A row that never sets a lamp, such as a text row, therefore reports "gray".
    int m_indicator = Gray;
    QString m_errorCode;
    int m_order = 0;
    QString m_errorDisplayValue;
};
