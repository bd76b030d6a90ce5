/*
 * Turns presses and releases into bytes for a device and shows the state that comes back. The type
 * decides how a press behaves, and the action decides what it targets. setAttributes and
 * setTransform prepare the binding; a press then flips the shown state at once and sends through
 * the transform and protocol, or through the REST repository for a network amplifier. A guard
 * started on press and release holds back replies, so an old answer does not undo the click. The
 * rest reads, writes and edits the texts and images, which live on the root item.
 */
#include "WButton.h"

#include "CAttributes.h"
#include "CControl.h"
#include "HNode.h"
#include "CDocument.h"
#include "PProtocol.h"
#include "TTransform.h"
#include "WidgetsLogging.h"
#include "XmlWriter.h"

namespace {
// The position of a name is its type number, so the order must match the type constants, and the
// loops and bounds that use 8 must change with the list.
const char *const kTypeNames[] = {
    "alternating", "sequence", "sendOthenF",    "toggle",
    "pulse",       "none",     "showSetupMenu", "showConnectionStatus"};
// Indexed by action number in the same way. Position 0, "mute", is also what setAction falls back
// to.
const char *const kActionNames[] = {"mute",       "logicChannel",       "logicSet",
                                    "logicReset", "virtualGPI",         "virtualGPO",
                                    "setup",      "connectionIndicator"};
// The codes of the binding's "set" list, in the order of m_setPositions.
const QChar kSetCodes[] = {QLatin1Char('O'), QLatin1Char('F'), QLatin1Char('T'), QLatin1Char('P')};

// One row maps a key to a picture. A text matches when it contains the key, which is why
// "green_led_off" must stand before "led_off".
struct ImageKey
{
    const char *key;
    const char *folder; // "skin", "accent" or "" for the fixed images
    const char *file;
};

// Tested in this order: a key that contains another comes first.
const ImageKey kImageKeys[] = {
    {"mute_on", "accent", "mute_on.png"},
    {"mute_off", "skin", "mute_off.png"},
    {"green_led_off", "", "ledOffGreen.png"},
    {"led_off", "", "ledOffRed.png"},
    {"led_on", "", "ledOn.png"},
    {"red_led", "", "ledRed.png"},
    {"reset_all", "skin", "resetAll.png"},
    {"set_all", "skin", "setAll.png"},
    {"setup_button", "skin", "menu.png"},
    {"connection_indicator_off", "skin", "indicator_red.png"},
    {"connection_indicator_on", "skin", "indicator_grn.png"},
    {"connection_indicator_partial", "skin", "indicator_ylw.png"},
};

// A named group of pictures, given as keys that resolveImage turns into paths.
struct ImageSetEntry
{
    const char *name;
    const char *on;
    const char *off;
    const char *partial; // null: unchanged
};

const ImageSetEntry kImageSets[] = {
    {"Mute/Unmute", "mute_on", "mute_off", nullptr},
    {"Green LED", "led_on", "led_off", nullptr},
    {"Red LED", "red_led", "green_led_off", nullptr},
    {"Setup Icon", "setup_button", "setup_button", nullptr},
    {"Connection Status Icon", "connection_indicator_on", "connection_indicator_off",
     "connection_indicator_partial"},
    {"Set All", "set_all", "set_all", nullptr},
    {"Reset All", "reset_all", "reset_all", nullptr},
    {"Custom", "", "", nullptr},
};

const QString kSkins = QStringLiteral("../images/skins/");
const QString kAccents = QStringLiteral("../images/skins/Accent/");

int toInt(const QString &text)
{
    // Text that is not a whole decimal number counts as 0, so "8x" gives 0, not 8.
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : 0;
}

// The file name without folder and extension; a bare key is its own.
QString baseName(const QString &text)
{
    // "../images/x/mute_on.png" gives "mute_on", and so does the bare key "mute_on". A path whose
    // last part has no dot gives an empty name.
    const int slash = int(text.lastIndexOf(QLatin1Char('/')));
    if (slash <= 0)
        return text;
    const QString file = text.mid(slash + 1);
    const int dot = int(file.lastIndexOf(QLatin1Char('.')));
    return dot < 0 ? QString() : file.left(dot);
}
} // namespace

