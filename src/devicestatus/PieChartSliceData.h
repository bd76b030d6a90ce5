#pragma once
#include <QObject>
#include <QString>

// One slice of a family's doughnut chart: a network state, how many devices
// of the family are in it and the state's colour.
class PieChartSliceData : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString label READ label CONSTANT)
    Q_PROPERTY(double value READ value CONSTANT)
    Q_PROPERTY(QString color READ color CONSTANT)
public:
    PieChartSliceData(const QString &label, double value, const QString &color);
    ~PieChartSliceData() override;

    QString label() const { return m_label; }
    double value() const { return m_value; }
    QString color() const { return m_color; }

    // Only while the counts are being made, before QML sees the slice.
    void setValue(double value) { m_value = value; }

private:
    QString m_label;
    double m_value = 0;
    QString m_color;
};
