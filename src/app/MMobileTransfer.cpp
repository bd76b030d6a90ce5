/*
 * Sends the saved panel file to a mobile device and edits two kinds of project data, device
 * addresses and the exit PIN. sendPanelFile checks the document, asks for the target address,
 * connects, hands the file to the File protocol and reports the outcome. updateIPAddresses goes
 * through the chassis and asks about those that are offline through askIpAddress. Both kinds of
 * edit mark the document modified, and sendPanelFile refuses a modified document, so an edit has
 * to be saved before it can be sent.
 */
#include "MMobileTransfer.h"

#include "AppLogging.h"
#include "CCanvas.h"
#include "CComposite.h"
#include "CDocument.h"
#include "DDownloadDialog.h"
#include "DExitPinDialog.h"
#include "DIPAddressChangeDialog.h"
#include "HChassis.h"
#include "HRoot.h"
#include "ITcpClient.h"
#include "MProject.h"
#include "PFileProtocol.h"
#include "PProtocolFactory.h"
#include "UMessageBox.h"

#include <memory>

MMobileTransfer::MMobileTransfer(CDocument &document)
    : m_document(document)
    , m_mobileAddress(QString::fromLatin1(DefaultMobileAddress))
{
}

bool MMobileTransfer::hasSetupAccess() const
{
    CCanvas *canvas = m_document.canvasSettings();
    CComposite *scenes = m_document.scenes();
    if (!canvas || !scenes)
        return false;
    const QString toolBar = QStringLiteral("ToolBar");
    // A tool bar in either row is enough; only without one are the scenes searched for a control
    // named SettingsButton.
    if (canvas->qmlProperty(QStringLiteral("topRow")).contains(toolBar)
        || canvas->qmlProperty(QStringLiteral("bottomRow")).contains(toolBar))
        return true;
    return scenes->findByName(QStringLiteral("SettingsButton")) != nullptr;
}

bool MMobileTransfer::sendPanelFile()
{
    if (!m_document.scenes() || !m_document.rootNode())
        return false;
    if (!hasSetupAccess()) {
        UMessageBox::warning(
            nullptr, tr("Error: "),
            tr("The Canvas does not include a toolbar and a\nSetup Button was not "
               "found in any of the panels.\nThe project must contain a Setup "
               "Button, or else\ndownloading a control panel will not be possible."));
        return false;
    }
    const QString filePath = m_document.filePath();
    // What is sent is the file on disk, so it has to match the open document: unsaved changes
    // would be missing on the device.
    if (filePath.isEmpty() || m_document.isModified() || m_document.isUntitled()) {
        UMessageBox::warning(nullptr, tr("Warning"),
                             tr("Please Save before Sending to Mobile Device"));
        return false;
    }
    {
        // The inner block destroys the dialog before connecting starts. Cancel leaves the
        // remembered address as it was; an accepted one is kept for the next send, whether or not
        // this one succeeds.
        DDownloadDialog dialog;
        dialog.address.setAddress(m_mobileAddress);
        dialog.loadAddress();
        if (dialog.exec() != QDialog::Accepted)
            return false;
        m_mobileAddress = dialog.address.address();
    }
    const QString address = m_mobileAddress.toString();
    std::unique_ptr<PProtocol> protocol(PProtocolFactory().create(QStringLiteral("File")));
    auto *pFile = qobject_cast<PFileProtocol *>(protocol.get());
    if (!pFile)
        return false;
    std::unique_ptr<ITcpClient> client =
        pFile->connectTo(m_mobileAddress, MobilePort, MobileConnectWaitMs);
    if (!client) {
        UMessageBox::warning(nullptr, tr("Connection"), tr("Could not connect to: ") + address);
        return false;
    }
    pFile->setWriteWaitMs(m_writeWaitMs);
    // The send ends the stream itself and is sent only when the receiver then
    // closed in order; anything short of that gets a reset, so a short file
    // is never taken for the panel set.
    const bool sent = pFile->sendFile(filePath);
    if (!sent)
        client->abortConnection();
    // Read while the protocol still exists, for the messages below. The links between protocol and
    // connection are then cut on both sides before either is deleted.
    const PFileProtocol::Outcome outcome = pFile->outcome();
    const QString details = pFile->failureText();
    pFile->setInterface(nullptr);
    client->setProtocol(nullptr);
    client.reset();
    protocol.reset();

    const QString title = tr("Send to Mobile Device");
    switch (outcome) {
    case PFileProtocol::Sent:
        UMessageBox::information(nullptr, title, tr("The panel file was sent to %1.").arg(address));
        break;
    case PFileProtocol::Aborted:
    case PFileProtocol::Failed:
        // Both values are filled in by one call, so a percent sign in the failure text is not
        // taken for a place marker.
        UMessageBox::warning(nullptr, title, tr("The transfer to %1 %2.").arg(address, details));
        break;
    case PFileProtocol::NotStarted:
        UMessageBox::warning(nullptr, title,
                             tr("%1 could not be read: nothing was sent.").arg(filePath));
        break;
    }
    return sent;
}