WButton::WButton(QQuickItem *parent)
    : WWidget(parent)
{
    m_pulseTimer.setSingleShot(true);
    m_pulseTimer.setInterval(PulseMs);
    // The timer ends the shown state of a pulse; it does not send anything.
    connect(&m_pulseTimer, &QTimer::timeout, this, &WButton::onPulseTimerTimeout);
}

WButton::~WButton() = default;

void WButton::init(QObject *) {}

void WButton::setCanvasItem(QQuickItem *) {}

CDocument *WButton::model() const
{
    return controlModel();
}

// Behaviour and target

QString WButton::typeName(int type)
{
    return type >= 0 && type < 8 ? QString::fromLatin1(kTypeNames[type]) : QString();
}

QString WButton::actionName(int action)
{
    return action >= 0 && action < 8 ? QString::fromLatin1(kActionNames[action]) : QString();
}

bool WButton::setButtonType(const QString &name)
{
    for (int type = 0; type < 8; ++type) {
        if (name == QLatin1String(kTypeNames[type])) {
            // The type is set only on an exact match, so an unknown name keeps the former type and
            // returns false.
            setButtonTypeValue(type);
            if (type == ShowConnectionStatus)
                setRootProperty("isTristateButton", true);
            return true;
        }
    }
    return false;
}

void WButton::setButtonTypeValue(int type)
{
    m_type = type;
    if (!m_pWidget)
        return;
    // Both of these types also act on release, as outputReleased shows. Without the root item only
    // the number is kept.
    setRootProperty("isSequence", type == Sequence || type == SendOnThenOff);
    setRootProperty("isSetupButton", type == ShowSetupMenu);
}

void WButton::setAction(const QString &name)
{
    // An unknown name ends up as Mute, since the search starts at 1 and changes the action only on
    // a match.
    m_action = Mute;
    for (int action = 1; action < 8; ++action) {
        if (name == QLatin1String(kActionNames[action])) {
            m_action = action;
            break;
        }
    }
    HNode *bound = node();
    // The set-all and reset-all targets lie just past the real logic channels: with 8 channels
    // they are 9 and 10. This works only if the node is bound before the action is set.
    if (bound && (m_action == LogicSet || m_action == LogicReset))
        m_channel = QString::number(bound->logicCount() + (m_action == LogicSet ? 1 : 2));
}

void WButton::setChannel(const QString &channel)
{
    // The old number is needed to find the channel label inside the texts: going from 1 to 3 turns
    // "Ch1 On" into "Ch3 On". Texts without that label stay as they are.
    const QString old = m_channel;
    m_channel = channel;
    if (m_pWidget && rootProperty("hasText").toBool()) {
        const QString from = QStringLiteral("Ch") + old;
        const QString to = QStringLiteral("Ch") + channel;
        for (const char *name : {"onText", "offText"}) {
            QString text = rootProperty(name).toString();
            if (text.contains(from))
                setRootProperty(name, text.replace(from, to));
        }
    }
    // The binding's second index must follow the channel, or the button would go on addressing the
    // former one.
    if (m_pTransform && m_pTransform->canvasAttributes())
        m_pTransform->canvasAttributes()->setIndex2(toInt(channel));
}

int WButton::setPosition(QChar code) const
{
    for (int i = 0; i < 4; ++i) {
        if (kSetCodes[i] == code)
            return m_setPositions[i];
    }
    return -1;
}

void WButton::findSetPositions(const QString &set)
{
    // The place of a code in the list is later sent as the value. For "O,F,T" the positions are 0,
    // 1 and 2, and P gets -1 because it is absent.
    const QStringList codes = set.split(QLatin1Char(','));
    for (int i = 0; i < 4; ++i)
        m_setPositions[i] = int(codes.indexOf(QString(kSetCodes[i])));
}

// Binding

