/*
 * Tests the device list model, the proxy that filters, sorts and counts on top of it, the
 * per-device feature row model and the pie slices the proxy builds. The tests that show devices
 * make them in chosen states with the Devices helper and hand its list to the source model, either
 * directly through setDevices() or through the proxy's refresh(). Results are then read by role
 * number, much as a view would read them. No fixture is shared between tests, so each one can run
 * alone.
 */
#include "DeviceStatusDeviceFeatureListModel.h"
#include "DeviceStatusDeviceListModel.h"
#include "DeviceStatusInterfaceFeatureDisplayObject.h"
#include "DeviceStatusInterfaceObject.h"
#include "DeviceStatusProxyListModel.h"
#include "PProtocol.h"
#include "PieChartSliceData.h"
#include "TText.h"

#include <QQmlListReference>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <vector>

using Device = DeviceStatusInterfaceObject;
using Row = DeviceStatusInterfaceFeatureDisplayObject;

namespace {

// An array that announces its module count and then says nothing more.
class ModuleCountProtocol : public PProtocol
{
public:
    explicit ModuleCountProtocol(const QString &reply)
        : m_reply(reply)
    {
    }
    // The reply is written into the transform before the call returns, so a test can read the
    // result straight after requestData() without running an event loop.
    bool sendValue(TTransform *pTransform) override
    {
        // The cast gives null for a transform that is not a TText. Such a transform, or a TText of
        // another request kind, is accepted but left without a reply.
        auto *pText = qobject_cast<TText *>(pTransform);
        if (pText && pText->requestKind() == 1)
            pText->setReplyText(m_reply);
        return true;
    }
    // Claims success without touching the transforms, so nothing beyond the module count is ever
    // filled in.
    bool requestList(const QList<TTransform *> &) override { return true; }

private:
    QString m_reply;
};

// Devices in chosen states, as the dashboard would hold them.
struct Devices
{
    // Creates a device, gives it its state and records it in both containers. The returned pointer
    // stays owned by this struct, so callers must not delete it.
    Device *add(const QString &type, const QString &name, int state)
    {
        owned.push_back(std::make_unique<Device>());
        Device *pDevice = owned.back().get();
        pDevice->setDeviceType(type);
        pDevice->setName(name);
        pDevice->setIpAddress(QStringLiteral("127.0.61.%1").arg(owned.size()));
        // A new device already counts as Connecting, as the "by label" slices rely on, so that
        // state is left alone and not raised.
        if (state != Device::Connecting)
            pDevice->raiseNetworkState(state);
        list.append(pDevice);
        return pDevice;
    }
    Device *array(const QString &name, int state = Device::Connected)
    {
        return add(QStringLiteral("KVL40R"), name, state);
    }
    Device *amplifier(const QString &name, int state = Device::Connected)
    {
        return add(QStringLiteral("QRM"), name, state);
    }

    // Holding each device through a unique_ptr keeps its address fixed when the vector grows, so
    // the raw pointers in list stay valid. Resetting an entry here does not remove its pointer
    // from list.
    std::vector<std::unique_ptr<Device>> owned;
    QList<Device *> list;
};

// Lists the titles in the model's own row order, so one comparison checks both which rows pass the
// filter and how they are sorted.
QStringList proxyTitles(const QAbstractItemModel &model)
{
    QStringList titles;
    for (int row = 0; row < model.rowCount(); ++row)
        titles
            << model.index(row, 0).data(DeviceStatusDeviceListModel::DisplayTitleRole).toString();
    return titles;
}

// Turns each slice into one string such as "Connected=2 #009944", so that label, count, colour and
// order are compared together and a failure prints readable text.
QStringList slicesText(const QList<QSharedPointer<PieChartSliceData>> &slices)
{
    QStringList texts;
    for (const auto &pSlice : slices)
        texts << QStringLiteral("%1=%2 %3")
                     .arg(pSlice->label())
                     .arg(pSlice->value())
                     .arg(pSlice->color());
    return texts;
}

// Counts the row models hanging directly under a device. This works because the list model makes
// the device the parent of the row model it creates; a count above one would mean that refreshes
// pile up models.
int childModelsOf(const Device *pDevice)
{
    return int(pDevice
                   ->findChildren<DeviceStatusDeviceFeatureListModel *>(QString(),
                                                                        Qt::FindDirectChildrenOnly)
                   .size());
}

} // namespace

