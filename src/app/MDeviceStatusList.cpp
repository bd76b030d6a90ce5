/*
 * Collects the devices for the status dashboard and runs its dialog. build goes through the
 * chassis the root node offers and leaves one status object for each usable one in m_devices;
 * hasDevices and show both call it, so the list is made afresh each time. show first makes sure
 * the model is online, then hands the list to the modal dialog. close drops the list, whose
 * objects belong to the chassis and go with them.
 */
#include "MDeviceStatusList.h"

#include "DQmlDeviceStatusDialog.h"
#include "DeviceStatusInterfaceObject.h"
#include "HChassis.h"
#include "HRoot.h"
#include "KMainController.h"
#include "MModel.h"
#include "PProtocol.h"
#include "PQRMProtocol.h"
#include "UMessageBox.h"

#include <QQmlContext>

MDeviceStatusList::MDeviceStatusList(MModel &model)
    : m_model(model)
    , m_pDialog(std::make_unique<DQmlDeviceStatusDialog>())
{
}

MDeviceStatusList::~MDeviceStatusList() = default;

bool MDeviceStatusList::hasDevices()
{
    build();
    return !m_devices.isEmpty();
}

void MDeviceStatusList::build()
{
    // Drops the pointers only; the objects stay with their chassis. Without a root, or when it
    // collects nothing, the list stays empty.
    m_devices.clear();
    QList<HNode *> chassisList;
    HRoot *root = m_model.rootNode();
    if (!root || !root->collectDashboardChassis(&chassisList))
        return;
    for (HNode *node : std::as_const(chassisList)) {
        auto *chassis = qobject_cast<HChassis *>(node);
        if (!chassis)
            continue;
        const bool amplifier = chassis->isAmplifier();
        PProtocol *protocol = amplifier ? static_cast<PProtocol *>(chassis->amplifierProtocol())
                                        : chassis->protocol();
        // An amplifier needs its protocol to be listed, whereas another chassis is listed even
        // when its protocol is null.
        if (amplifier && !protocol)
            continue;
        // One object per chassis, kept from build to build: the tool bar asks
        // for the list often, and an open dashboard holds the objects.
        auto *device = chassis->findChild<DeviceStatusInterfaceObject *>(
            QString(), Qt::FindDirectChildrenOnly);
        if (!device)
            device = new DeviceStatusInterfaceObject(chassis);
        // Written on each build, because a kept object may still hold the name, address or
        // protocol of an earlier one.
        device->setDeviceType(amplifier ? QStringLiteral("QRM") : chassis->getFolder());
        device->setProtocol(protocol);
        device->setName(chassis->label());
        device->setIpAddress(chassis->ipAddress());
        m_devices.append(device);
    }
}

bool MDeviceStatusList::show()
{
    // The arrays' sockets and the amplifiers' streams open only online.
    if (!m_model.isOnline()) {
        const UMessageBox::Button answer = UMessageBox::question(
            m_model.mainWindow(), tr("Device Status"),
            tr("The device status can only be read while online. Go online now?"),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
        if (answer != QMessageBox::Yes)
            return false;
        // The cast is unchecked: whatever is registered as ControllerMain must be a
        // KMainController.
        if (auto *main = static_cast<KMainController *>(m_model.findController(ControllerMain)))
            main->toggleConnection();
        else
            m_model.setOnline(true);
        // The attempt may not have brought the model online, so the state is asked again rather
        // than assumed.
        if (!m_model.isOnline())
            return false;
    }
    build();
    QQmlContext *context = m_model.qmlContext();
    if (context)
        context->setContextProperty(QStringLiteral("deviceStatusController"), m_pDialog.get());
    m_pDialog->setSource(
        QUrl(QStringLiteral("qrc:/qml/objects/deviceStatusObjects/QmlDeviceStatusRootView.qml")));
    m_pDialog->setContext(context);
    return m_pDialog->doModal(m_devices);
}

void MDeviceStatusList::close()
{
    if (m_pDialog)
        m_pDialog->close();
    m_devices.clear();
}