void WButton::setAttributes(CAttributes *attributes)
{
    // Without attributes the set positions keep their former values, but a status button must
    // still follow its model.
    if (!attributes) {
        connectModel(model());
        return;
    }
    if ((m_action == LogicChannel || m_action == LogicSet || m_action == LogicReset)
        && !m_channel.isEmpty()) {
        bool ok = false;
        int number = m_channel.toInt(&ok, 10);
        // The index is written even for a channel that is not a number; it then becomes 0 and the
        // log names the text.
        if (!ok) {
            qCWarning(lcWidgets).noquote()
                << "m_channel is not convertable to int. Value is: " + m_channel;
            number = 0;
        }
        attributes->setIndex2(number);
    }
    if (m_action == LogicChannel && m_pTransform && m_index1ForQuery > 0)
        m_pTransform->setIndexes(m_index1ForQuery, -1);
    // A toggle or pulse press depends on these positions, so they must be read again whenever the
    // attributes change.
    findSetPositions(attributes->set());
    connectModel(model());
}

void WButton::setNode(HNode *node)
{
    WWidget::setNode(node);
    // Dropping the former connection first keeps a reload from being handled twice, or from
    // reaching this button through a node it has left.
    disconnect(m_reloadConnection);
    if (node)
        m_reloadConnection =
            connect(node, &HNode::labelChangedByReload, this, &WButton::onLabelChangedByReload);
}

void WButton::disconnectNode()
{
    disconnect(m_reloadConnection);
}

void WButton::setTransform(TTransform *transform)
{
    WWidget::setTransform(transform);
    if (!transform) {
        qCWarning(lcWidgets) << "Setting a null TTranform on WButton.";
        return;
    }
    // This runs on each call, even when the transform is unchanged; the unique connection made
    // there keeps repeats from adding up.
    WAmplifierBinding::followRestModel(this, &WButton::onQrmRestPollResponse);
    // Checking uniqueness would scan every button of a shared transform on
    // each refresh; the button remembers its one connection instead.
    if (m_pReplySource == transform && m_replyConnection)
        return;
    disconnect(m_replyConnection);
    m_replyConnection =
        connect(transform, &TTransform::replyValueReady, this, &WButton::processQueryResponse);
    m_pReplySource = transform;
}

bool WButton::providesName() const
{
    return true;
}

void WButton::connectModel(CDocument *model)
{
    // The argument only has to be non-null; the connection itself is made to the button's own
    // model.
    if (m_type != ShowConnectionStatus || !model)
        return;
    if (CDocument *own = this->model()) {
        if (m_pStatusModel != own) {
            disconnect(m_statusConnection);
            m_statusConnection = connect(own, &CDocument::changedStatusIndicator, this,
                                         &WButton::onChangedStatusIndicator);
            m_pStatusModel = own;
        }
    }
    // The signal reports later changes only, so the present status is shown right away, even when
    // the connection already existed.
    onChangedStatusIndicator();
}

QWidget *WButton::createPropertiesDialog(QWidget *parent)
{
    return WWidget::createPropertiesDialog(parent);
}

// Value flow

void WButton::writeChecked()
{
    // The stored byte may be more than 1 after a reply; any value other than 0 shows as on.
    setRootProperty("checked", m_checked != 0);
}

void WButton::send(quint8 value)
{
    if (!m_pTransform)
        return;
    // The value must be in the transform before the protocol is called, because sendValue gets
    // only the transform. Without a protocol the value is stored but not sent.
    m_pTransform->setData(value);
    if (m_pProtocol)
        m_pProtocol->sendValue(m_pTransform);
}

void WButton::outputClicked(bool) {}