// Qt Test calls the private slots in the order they are declared. A slot whose name ends in _data
// fills the table for the test of the same name, which then runs once for each row.
class tst_DeviceStatusListModels : public QObject
{
    Q_OBJECT

private slots:
    void roleNames_data();
    void roleNames();
    void proxyMetaObject();
    void deviceRoles();
    void moduleCountText_data();
    void moduleCountText();
    void slicesAndCounts_data();
    void slicesAndCounts();
    void sliceListsForQml();
    void filtersAndStableSort();
    void featureRows();
    void collapseToggleAndRefresh();
    void childModelsReusedAndReleased();
};

void tst_DeviceStatusListModels::roleNames_data()
{
    QTest::addColumn<bool>("deviceList");
    QTest::addColumn<int>("role");
    QTest::addColumn<QByteArray>("name");
    // The position in the array fixes the role number: index 0 is 257, the first number after
    // Qt::UserRole, and index 11 is 268. Inserting a name in the middle would shift the expected
    // number of those after it.
    const char *const deviceRoles[] = {
        "displayTitle", "networkState",       "enumNetworkState",
        "isExpanded",   "childModel",         "enumDeviceType",
        "ipAddress",    "statusMessage",      "deviceStatusImageForSplitView",
        "object",       "networkStatusColor", "secondaryText"};
    for (int i = 0; i < int(std::size(deviceRoles)); ++i)
        QTest::addRow("device %d", 257 + i) << true << 257 + i << QByteArray(deviceRoles[i]);
    // The row model numbers its roles from 257 as well, so the same number means different things
    // in the two models: 258 is networkState for a device but displayName for a row.
    const char *const rowRoles[] = {"displayType",    "displayName", "displayValue",
                                    "indicatorColor", "errorCode",   "errorDisplayValue"};
    for (int i = 0; i < int(std::size(rowRoles)); ++i)
        QTest::addRow("row %d", 257 + i) << false << 257 + i << QByteArray(rowRoles[i]);
}

void tst_DeviceStatusListModels::roleNames()
{
    QFETCH(bool, deviceList);
    QFETCH(int, role);
    QFETCH(QByteArray, name);
    DeviceStatusDeviceListModel devices;
    DeviceStatusDeviceFeatureListModel rows;
    const auto names = deviceList ? devices.roleNames() : rows.roleNames();
    QCOMPARE(names.value(role), name);
    // The table only proves that the listed roles exist. The size check also fails when a role is
    // added without being listed.
    QCOMPARE(names.size(), deviceList ? 12 : 6);
}

// QML reaches the proxy by these names; the order is the one the view was
// written against.
void tst_DeviceStatusListModels::proxyMetaObject()
{
    const QMetaObject &meta = DeviceStatusProxyListModel::staticMetaObject;
    QStringList methods;
    // Starting at methodOffset() leaves out what is inherited from the base classes, so the list
    // holds only what the proxy itself declares.
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i)
        methods << QString::fromLatin1(meta.method(i).methodSignature());
    // The meta-object lists signals before the other methods, which is why the three change
    // signals lead. Reordering declarations within a group changes this list too.
    QCOMPARE(methods,
             (QStringList{"isKVL40RFoundChanged()", "isQRMFoundChanged()", "sliceDataChanged()",
                          "filterByKVL40R(bool)", "filterByQRM(bool)",
                          "updateCollapsePropertyForIndex(QModelIndex)", "getKVL40RCount()",
                          "getQRMCount()"}));
    QStringList properties;
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i)
        properties << QString::fromLatin1(meta.property(i).name());
    QCOMPARE(properties, (QStringList{"isQRMFound", "isKVL40RFound", "qrmSlices", "kvl40rSlices"}));
    // QML may read these four properties but not assign them; their values come from the proxy's
    // own counting.
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i)
        QVERIFY(!meta.property(i).isWritable());

    const QMetaObject &slice = PieChartSliceData::staticMetaObject;
    QStringList sliceProperties;
    for (int i = slice.propertyOffset(); i < slice.propertyCount(); ++i) {
        sliceProperties << QString::fromLatin1(slice.property(i).name());
        // A constant property needs no change signal. That fits slices which are replaced as whole
        // objects on a new count, with sliceDataChanged() telling the view to fetch the list
        // again.
        QVERIFY(slice.property(i).isConstant() && !slice.property(i).isWritable());
    }
    QCOMPARE(sliceProperties, (QStringList{"label", "value", "color"}));
}

