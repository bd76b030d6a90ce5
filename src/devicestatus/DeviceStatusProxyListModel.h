/*
 * Declares the proxy between the source device model and the QML dashboard. The C++ side calls
 * refresh with the current devices; QML reads counts and slices and calls the invokable filters to
 * pick a family. The counts cover the whole list given to refresh, whichever family is being
 * shown.
 */
#pragma once
#include "PieChartSliceData.h"

#include <QList>
#include <QQmlListProperty>
#include <QSharedPointer>
#include <QSortFilterProxyModel>

class DeviceStatusInterfaceObject;

// The dashboard's device list as QML shows it: one family at a time, most
// severe state first, with each family's count and doughnut slices.
class DeviceStatusProxyListModel : public QSortFilterProxyModel
{
    Q_OBJECT
    Q_PROPERTY(bool isQRMFound READ isQRMFound NOTIFY isQRMFoundChanged)
    Q_PROPERTY(bool isKVL40RFound READ isKVL40RFound NOTIFY isKVL40RFoundChanged)
    Q_PROPERTY(QQmlListProperty<PieChartSliceData> qrmSlices READ qrmSlices NOTIFY sliceDataChanged)
    Q_PROPERTY(
        QQmlListProperty<PieChartSliceData> kvl40rSlices READ kvl40rSlices NOTIFY sliceDataChanged)
public:
    explicit DeviceStatusProxyListModel(QObject *parent = nullptr);
    ~DeviceStatusProxyListModel() override;

    // Collapses every device, recounts and hands the list to the source.
    void refresh(const QList<DeviceStatusInterfaceObject *> &devices);

    bool isQRMFound() const { return m_isQRMFound; }
    bool isKVL40RFound() const { return m_isKVL40RFound; }
    QQmlListProperty<PieChartSliceData> qrmSlices();
    QQmlListProperty<PieChartSliceData> kvl40rSlices();
    // The same slices for C++ callers; the reference shows the new content after the next recount.
    const QList<QSharedPointer<PieChartSliceData>> &arraySlices() const { return m_arraySlices; }
    const QList<QSharedPointer<PieChartSliceData>> &amplifierSlices() const
    {
        return m_amplifierSlices;
    }

    Q_INVOKABLE void filterByKVL40R(bool isSelected);
    Q_INVOKABLE void filterByQRM(bool isSelected);
    // Takes an index of this proxy, not of the source model; others are ignored.
    Q_INVOKABLE void updateCollapsePropertyForIndex(const QModelIndex &index);
    Q_INVOKABLE QString getKVL40RCount() const;
    Q_INVOKABLE QString getQRMCount() const;

signals:
    void isKVL40RFoundChanged();
    void isQRMFoundChanged();
    void sliceDataChanged();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    // Rebuilds flags, counts and slices together, so they describe the same device list.
    void recount(const QList<DeviceStatusInterfaceObject *> &devices);

    // With both flags false at the start, no row passes until a filter is chosen.
    bool m_showArrays = false;
    bool m_showAmplifiers = false;
    bool m_isQRMFound = false;
    bool m_isKVL40RFound = false;
    quint32 m_arrayCount = 0;
    quint32 m_amplifierCount = 0;
    // The QML list properties point straight at these two members, so they must live as long as
    // the model.
    QList<QSharedPointer<PieChartSliceData>> m_arraySlices;
    QList<QSharedPointer<PieChartSliceData>> m_amplifierSlices;
};