void WButton::outputPressed()
{
    if (!m_pWidget) {
        qCWarning(lcWidgets) << "WButton::m_pWidget is null on button press.";
        return;
    }
    if (m_type == NoType || m_type == ShowSetupMenu || m_type == ShowConnectionStatus)
        return;
    if (!m_sendEnabled)
        return;
    // A toggle or pulse needs its code in the binding: without it there is
    // nothing meaningful to send.
    if (m_type == Toggle || m_type == Pulse) {
        const QChar code = m_type == Toggle ? QLatin1Char('T') : QLatin1Char('P');
        if (setPosition(code) < 0) {
            qCWarning(lcWidgets) << "Button has no" << code << "in its set; nothing sent.";
            return;
        }
    }
    // The state before the press must be saved ahead of the flip, as the release of a logic
    // channel button decides by it. All refusals lie above this point, so a refused press changes
    // neither the guard nor the shown state.
    m_checkedBeforePress = m_checked != 0;
    m_replyGuard.startGuard();
    // The new state is shown before any answer arrives. SendOnThenOff is on after each press,
    // while the other types flip, so 0 becomes 1 and 1 becomes 0.
    m_checked = m_type == SendOnThenOff ? 1 : (m_checked ^ 1);
    writeChecked();
    // An amplifier takes the mute over REST, so the byte and the protocol below are skipped.
    if (m_pTransform && isQrmDevice()) {
        m_replyGuard.writeMute(this, m_checked != 0);
        return;
    }
    quint8 value = 0;
    switch (m_type) {
    case Toggle:
        // Sends the position of the code, not the new state: with "O,F,T" each press sends 2.
        value = quint8(setPosition(QLatin1Char('T')));
        break;
    case Pulse:
        value = quint8(setPosition(QLatin1Char('P')));
        // The flip above shows the pulse, and the timer flips it back.
        if (!m_pulseTimer.isActive())
            m_pulseTimer.start();
        break;
    case SendOnThenOff:
        value = 1;
        m_lastPressValue = true;
        break;
    default:
        value = m_checked;
        // Remembered for the release, since a reply during a long hold can change m_checked once
        // the guard has run out.
        m_lastPressValue = m_checked != 0;
        break;
    }
    if (!m_pTransform) {
        qCWarning(lcWidgets) << "WButton press on a button with no TTransform.";
        return;
    }
    send(value);
}

void WButton::outputReleased()
{
    if (!m_pWidget)
        return;
    // Starts the guard again, so its interval counts from the release, however long the button was
    // held.
    m_replyGuard.startGuard();
    if (m_type == Sequence) {
        // The release sends the opposite of what the press sent: a press that sent 1 is followed
        // by 0, and one that sent 0 by 1.
        m_checked = m_lastPressValue ? 0 : 1;
        writeChecked();
    } else if (m_type == SendOnThenOff) {
        // A logic channel that was off stays shown on.
        if (!(m_action == LogicChannel && !m_checkedBeforePress)) {
            m_checked = 0;
            writeChecked();
        }
    } else {
        return;
    }
    // SendOnThenOff sends 0 even when the button stays shown on, so the shown state and the byte
    // can differ here.
    const quint8 value = m_type == Sequence ? m_checked : 0;
    if (m_pProtocol)
        send(value);
}

void WButton::onPulseTimerTimeout()
{
    // Undoes the flip made by the press. The device is not told, because the pulse was one value
    // sent at the press.
    m_checked ^= 1;
    writeChecked();
}

void WButton::onQrmRestPollResponse(QrmRestModel model)
{
    const int channel = ioIndex();
    if (channel < 0) {
        qCWarning(lcWidgets) << "Amplifier mute button without a channel number.";
        return;
    }
    // A poll that arrives during the guard is dropped, not kept; a later one corrects the state.
    if (m_replyGuard.isGuarding() || !m_pWidget)
        return;
    // An input mute button follows the input's mute, not the output channel's.
    if (isInputWidget()) {
        // With 4 entries the valid channels are 0 to 3. A model too short for this channel leaves
        // the last shown state alone.
        if (channel >= model.inputMutes.size())
            return;
        m_checked = model.inputMutes.at(channel) != 0 ? 1 : 0;
    } else {
        if (channel >= model.channelMutes.size())
            return;
        m_checked = model.channelMutes.at(channel) ? 1 : 0;
    }
    writeChecked();
}

void WButton::processQueryResponse()
{
    if (!m_pWidget || !m_pTransform || m_replyGuard.isGuarding())
        return;
    quint8 value = 0;
    m_pTransform->replyByte(value);
    // The whole byte is kept, while the root item gets only on or off through applyReply.
    m_checked = value;
    applyReply("checked", value != 0);
}