void tst_DeviceStatusListModels::deviceRoles()
{
    Devices devices;
    Device *pArray = devices.array(QStringLiteral("<b>A</b>"), Device::FaultDetected);
    Device *pAmplifier = devices.amplifier(QStringLiteral("Amp"), Device::DeviceUnreachable);
    DeviceStatusDeviceListModel model;
    model.setDevices(devices.list);
    QCOMPARE(model.rowCount(), 2);
    // The list is flat, so a device row reports no children even though it offers a row model
    // through role 261.
    QCOMPARE(model.rowCount(model.index(0, 0)), 0);

    const QModelIndex array = model.index(0, 0);
    // Markup in a name comes back exactly as it was set, with nothing escaped or stripped.
    QCOMPARE(array.data(257).toString(), QStringLiteral("<b>A</b>"));
    QCOMPARE(array.data(258).toString(), QStringLiteral("Fault Detected"));
    QCOMPARE(array.data(259).toInt(), 3);
    QCOMPARE(array.data(260).toBool(), false);
    // Role 261 carries a plain QObject pointer, so it has to be read as one and then cast to the
    // concrete model.
    auto *pChild =
        qobject_cast<DeviceStatusDeviceFeatureListModel *>(array.data(261).value<QObject *>());
    QVERIFY(pChild);
    QCOMPARE(pChild->device(), pArray);
    // With the device as parent, the row model is destroyed together with its device.
    QCOMPARE(pChild->parent(), pArray);
    QCOMPARE(array.data(262).toInt(), 1);
    QCOMPARE(array.data(263).toString(), pArray->ipAddress());
    // The faulty array shows neither a status message nor a warning image, while the unreachable
    // amplifier below shows both.
    QCOMPARE(array.data(264).toString(), QString());
    QCOMPARE(array.data(265).toString(), QString());
    QCOMPARE(array.data(266).value<Device *>(), pArray);
    QCOMPARE(array.data(267).toString(), QStringLiteral("#cf000f"));
    // No module objects: the module count is not shown.
    QCOMPARE(array.data(268).toString(), QString());

    const QModelIndex amplifier = model.index(1, 0);
    QCOMPARE(amplifier.data(258).toString(), QStringLiteral("Device Unreachable"));
    QCOMPARE(amplifier.data(262).toInt(), 2);
    QCOMPARE(amplifier.data(264).toString(), pAmplifier->statusMessage());
    QVERIFY(!amplifier.data(264).toString().isEmpty());
    QCOMPARE(amplifier.data(265).toString(), QStringLiteral("qrc:/images/warning.png"));
    QCOMPARE(amplifier.data(268).toString(), QString());

    // 256 and 269 lie just outside the role range 257 to 268, so they catch a bound that is off by
    // one at either end.
    QVERIFY(!array.data(256).isValid());
    QVERIFY(!array.data(269).isValid());
    QVERIFY(!model.index(2, 0).data(257).isValid());
    // An invalid QModelIndex answers data() by itself without reaching a model, so the model is
    // called directly to exercise its own check.
    QVERIFY(!model.data(QModelIndex(), 257).isValid());
}