void MMobileTransfer::updateIPAddresses()
{
    HRoot *root = m_document.rootNode();
    if (!root)
        return;
    const QString title = tr("IP Address Updater");
    QList<HNode *> nodes;
    if (!root->collectByCategory(QStringLiteral("Chassis"), &nodes))
        qCWarning(lcApp) << "MModel::updateIPAddresses() - No node list obtained from m_pRootNode";
    int counted = 0;
    for (HNode *pNode : std::as_const(nodes)) {
        auto *pChassis = qobject_cast<HChassis *>(pNode);
        if (!pChassis)
            continue;
        const QString name = pChassis->label();
        if (pChassis->isOnline()) {
            UMessageBox::warning(
                nullptr, title, tr("%1 is online, so its IP address cannot be updated.").arg(name));
            continue;
        }
        const QString old = pChassis->ipAddress();
        qCInfo(lcApp).noquote() << "upDateIPAddresses, chassis = " << name << " IP = " << old;
        QString address = old;
        const int answer = askIpAddress(name, address);
        ++counted;
        // Stops the round but keeps what was already set. With three chassis answered 1, 0 and 2,
        // the first has its new address, the other two keep theirs, and the document is modified.
        if (answer == 2)
            break;
        if (answer != 1)
            continue;
        pChassis->setIpAddress(address);
        // Only a device so marked writes its connection, new address included.
        pChassis->setFlags(NodeHasUsedChild);
        qCInfo(lcApp).noquote() << "upDateIPAddresses, chassis = " << name << " IP = " << address;
        pChassis->resetInterface();
        m_document.setModified(true);
    }
    if (counted == 0)
        UMessageBox::warning(nullptr, title,
                             tr("No items with IP addresses found.  Is a Remote App loaded?"));
}

// Returns 1 with the new text in address, 0 to leave this chassis as it is, and 2 to stop asking
// about the rest. address is written only for 1.
int MMobileTransfer::askIpAddress(const QString &name, QString &address)
{
    DIPAddressChangeDialog dialog;
    dialog.setBlockName(name);
    dialog.setIpAddress(address);
    dialog.exec();
    qCDebug(lcApp) << "Done blocking for Button Press.";
    switch (dialog.IPChoice()) {
    case DIPAddressChangeDialog::ChoiceOk: {
        const QString entered = dialog.ipAddress();
        // The same text entered again counts as no change, so the document is not marked modified
        // for it.
        if (entered == address)
            return 0;
        address = entered;
        return 1;
    }
    case DIPAddressChangeDialog::RejectAll:
        return 2;
    default:
        return 0;
    }
}

void MMobileTransfer::setExitPin()
{
    DExitPinDialog dialog;
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The PIN is handed to MProject, so the document has to be told of the change separately; a
    // cancelled dialog touches neither.
    MProject::setExitPin(dialog.enteredPin());
    m_document.setModified(true);
}