void WButton::onChangedStatusIndicator()
{
    CDocument *own = model();
    if (!m_pWidget || m_type != ShowConnectionStatus || !own)
        return;
    // The model writes the status image of its transports here.
    const QString path = own->qmlProperty("connectInd").toString();
    bool partial = false;
    // Three states are packed into two properties: green is checked, yellow is unchecked with the
    // partial flag, and anything else is plain off. The flag is written each time, so it clears
    // when yellow ends.
    if (path.contains(QLatin1String("grn"))) {
        m_checked = 1;
    } else {
        m_checked = 0;
        partial = path.contains(QLatin1String("ylw"));
    }
    writeChecked();
    setRootProperty("isPartialStateActive", partial);
}

void WButton::onLabelChangedByReload(QString oldLabel, QString newLabel)
{
    if (!m_pWidget || !rootProperty("hasText").toBool())
        return;
    for (const char *name : {"onText", "offText"}) {
        const QString text = rootProperty(name).toString();
        // Only a label at the start is exchanged, and the rest of the text stays: "Desk MUTE" with
        // "Desk" renamed to "Hall" becomes "Hall MUTE".
        if (text.startsWith(oldLabel))
            setRootProperty(name, QString(newLabel + text.mid(oldLabel.size())));
    }
}

// Texts and the panel file

void WButton::setTitle(const QString &text)
{
    setRootProperty("text", text);
    setRootProperty("hasText", true);
}

QString WButton::completeText(const QString &text, bool on) const
{
    QString done = text;
    if (CControl *owner = control())
        done.replace(QLatin1String("*LABEL*"), owner->blockName());
    // Uses the channel as it stands at this call, so the channel must be known before a text with
    // this placeholder is completed.
    done.replace(QLatin1String("*Channel*"), QStringLiteral("Ch") + m_channel);
    HNode *bound = node();
    if (!bound)
        return done;
    if (bound->teleconInputs() > 0)
        bound->replaceLabelPlaceholder(done, false);
    // The second word is a number counted from 1, while the list is asked from 0: "Mic 3" takes
    // entry 2. A missing or unreadable number asks for entry -1. The rest of the text is replaced
    // by the fixed ending.
    if (bound->title().startsWith(QLatin1String("AMM")) && done.startsWith(QLatin1String("Mic"))) {
        const QStringList words = done.split(QLatin1Char(' '));
        const int n = words.size() > 1 ? toInt(words.at(1)) : 0;
        const QString entry = words.size() > 1 ? bound->listEntry(n - 1) : bound->listEntry(-1);
        done = entry + (on ? QStringLiteral(" UNMUTE") : QStringLiteral(" MUTE"));
    }
    return done;
}

bool WButton::processAttribute(const QString &name, const QString &text)
{
    if (!m_pWidget)
        return false;
    if (processRect(name, text) || processIdLink(name, text))
        return true;
    if (name == QLatin1String("title")) {
        setRootProperty("onText", text);
        setRootProperty("offText", text);
        setRootProperty("hasText", true);
    } else if (name == QLatin1String("ontext") || name == QLatin1String("offtext")) {
        const bool on = name == QLatin1String("ontext");
        setRootProperty(on ? "onText" : "offText", completeText(text, on));
        setRootProperty("hasText", true);
    } else if (name == QLatin1String("partialText")) {
        setRootProperty("partialText", text);
        setRootProperty("hasText", true);
    } else if (name == QLatin1String("onimage")) {
        readImage("onImage", text, m_onImageSource);
    } else if (name == QLatin1String("offimage")) {
        readImage("offImage", text, m_offImageSource);
    } else if (name == QLatin1String("partialImage")) {
        readImage("partialImage", text, m_partialImageSource);
    } else if (name == QLatin1String("imagesize")) {
        bool ok = false;
        const double size = text.toDouble(&ok);
        setRootProperty("imageSize", ok ? size : 0.0);
    } else if (name == QLatin1String("hasBorder")) {
        setRootProperty("hasBorder", toInt(text) != 0);
    } else if (name == QLatin1String("action")) {
        // The names are crossed: the "action" element holds the button type, and "buttonType"
        // holds the action. writeButtonElements writes them the same way, so both sides must
        // change together.
        setButtonType(text);
    } else if (name == QLatin1String("buttonType")) {
        setAction(text);
    } else if (name == QLatin1String("channel")) {
        // Stored directly, without the label changes of setChannel; for the logic actions
        // setAttributes later carries it into the binding.
        m_channel = text;
    } else if (name == QLatin1String("imageSet")) {
        // Each image read works out the set name again, so this element has the last word only
        // when it follows the images, as it does when saved.
        m_imageSet = text;
    } else if (name == QLatin1String("index1ForQuery")) {
        m_index1ForQuery = toInt(text);
    } else {
        return false;
    }
    return true;
}