void tst_DeviceStatusListModels::moduleCountText_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("text");
    QTest::newRow("two modules") << "KVL40R"
                                 << "ARRAY 2"
                                 << "Module Count: 2";
    QTest::newRow("three modules") << "KVL40R"
                                   << "ARRAY 3"
                                   << "Module Count: 3";
    // When the array refuses the count there is no number to show, and the text stays empty
    // instead of reading as zero.
    QTest::newRow("count refused") << "KVL40R"
                                   << "NACK ARRAY"
                                   << "";
    // The reply is the same as for two modules, so the empty text here depends on the device type
    // alone.
    QTest::newRow("amplifier") << "QRM"
                               << "ARRAY 2"
                               << "";
}

void tst_DeviceStatusListModels::moduleCountText()
{
    QFETCH(QString, type);
    QFETCH(QString, reply);
    QFETCH(QString, text);
    // Declared before the devices, so it is destroyed after them and the pointer given to
    // setProtocol() stays valid for the device's whole life.
    ModuleCountProtocol protocol(reply);
    Devices devices;
    Device *pDevice = devices.add(type, QStringLiteral("device"), Device::Connecting);
    // The protocol has to be set before requestData(), since the reply can only arrive through it.
    pDevice->setProtocol(&protocol);
    pDevice->requestData();
    DeviceStatusDeviceListModel model;
    model.setDevices(devices.list);
    QCOMPARE(model.index(0, 0).data(268).toString(), text);
}

void tst_DeviceStatusListModels::slicesAndCounts_data()
{
    QTest::addColumn<QList<int>>("arrays");
    QTest::addColumn<QList<int>>("amplifiers");
    QTest::addColumn<QStringList>("arraySlices");
    QTest::addColumn<QStringList>("amplifierSlices");

    // Two connected arrays and one faulty array give two slices, with values 2 and 1. A state that
    // no device is in gets no slice at all.
    QTest::newRow("arrays only") << QList<int>{Device::Connected, Device::FaultDetected,
                                               Device::Connected}
                                 << QList<int>{}
                                 << QStringList{"Connected=2 #009944", "Fault Detected=1 #cf000f"}
                                 << QStringList{};
    QTest::newRow("amplifiers only") << QList<int>{} << QList<int>{Device::Standby, Device::Standby}
                                     << QStringList{} << QStringList{"Standby=2 #f5c122"};
    // Ordered by label: "Connected" before "Connecting", "Device..." before "Unknown...".
    QTest::newRow("by label") << QList<int>{Device::Connecting, Device::UnknownStatus,
                                            Device::Connected, Device::DeviceUnreachable,
                                            Device::Connecting}
                              << QList<int>{Device::WarningDetected, Device::RestartRequired}
                              << QStringList{"Connected=1 #009944", "Connecting=2 #63c0df",
                                             "Device Unreachable=1 #eaeaea",
                                             "Unknown Status=1 #7975a9"}
                              << QStringList{"Restart Required=1 #eaeaea",
                                             "Warning Detected=1 #f0541e"};
    // The unrelated device and the null entry are still added by the test, so even this row passes
    // a list that is not empty and expects both counts to be "0".
    QTest::newRow("none") << QList<int>{} << QList<int>{} << QStringList{} << QStringList{};
}