bool WButton::saveXml(XmlWriter *writer)
{
    if (!writer || !m_pWidget)
        return false;
    // Nothing is written without the root item, because the texts and images are read back from
    // it.
    writer->writeStartElement(m_typeKey);
    WWidget::saveXml(writer);
    writeButtonElements(writer);
    writer->writeEndElement(m_typeKey);
    return true;
}

void WButton::writeButtonElements(XmlWriter *writer)
{
    if (rootProperty("hasText").toBool()) {
        writer->writeTextElement(QStringLiteral("ontext"), rootProperty("onText").toString());
        writer->writeTextElement(QStringLiteral("offtext"), rootProperty("offText").toString());
        const QString partial = rootProperty("partialText").toString();
        if (!partial.isEmpty())
            writer->writeTextElement(QStringLiteral("partialText"), partial);
    }
    if (rootProperty("hasImage").toBool()) {
        const QString folder = QStringLiteral("image");
        // The current picture path is saved, not the text it was read from. The writer supplies
        // the path to store for the "image" folder.
        writer->writeTextElement(
            QStringLiteral("onimage"),
            writer->archiveFilePath(rootProperty("onImage").toString(), folder));
        writer->writeTextElement(
            QStringLiteral("offimage"),
            writer->archiveFilePath(rootProperty("offImage").toString(), folder));
        const QString partial = rootProperty("partialImage").toString();
        if (!partial.isEmpty())
            writer->writeTextElement(QStringLiteral("partialImage"),
                                     writer->archiveFilePath(partial, folder));
        writer->writeTextElement(QStringLiteral("imagesize"), rootProperty("imageSize").toString());
    }
    writer->writeIntElement(QStringLiteral("hasBorder"),
                            rootProperty("hasBorder").toBool() ? 1 : 0);
    writer->writeTextElement(QStringLiteral("action"), typeName(m_type));
    writer->writeTextElement(QStringLiteral("buttonType"), actionName(m_action));
    writer->writeTextElement(QStringLiteral("channel"), m_channel);
    writer->writeTextElement(QStringLiteral("imageSet"), m_imageSet);
    writer->writeIntElement(QStringLiteral("index1ForQuery"), m_index1ForQuery);
}

// Property ids

QVariant WButton::propertyValue(PropertyId id) const
{
    namespace P = PropertyIds;
    switch (id) {
    case P::OnText:
        return m_pWidget ? rootProperty("onText").toString() : QString();
    case P::OffText:
        return m_pWidget ? rootProperty("offText").toString() : QString();
    case P::PartialText:
        return m_pWidget ? rootProperty("partialText").toString() : QString();
    case P::DisplayMode:
        return mode();
    case P::OnImage:
        return m_pWidget ? rootProperty("onImage").toString() : QString();
    case P::OffImage:
        return m_pWidget ? rootProperty("offImage").toString() : QString();
    case P::PartialImage:
        return m_pWidget ? rootProperty("partialImage").toString() : QString();
    case P::ChannelSelectable:
        return m_action == LogicChannel;
    case P::Channel:
        return m_channel;
    case P::ToggleOffered:
        // Offered only from position 2 on: "O,F,T" offers the toggle, while a set that lacks T
        // gives -1 and does not.
        return setPosition(QLatin1Char('T')) > 1;
    case P::PulseOffered:
        return setPosition(QLatin1Char('P')) > 1;
    case P::ButtonType:
        return m_type;
    case P::CurrentTab:
        return m_currentTab;
    case P::ChannelCount:
        // Without a node the editor gets 8 channels to choose from.
        return node() ? node()->logicCount() : 8;
    case P::OnOffOffered:
        return setPosition(QLatin1Char('O')) >= 0 && setPosition(QLatin1Char('F')) >= 0;
    case P::ButtonAction:
        return m_action;
    case P::ImageSet:
        return m_imageSet;
    default:
        return WWidget::propertyValue(id);
    }
}

void WButton::setPropertyValue(PropertyId id, const QVariant &value)
{
    namespace P = PropertyIds;
    const QString text = value.toString();
    switch (id) {
    case P::OnText:
        setRootProperty("onText", text);
        break;
    case P::OffText:
        setRootProperty("offText", text);
        break;
    case P::PartialText:
        setRootProperty("partialText", text);
        break;
    case P::DisplayMode:
        setMode(text);
        break;
    case P::OnImage:
        // A chosen file goes straight to the root item as a URL, without the key lookup in
        // resolveImage, and hasImage is not touched.
        setRootProperty("onImage", toFileUrl(text));
        break;
    case P::OffImage:
        setRootProperty("offImage", toFileUrl(text));
        break;
    case P::PartialImage:
        // An empty choice keeps the former partial image.
        if (!text.isEmpty())
            setRootProperty("partialImage", toFileUrl(text));
        break;
    case P::Channel:
        setChannel(text);
        break;
    case P::ButtonType:
        setButtonTypeValue(value.toInt());
        break;
    case P::CurrentTab:
        m_currentTab = value.toInt();
        break;
    case P::ImageSet:
        m_imageSet = text;
        applyImageSet();
        break;
    // These values are derived or fixed here, so a write is swallowed instead of being passed to
    // the base class.
    case P::ChannelSelectable:
    case P::ToggleOffered:
    case P::PulseOffered:
    case P::ChannelCount:
    case P::OnOffOffered:
    case P::ButtonAction:
        break;
    default:
        WWidget::setPropertyValue(id, value);
        break;
    }
    // An edit may have touched the texts or pictures, so the status is applied again; for types
    // other than the status one the call does nothing.
    if (m_action == ConnectionIndicator)
        onChangedStatusIndicator();
}

// Images

QString WButton::resolveImage(const QString &text) const
{
    for (const ImageKey &entry : kImageKeys) {
        // The key may stand anywhere in the text, so a full path ending in "mute_on.png" is also
        // resolved to the current accent.
        if (!text.contains(QLatin1String(entry.key)))
            continue;
        const QString folder = QLatin1String(entry.folder);
        if (folder.isEmpty())
            return QStringLiteral("../images/") + QLatin1String(entry.file);
        CDocument *own = model();
        // Skin and accent names come from the model, so without one these keys give an empty path;
        // the fixed images above do not need it. With accent "Blue", "mute_on" becomes
        // "../images/skins/Accent/Blue/mute_on.png".
        if (!own)
            return QString();
        if (folder == QLatin1String("accent"))
            return kAccents + own->accent() + QLatin1Char('/') + QLatin1String(entry.file);
        return kSkins + own->skin() + QLatin1Char('/') + QLatin1String(entry.file);
    }
    // An empty text clears the image without a warning, which the "Custom" set relies on.
    if (text.isEmpty())
        return text;
    const QString source = localImageSource(text);
    if (source.isEmpty())
        qCWarning(lcWidgets)
            << "Button image ignored: not an image key, resource, archive member or local file:"
            << text;
    return source;
}

void WButton::setImage(const char *property, const QString &text)
{
    if (!m_pWidget)
        return;
    setRootProperty(property, resolveImage(text));
    setRootProperty("hasImage", true);
}

void WButton::readImage(const char *property, const QString &text, QString &source)
{
    setImage(property, text);
    // The text as read is kept, because the resolved file name can differ from its key: "led_on"
    // becomes "ledOn.png", which the set lookup would not recognise.
    source = text;
    imageSetFromImages();
}