void tst_DeviceStatusListModels::slicesAndCounts()
{
    QFETCH(QList<int>, arrays);
    QFETCH(QList<int>, amplifiers);
    QFETCH(QStringList, arraySlices);
    QFETCH(QStringList, amplifierSlices);

    // Amplifiers go in before arrays, so the expected slices cannot come out right merely because
    // the list was already grouped with arrays first.
    Devices devices;
    for (int state : amplifiers)
        devices.amplifier(QStringLiteral("amp"), state);
    for (int state : arrays)
        devices.array(QStringLiteral("array"), state);
    // A device of no dashboard family is not counted.
    devices.add(QStringLiteral("Other"), QStringLiteral("other"), Device::Connected);
    // A null entry must survive counting. It still takes up a row in the source model, as the row
    // count further down confirms.
    devices.list.append(nullptr);

    DeviceStatusDeviceListModel source;
    DeviceStatusProxyListModel proxy;
    proxy.setSourceModel(&source);
    // The spy has to be connected before refresh(), otherwise the signal would be missed. Exactly
    // one is expected per refresh, however many states were counted.
    QSignalSpy slicesSpy(&proxy, &DeviceStatusProxyListModel::sliceDataChanged);
    proxy.refresh(devices.list);

    QCOMPARE(slicesSpy.size(), 1);
    // No filter has been chosen here, so the found flags, counts and slices must come from the
    // full device list and not from the visible rows.
    QCOMPARE(proxy.isKVL40RFound(), !arrays.isEmpty());
    QCOMPARE(proxy.isQRMFound(), !amplifiers.isEmpty());
    QCOMPARE(proxy.getKVL40RCount(), QString::number(arrays.size()));
    QCOMPARE(proxy.getQRMCount(), QString::number(amplifiers.size()));
    QCOMPARE(slicesText(proxy.arraySlices()), arraySlices);
    QCOMPARE(slicesText(proxy.amplifierSlices()), amplifierSlices);
    QCOMPARE(source.rowCount(), devices.list.size());

    // The dashboard's next poll counts afresh.
    proxy.refresh(devices.list);
    // With three arrays, a total carried over from the first refresh would read "6" here instead
    // of "3".
    QCOMPARE(proxy.getKVL40RCount(), QString::number(arrays.size()));
    QCOMPARE(proxy.getQRMCount(), QString::number(amplifiers.size()));
    QCOMPARE(slicesText(proxy.arraySlices()), arraySlices);
    QCOMPARE(slicesText(proxy.amplifierSlices()), amplifierSlices);
}

void tst_DeviceStatusListModels::sliceListsForQml()
{
    Devices devices;
    devices.array(QStringLiteral("a"), Device::Connected);
    devices.array(QStringLiteral("b"), Device::FaultDetected);
    devices.array(QStringLiteral("c"), Device::Connected);
    // The proxy has no source model in this test, so counting has to work from the list passed to
    // refresh() alone.
    DeviceStatusProxyListModel proxy;
    proxy.refresh(devices.list);

    // The property is looked up by name, just as QML reaches it. Without append and clear
    // functions, the list is read-only from that side.
    QQmlListReference arrays(&proxy, "kvl40rSlices");
    QVERIFY(arrays.isValid());
    QVERIFY(!arrays.canAppend());
    QVERIFY(!arrays.canClear());
    QCOMPARE(arrays.count(), 2);
    QCOMPARE(arrays.at(0)->property("label").toString(), QStringLiteral("Connected"));
    QCOMPARE(arrays.at(0)->property("value").toDouble(), 2.0);
    QCOMPARE(arrays.at(1)->property("label").toString(), QStringLiteral("Fault Detected"));
    QCOMPARE(arrays.at(1)->property("color").toString(), QStringLiteral("#cf000f"));
    QCOMPARE(QQmlListReference(&proxy, "qrmSlices").count(), 0);

    // A new count replaces the slices and releases the old ones.
    QPointer<PieChartSliceData> pOld = proxy.arraySlices().at(0).data();
    // The QPointer does not keep the slice alive, and the list that arraySlices() returned is
    // already gone. Holding that list in a variable would keep the old slice alive and make the
    // next check fail.
    proxy.refresh(devices.list);
    QVERIFY(!pOld);
}

void tst_DeviceStatusListModels::filtersAndStableSort()
{
    // The two families are interleaved and the states are out of order, so neither filtering nor
    // sorting can pass by leaving the rows as they are.
    Devices devices;
    devices.array(QStringLiteral("a1"), Device::Connected);
    devices.amplifier(QStringLiteral("q1"), Device::Standby);
    devices.array(QStringLiteral("a2"), Device::FaultDetected);
    devices.array(QStringLiteral("a3"), Device::Connected);
    devices.amplifier(QStringLiteral("q2"), Device::DeviceUnreachable);
    devices.array(QStringLiteral("a4"), Device::WarningDetected);
    devices.array(QStringLiteral("a5"), Device::Connected);

    DeviceStatusDeviceListModel source;
    DeviceStatusProxyListModel proxy;
    proxy.setSourceModel(&source);
    proxy.refresh(devices.list);
    // No family chosen yet: nothing shows.
    QCOMPARE(proxy.rowCount(), 0);

    proxy.filterByQRM(true);
    // The unreachable q2 moves ahead of q1 in standby, although q1 was added first.
    QCOMPARE(proxyTitles(proxy), (QStringList{"q2", "q1"}));
    // Choosing arrays replaces the amplifier choice instead of adding to it: only arrays are
    // listed although filterByQRM(false) was not called.
    proxy.filterByKVL40R(true);
    // The faulty a2 comes first and a4 with its warning second. The connected a1, a3 and a5 tie,
    // so they keep their source order; an unstable sort could shuffle them.
    QCOMPARE(proxyTitles(proxy), (QStringList{"a2", "a4", "a1", "a3", "a5"}));
    proxy.filterByKVL40R(false);
    // Switching the arrays off does not bring back the amplifiers chosen earlier, so nothing is
    // shown.
    QCOMPARE(proxyTitles(proxy), QStringList());
    proxy.filterByQRM(false);
    QCOMPARE(proxyTitles(proxy), QStringList());

    // The order follows a new state at the next answer.
    proxy.filterByKVL40R(true);
    devices.list.at(0)->raiseNetworkState(Device::RestartRequired);
    proxy.refresh(devices.list);
    // Restart Required sorts ahead of Fault Detected, so a1 moves from third place to first while
    // the others keep their relative order.
    QCOMPARE(proxyTitles(proxy), (QStringList{"a1", "a2", "a4", "a3", "a5"}));
}