void WButton::imageSetFromImages()
{
    // Called after each image, so the result may be "Custom" until the last one is read: "mute_on"
    // alone matches no set, and adding "mute_off" gives "Mute/Unmute". The status icon needs all
    // three.
    const QString on = baseName(m_onImageSource);
    const QString off = baseName(m_offImageSource);
    const QString partial = baseName(m_partialImageSource);
    if (on == QLatin1String("mute_on") && off == QLatin1String("mute_off"))
        m_imageSet = QStringLiteral("Mute/Unmute");
    else if (on == QLatin1String("led_on") && off == QLatin1String("led_off"))
        m_imageSet = QStringLiteral("Green LED");
    else if (off == QLatin1String("setup_button"))
        m_imageSet = QStringLiteral("Setup Icon");
    else if (off == QLatin1String("connection_indicator_off")
             && on == QLatin1String("connection_indicator_on")
             && partial == QLatin1String("connection_indicator_partial"))
        m_imageSet = QStringLiteral("Connection Status Icon");
    else if (off == QLatin1String("set_all"))
        m_imageSet = QStringLiteral("Set All");
    else if (off == QLatin1String("reset_all"))
        m_imageSet = QStringLiteral("Reset All");
    else
        m_imageSet = QStringLiteral("Custom");
}

void WButton::applyImageSet()
{
    for (const ImageSetEntry &set : kImageSets) {
        if (m_imageSet != tr(set.name))
            continue;
        // Goes through setImage, not readImage, so the remembered source texts and the set name
        // stay unchanged. A set name found in no row changes nothing.
        setImage("onImage", QLatin1String(set.on));
        setImage("offImage", QLatin1String(set.off));
        if (set.partial)
            setImage("partialImage", QLatin1String(set.partial));
        return;
    }
}

QString WButton::mode() const
{
    if (!m_pWidget)
        return QString();
    // The mode is not stored but derived from the two flags, and it is empty when both are off.
    // setMode writes the same flags back.
    const bool hasText = rootProperty("hasText").toBool();
    const bool hasImage = rootProperty("hasImage").toBool();
    if (hasText && hasImage)
        return QStringLiteral("Text+Image");
    if (hasText)
        return QStringLiteral("Text");
    if (hasImage)
        return QStringLiteral("Image");
    return QString();
}

void WButton::setMode(const QString &text)
{
    if (!m_pWidget)
        return;
    if (text == QLatin1String("Text")) {
        setRootProperty("hasText", true);
        setRootProperty("hasImage", false);
    } else if (text == QLatin1String("Image")) {
        setRootProperty("hasText", false);
        setRootProperty("hasImage", true);
        // Fills in the pictures of the current set, since a button that showed only text may have
        // none. An unknown mode text leaves both flags alone.
        applyImageSet();
    } else if (text == QLatin1String("Text+Image")) {
        setRootProperty("hasText", true);
        setRootProperty("hasImage", true);
        applyImageSet();
    }
}

void WButton::reloadImages()
{
    if (!m_pWidget)
        return;
    for (const char *name : {"onImage", "offImage", "partialImage"}) {
        QString path = rootProperty(name).toString();
        // The property is written only when the path really changed, so custom pictures and paths
        // already up to date are left alone.
        if (retargetSkinImage(path))
            setRootProperty(name, path);
    }
}

bool WButton::retargetSkinImage(QString &path) const
{
    CDocument *own = model();
    if (path.isEmpty() || !own)
        return false;
    // The slash stays on the file name, so it can follow the folder name directly: with skin
    // "Light", "../images/skins/Dark/menu.png" becomes "../images/skins/Light/menu.png".
    const QString file = path.mid(path.lastIndexOf(QLatin1Char('/')));
    QString target;
    // The accent folder lies inside the skins folder, so it must be tested first; otherwise an
    // accent picture would be moved to a skin folder.
    if (path.contains(kAccents))
        target = kAccents + own->accent() + file;
    else if (path.contains(kSkins))
        target = kSkins + own->skin() + file;
    else
        return false;
    if (target == path)
        return false;
    path = target;
    return true;
}