void tst_DeviceStatusListModels::featureRows()
{
    Devices devices;
    Device *pArray = devices.array(QStringLiteral("array"));
    // The last argument is the sort key for an array's rows. The keys 5, 13, 1 and 3 are added out
    // of order on purpose, and the model must show them as 1, 3, 5 and 13.
    pArray->addTextRow(QStringLiteral("Firmware"), QStringLiteral("1.56"), 5);
    pArray->addIndicatorRow(QStringLiteral("Fault"), Row::Green, 13);
    pArray->addErrorRow(QStringLiteral("Module 1 Fault"), QStringLiteral("1101"),
                        QStringLiteral("<i>x</i>"), Row::Red, 1);
    pArray->addNoteRow(QStringLiteral("Input"), QStringLiteral("AES"), QStringLiteral("note"), 3);
    // 7 and -1 lie outside the known indicator colours, one above and one below, and both must
    // fall back to black.
    pArray->addIndicatorRow(QStringLiteral("Odd lamp"), 7, 20);
    pArray->addIndicatorRow(QStringLiteral("Negative lamp"), -1, 21);
    pArray->addIndicatorRow(QStringLiteral("Odd kind"), Row::Orange, 22);
    // last() finds the row just added because its key, 22, is the highest so far; the same holds
    // for 23 below. A smaller key could make this change the wrong row.
    pArray->featureRows().last()->setKind(9);
    pArray->addIndicatorRow(QStringLiteral("Header"), Row::Yellow, 23);
    pArray->featureRows().last()->setKind(Row::Header);
    pArray->addIndicatorRow(QStringLiteral("Gray"), Row::Gray, 24);

    DeviceStatusDeviceFeatureListModel model;
    model.setDevice(pArray);
    // The fields are the roles 257 to 262 joined by bars: type, name, value, colour, error code
    // and error text. A text or note row, given no colour, reports gray, and an unknown kind gives
    // an empty type but keeps its colour.
    const QStringList expected = {
        "typeError|Module 1 Fault||red|1101|<i>x</i>",
        "typeWarning|Input|AES|gray||note",
        "typeText|Firmware|1.56|gray||",
        "typeIndicator|Fault||green||",
        "typeIndicator|Odd lamp||black||",
        "typeIndicator|Negative lamp||black||",
        "|Odd kind||orange||",
        "typeHeader|Header||yellow||",
        "typeIndicator|Gray||gray||",
    };
    QStringList shown;
    for (int row = 0; row < model.rowCount(); ++row) {
        QStringList fields;
        for (int role = 257; role <= 262; ++role)
            fields << model.index(row, 0).data(role).toString();
        shown << fields.join(QLatin1Char('|'));
    }
    QCOMPARE(shown, expected);
    QVERIFY(!model.index(0, 0).data(263).isValid());
    QVERIFY(!model.index(model.rowCount(), 0).data(258).isValid());
    QCOMPARE(model.rowCount(model.index(0, 0)), 0);

    // An amplifier's rows in the order they were made; always read afresh.
    Device *pAmplifier = devices.amplifier(QStringLiteral("amp"));
    // The keys 9 and 1 are in descending order, so "second" staying on top shows that an
    // amplifier's rows are not sorted by key.
    pAmplifier->addIndicatorRow(QStringLiteral("second"), Row::Green, 9);
    pAmplifier->addIndicatorRow(QStringLiteral("first"), Row::Green, 1);
    model.setDevice(pAmplifier);
    QCOMPARE(model.index(0, 0).data(258).toString(), QStringLiteral("second"));
    pAmplifier->insertAmplifierClipRow(0);
    // setDevice() is not called again after the insertion, so the model has to ask the device for
    // its rows on every read and must not keep a copy.
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.index(0, 0).data(258).toString(), QStringLiteral("Amplifier clip"));
    pAmplifier->resetData();
    // Resetting the device leaves no rows, and reading the former first row gives an invalid
    // value.
    QCOMPARE(model.rowCount(), 0);
    QVERIFY(!model.index(0, 0).data(258).isValid());
}

void tst_DeviceStatusListModels::collapseToggleAndRefresh()
{
    Devices devices;
    Device *pFirst = devices.array(QStringLiteral("a1"), Device::Connected);
    Device *pSecond = devices.array(QStringLiteral("a2"), Device::FaultDetected);
    DeviceStatusDeviceListModel source;
    DeviceStatusProxyListModel proxy;
    proxy.setSourceModel(&source);
    proxy.refresh(devices.list);
    proxy.filterByKVL40R(true);

    // Both spies start after the refresh and the filter change, so they record only what the
    // toggle causes.
    QSignalSpy proxyChanged(&proxy, &QAbstractItemModel::dataChanged);
    QSignalSpy sourceChanged(&source, &QAbstractItemModel::dataChanged);
    // Row 0 of the proxy is the faulty array, row 1 of the source.
    const QModelIndex faulty = proxy.index(0, 0);
    // The proxy has to map its index to the source before toggling. Using row 0 directly would
    // expand a1 instead of a2.
    proxy.updateCollapsePropertyForIndex(faulty);
    QVERIFY(pSecond->isExpanded());
    QVERIFY(!pFirst->isExpanded());
    QVERIFY(faulty.data(260).toBool());
    QCOMPARE(sourceChanged.size(), 1);
    QCOMPARE(sourceChanged.at(0).at(0).toModelIndex().row(), 1);
    // An empty role list means that any role may have changed, which is the Qt convention for
    // dataChanged.
    QCOMPARE(sourceChanged.at(0).at(2).value<QList<int>>(), QList<int>());
    // Only the last proxy signal is examined, so an earlier one passed on from the source does not
    // matter. This one must name the single row and only role 260, isExpanded.
    const auto proxySignal = proxyChanged.takeLast();
    QCOMPARE(proxySignal.at(0).toModelIndex(), faulty);
    QCOMPARE(proxySignal.at(1).toModelIndex(), faulty);
    QCOMPARE(proxySignal.at(2).value<QList<int>>(), QList<int>{260});

    proxy.updateCollapsePropertyForIndex(proxy.index(0, 0));
    QVERIFY(!pSecond->isExpanded());

    // An index of another model, or none, changes nothing.
    proxy.updateCollapsePropertyForIndex(QModelIndex());
    proxy.updateCollapsePropertyForIndex(source.index(0, 0));
    // The source holds two rows, so row 5 does not exist and the toggle must do nothing.
    source.toggleExpanded(source.index(5, 0));
    QVERIFY(!pFirst->isExpanded() && !pSecond->isExpanded());

    // Every refresh collapses every card.
    proxy.updateCollapsePropertyForIndex(proxy.index(0, 0));
    proxy.updateCollapsePropertyForIndex(proxy.index(1, 0));
    QVERIFY(pFirst->isExpanded() && pSecond->isExpanded());
    proxy.refresh(devices.list);
    QVERIFY(!pFirst->isExpanded() && !pSecond->isExpanded());
    // The proxy index is fetched again, since one taken before a refresh may no longer be valid.
    QVERIFY(!proxy.index(0, 0).data(260).toBool());
}

void tst_DeviceStatusListModels::childModelsReusedAndReleased()
{
    Devices devices;
    Device *pKept = devices.array(QStringLiteral("kept"));
    Device *pDropped = devices.amplifier(QStringLiteral("dropped"));
    DeviceStatusDeviceListModel source;
    DeviceStatusProxyListModel proxy;
    proxy.setSourceModel(&source);

    proxy.refresh(devices.list);
    // QPointer turns null when its object is deleted, so the checks below can ask whether a model
    // is still alive without touching freed memory.
    QPointer<QObject> pKeptModel = source.index(0, 0).data(261).value<QObject *>();
    QPointer<QObject> pDroppedModel = source.index(1, 0).data(261).value<QObject *>();
    for (int i = 0; i < 100; ++i)
        proxy.refresh(devices.list);
    // No event loop runs inside the test, so objects given to deleteLater() would linger. Sending
    // the pending deletions first makes the counts below show only models really in use.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(childModelsOf(pKept), 1);
    QCOMPARE(childModelsOf(pDropped), 1);
    // The same object, not merely an equal one, must survive a hundred refreshes, so a view bound
    // to it keeps its model.
    QCOMPARE(source.index(0, 0).data(261).value<QObject *>(), pKeptModel.data());

    // A device no longer listed loses its row model once the view let go.
    proxy.refresh({pKept});
    // The model is still alive right after the refresh, because its deletion is deferred. Deleting
    // it at once would pull it from under delegates that still use it.
    QVERIFY(pDroppedModel);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!pDroppedModel);
    // The dropped device itself still exists, so its row model was released because the device
    // left the list and not because its parent died.
    QCOMPARE(childModelsOf(pDropped), 0);
    QCOMPARE(source.index(0, 0).data(261).value<QObject *>(), pKeptModel.data());

    // A device destroyed under the model reads as an empty row.
    devices.owned.at(0).reset();
    // The row model is a child of the device and goes with it. From here on devices.list holds a
    // dangling pointer and must not be passed to refresh() again.
    QVERIFY(!pKeptModel);
    // The row stays until the next refresh, so the model has to notice that the device is gone and
    // return nothing for it instead of following the old pointer.
    QCOMPARE(source.rowCount(), 1);
    QVERIFY(!source.index(0, 0).data(257).isValid());
    QVERIFY(!source.index(0, 0).data(261).value<QObject *>());
}

// Provides main() with an application object and runs the slots. The moc output is included below
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(tst_DeviceStatusListModels)
#include "tst_DeviceStatusListModels.moc"
