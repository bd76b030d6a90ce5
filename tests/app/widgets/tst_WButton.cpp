// Buttons: what a press and a release send and show for each type, the
// reply guard, the pulse, channels and texts, the panel-file element, the
// connection indicator, image keys and sets, and skin and accent changes.
#include <QtTest>

#include "app/widgets/AmplifierFixture.h"
#include "support/CanvasTestEnv.h"
#include "HRoot.h"
#include "PProtocol.h"
#include "TTransform.h"
#include "USkinLoader.h"
#include "WButton.h"

#include <QXmlStreamReader>

using WidgetTest::Canvas;
using WidgetTest::Elements;

namespace {
// A transform that keeps the byte it is given and answers a set reply.
class ByteTransform : public TTransform
{
public:
    // Sending takes two steps: the button first stores its byte here, then passes the transform to
    // sendValue, which reads data. Replies go the other way: a test sets reply and emits
    // replyValueReady, and the button fetches the byte through replyByte.
    void setData(quint8 value) override { data = value; }
    void replyByte(quint8 &value) const override { value = reply; }
    quint8 data = 0;
    quint8 reply = 0;
};

// Records the byte of every value it is asked to send.
class SendingProtocol : public PProtocol
{
public:
    bool sendValue(TTransform *transform) override
    {
        // The cast holds because makeButton binds this protocol together with a ByteTransform;
        // another transform type must not be sent through it.
        sent << int(static_cast<ByteTransform *>(transform)->data);
        return true;
    }
    QList<int> sent;
};

class LogicNode : public HNode
{
public:
    // Fills the base class fields directly. The action count gives the number of channels and the
    // places of set all and reset all; the input labels feed the text rule for nodes titled
    // AMM-Gated.
    LogicNode(int actions, const QStringList &inputs = {})
    {
        m_logicCount = actions;
        m_inputLabels = inputs;
    }
};
} // namespace

// Checks buttons from both ends. makeButton builds one from elements and binds it to m_transform
// and m_protocol: a press, by mouse or by a direct outputPressed call, leaves its byte in
// m_protocol.sent, and replies are played in through m_transform. The shown state is read from the
// root item. The byte is a place in the comma-separated set list, so in F,O,T the letters stand at
// 0, 1 and 2. The amplifier tests use neither object: there the button writes to the fixture's
// peer and follows its repository.
class tst_WButton : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void alternatingClicksSendAndShow();
    void replyWaitsForGuard();
    void pressAndReleaseByType_data();
    void pressAndReleaseByType();
    void pulseShowsFlippedStateBriefly();
    void setupButtonOpensSetupMenu();
    void logicSetAndResetTakeChannelFromActions_data();
    void logicSetAndResetTakeChannelFromActions();
    void channelPlaceholderFollowsChannel();
    void textsTakeNodeLabelsAndInputLabels_data();
    void textsTakeNodeLabelsAndInputLabels();
    void savedElementKeepsTypeAndAction();
    void connectionIndicatorFollowsStatus_data();
    void connectionIndicatorFollowsStatus();
    void imageTextsResolve_data();
    void imageTextsResolve();
    void everyKeyedImageIsCompiledIn();
    void imageSetNameFollowsImages_data();
    void imageSetNameFollowsImages();
    void modesAndSetsChangeImages();
    void skinAndAccentRetargetShownImages();
    void answersItsPropertyIds();
    void amplifierMuteWritesAndFollowsOutsideItsGuard_data();
    void amplifierMuteWritesAndFollowsOutsideItsGuard();
    void amplifierInputShownMutedOnlyWhenReported_data();
    void amplifierInputShownMutedOnlyWhenReported();

private:
    // A button on the shown panel, read from these elements and bound.
    WButton *makeButton(const Elements &elements, const QString &set = QString(),
                        HNode *node = nullptr)
    {
        // Model and node are attached before the elements are fed, so that texts and channels can
        // draw on the node's labels and counts. The set list and both bindings are in place before
        // the button gets its attributes. A node passed in is added to m_root. Null comes back if
        // the element yields no button.
        auto *control = new CControl;
        control->setModel(&m_pCanvas->model);
        if (node) {
            m_root.addChild(node);
            control->setNode(node);
        }
        m_pCanvas->home->addChild(control);
        auto *button = qobject_cast<WButton *>(
            WidgetTest::feedWidget(*control, QStringLiteral("button"), elements));
        if (!button)
            return nullptr;
        control->setVisible(true);
        // The list of values this control offers, such as F,O,T. The letters in it decide whether
        // a toggle or pulse can be sent, and their places decide the byte.
        control->attributes().setAttribute(QStringLiteral("list"), QStringLiteral("set"), set);
        m_transform.setAttributes(&control->attributes());
        button->setTransform(&m_transform);
        button->setProtocol(&m_protocol);
        button->setAttributes(&control->attributes());
        return button;
    }
    void click(WButton *button, bool release = true)
    {
        QVERIFY(QTest::qWaitForWindowExposed(&m_pCanvas->env.frame));
        auto *root = qobject_cast<QQuickItem *>(button->rootItem());
        const QPoint centre =
            root->mapToScene(QPointF(root->width() / 2, root->height() / 2)).toPoint();
        QTest::mousePress(&m_pCanvas->env.frame, Qt::LeftButton, {}, centre);
        if (release)
            QTest::mouseRelease(&m_pCanvas->env.frame, Qt::LeftButton, {}, centre);
    }
    static bool shownOn(WButton *button) { return button->rootProperty("checked").toBool(); }
    // As if the 5 s after the last touch had passed.
    static void endGuard(WButton *button)
    {
        // The accessor gives a const reference, hence the cast. Stopping emits no timeout, so the
        // button can learn that the guard has ended only by looking whether the timer is active.
        const_cast<QTimer &>(button->replyGuardTimer()).stop();
    }

    // Made in init and deleted in cleanup for each test. The members below live as long as the
    // test object, which is why init empties the sent list and resets the reply.
    Canvas *m_pCanvas = nullptr;
    HRoot m_root;
    ByteTransform m_transform;
    SendingProtocol m_protocol;
};

void tst_WButton::init()
{
    WidgetTest::qmlWarnings().clear();
    m_pCanvas = new Canvas;
    m_protocol.sent.clear();
    m_transform.reply = 0;
}

void tst_WButton::cleanup()
{
    delete m_pCanvas;
    m_pCanvas = nullptr;
    QVERIFY2(WidgetTest::qmlWarnings().isEmpty(), qPrintable(WidgetTest::qmlWarnings().join('\n')));
}

void tst_WButton::alternatingClicksSendAndShow()
{
    // In F,O,T the letter O is at 1 and F at 0, so turning on sends 1 and turning off sends 0; the
    // T plays no part for this type. The second click comes within the reply guard, which holds
    // back replies but not presses.
    WButton *button = makeButton({{"width", "80"},
                                  {"height", "40"},
                                  {"ontext", "ON"},
                                  {"offtext", "OFF"},
                                  {"action", "alternating"},
                                  {"buttonType", "mute"}},
                                 QStringLiteral("F,O,T"));
    QVERIFY(button);
    auto *caption = button->rootItem()->findChild<QQuickItem *>(QStringLiteral("caption"));
    QCOMPARE(caption->property("text").toString(), QStringLiteral("OFF"));
    click(button);
    QCOMPARE(m_protocol.sent, QList<int>{1});
    QVERIFY(shownOn(button));
    QCOMPARE(caption->property("text").toString(), QStringLiteral("ON"));
    click(button);
    QCOMPARE(m_protocol.sent, (QList<int>{1, 0}));
    QVERIFY(!shownOn(button));

    // No presses in edit mode.
    m_pCanvas->setEditMode(true);
    click(button);
    QCOMPARE(m_protocol.sent.size(), 2);
}

void tst_WButton::replyWaitsForGuard()
{
    WButton *button = makeButton({{"action", "alternating"}}, QStringLiteral("F,O,T"));
    QVERIFY(button);
    button->outputPressed();
    QCOMPARE(button->replyGuardTimer().interval(), 5000);
    QVERIFY(button->replyGuardTimer().isActive());
    // The device still answers off while the button is shown on, as with a reply that was under
    // way before the press. The guard keeps the button on; the same reply is taken once the guard
    // is over.
    m_transform.reply = 0;
    emit m_transform.replyValueReady();
    QVERIFY(shownOn(button));

    endGuard(button);
    emit m_transform.replyValueReady();
    QVERIFY(!shownOn(button));
    m_transform.reply = 1;
    emit m_transform.replyValueReady();
    QVERIFY(shownOn(button));
    // A reply is shown, never sent back.
    QCOMPARE(m_protocol.sent, QList<int>{1});
}

// Each row gives the state set by a reply, then the bytes and the shown state after the press and
// after the release. An empty list means that the step sends nothing.
void tst_WButton::pressAndReleaseByType_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("set");
    QTest::addColumn<bool>("onBefore");
    QTest::addColumn<QList<int>>("pressSends");
    QTest::addColumn<bool>("onWhileHeld");
    QTest::addColumn<QList<int>>("releaseSends");
    QTest::addColumn<bool>("onAfter");
    using L = QList<int>;
    // Press and release both flip the state and send the result: from off 1 then 0, from on 0 then
    // 1. The button so ends where it began.
    QTest::newRow("sequence") << "sequence"
                              << "logicSet"
                              << "F,O" << false << L{1} << true << L{0} << false;
    QTest::newRow("sequence, on before") << "sequence"
                                         << "logicSet"
                                         << "F,O" << true << L{0} << false << L{1} << true;
    // With this action the bytes are 1 then 0 from either state, but the state shown afterwards is
    // the opposite of the one before the press: off ends on, on ends off. With another action, as
    // in the virtualGPI row, the same type started from off ends off.
    QTest::newRow("logic channel, off before") << "sendOthenF"
                                               << "logicChannel"
                                               << "F,O" << false << L{1} << true << L{0} << true;
    QTest::newRow("logic channel, on before") << "sendOthenF"
                                              << "logicChannel"
                                              << "F,O" << true << L{1} << true << L{0} << false;
    QTest::newRow("send on then off") << "sendOthenF"
                                      << "virtualGPI"
                                      << "F,O" << false << L{1} << true << L{0} << false;
    // One byte is sent on the press, the place of T: 2 in F,O,T and 0 in T,F,O. The button shows
    // the flipped state at once, without waiting for a reply, and the release adds nothing.
    QTest::newRow("toggle") << "toggle"
                            << "mute"
                            << "F,O,T" << false << L{2} << true << L{} << true;
    QTest::newRow("toggle, T first") << "toggle"
                                     << "mute"
                                     << "T,F,O" << false << L{0} << true << L{} << true;
    // The button is still on after the release because the test does not wait for the pulse timer
    // to flip it back.
    QTest::newRow("pulse, P first") << "pulse"
                                    << "mute"
                                    << "P,F,O" << false << L{0} << true << L{} << true;
    // A set without T gives no byte to send, so the press must not change the shown state either.
    // A pulse without P is treated alike, even though T is there.
    QTest::newRow("toggle without T") << "toggle"
                                      << "mute"
                                      << "F,O" << false << L{} << false << L{} << false;
    QTest::newRow("pulse without P") << "pulse"
                                     << "mute"
                                     << "F,O,T" << false << L{} << false << L{} << false;
    QTest::newRow("none") << "none"
                          << "mute"
                          << "F,O" << false << L{} << false << L{} << false;
    // The menu and status types, like none, send no value and flip no state. Unlike a refused
    // toggle they do so without a warning, so the test announces none for them.
    QTest::newRow("setup menu") << "showSetupMenu"
                                << "setup"
                                << "F,O" << false << L{} << false << L{} << false;
    QTest::newRow("connection status") << "showConnectionStatus"
                                       << "connectionIndicator"
                                       << "F,O" << false << L{} << false << L{} << false;
}

void tst_WButton::pressAndReleaseByType()
{
    QFETCH(QString, type);
    QFETCH(QString, action);
    QFETCH(QString, set);
    QFETCH(bool, onBefore);
    QFETCH(QList<int>, pressSends);
    QFETCH(bool, onWhileHeld);
    QFETCH(QList<int>, releaseSends);
    QFETCH(bool, onAfter);
    WButton *button = makeButton({{"action", type}, {"buttonType", action}}, set);
    QVERIFY(button);
    // The starting state has to come in as a reply. It is accepted because no press has opened the
    // guard yet.
    m_transform.reply = onBefore ? 1 : 0;
    emit m_transform.replyValueReady();
    QCOMPARE(shownOn(button), onBefore);

    const bool refused = type == QLatin1String("toggle") || type == QLatin1String("pulse");
    // Announced before the press, since the warning comes during it. QTest also fails a test whose
    // announced message does not appear, so the refusal must be logged.
    if (refused && pressSends.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("nothing sent"));
    button->outputPressed();
    QCOMPARE(m_protocol.sent, pressSends);
    QCOMPARE(shownOn(button), onWhileHeld);
    button->outputReleased();
    QCOMPARE(m_protocol.sent, pressSends + releaseSends);
    QCOMPARE(shownOn(button), onAfter);
    // Every release opens the reply window, whatever the type.
    QVERIFY(button->replyGuardTimer().isActive());
}

void tst_WButton::pulseShowsFlippedStateBriefly()
{
    // P is fourth in the list, so a pulse sends 3. The shown state runs off, on by the first
    // press, off by the second, and on again when the timer flips it at its end. That last flip
    // sends nothing, so two bytes remain the total.
    WButton *button = makeButton({{"action", "pulse"}}, QStringLiteral("F,O,T,P"));
    QVERIFY(button);
    button->outputPressed();
    QCOMPARE(m_protocol.sent, QList<int>{3});
    QVERIFY(shownOn(button));
    QCOMPARE(button->pulseTimer().interval(), 200);
    const int remaining = button->pulseTimer().remainingTime();
    // A second press flips back and sends again without restarting the timer.
    button->outputPressed();
    QCOMPARE(m_protocol.sent, (QList<int>{3, 3}));
    QVERIFY(!shownOn(button));
    QVERIFY(button->pulseTimer().remainingTime() <= remaining);
    QTRY_VERIFY(!button->pulseTimer().isActive());
    QVERIFY(shownOn(button));
    QCOMPARE(m_protocol.sent.size(), 2);
}

void tst_WButton::setupButtonOpensSetupMenu()
{
    CControl *control = m_pCanvas->load(QStringLiteral(":/data/Graphics/SettingsButton.xml"));
    QVERIFY(control);
    auto *button = qobject_cast<WButton *>(control->findWidget(QStringLiteral("button")));
    QVERIFY(button);
    QCOMPARE(button->imageSet(), QStringLiteral("Setup Icon"));
    click(button);
    QQuickItem *menu = nullptr;
    // The menu is a child of the window's content and not of the button, so it is picked out there
    // by its command.
    for (QQuickItem *item : m_pCanvas->env.frame.contentItem()->childItems()) {
        if (item->property("command").toString() == QLatin1String("system"))
            menu = item;
    }
    QVERIFY(menu);
    QVERIFY(menu->isVisible());
    QCOMPARE(menu->property("title").toString(), QStringLiteral("Setup"));
    QVERIFY(m_protocol.sent.isEmpty());
}

void tst_WButton::logicSetAndResetTakeChannelFromActions_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("channel");
    // The node has 16 actions, and the two group actions come right after them: set all is 17 and
    // reset all 18, in place of the 5 the element names. The single-channel action keeps its 5.
    QTest::newRow("set all") << "logicSet"
                             << "17";
    QTest::newRow("reset all") << "logicReset"
                               << "18";
    QTest::newRow("logic channel keeps its own") << "logicChannel"
                                                 << "5";
    // Action names are matched with their case. LogicSet is therefore unknown and falls back to
    // mute, which keeps the channel text 5 but does not use it.
    QTest::newRow("unknown action is mute") << "LogicSet"
                                            << "5";
}

void tst_WButton::logicSetAndResetTakeChannelFromActions()
{
    QFETCH(QString, action);
    QFETCH(QString, channel);
    WButton *button = makeButton({{"channel", "5"}, {"buttonType", action}}, QStringLiteral("F,O"),
                                 new LogicNode(16));
    QVERIFY(button);
    QCOMPARE(button->channel(), channel);
    const bool logic = action == QLatin1String("logicSet") || action == QLatin1String("logicReset")
                       || action == QLatin1String("logicChannel");
    // Mute reads back as 0, the logic actions as something else. The channel goes into the second
    // index for the logic actions; in the mute row that index must be 0 although the channel is 5.
    QCOMPARE(button->propertyValue(PropertyIds::ButtonAction).toInt() != 0, logic);
    QCOMPARE(m_transform.attributes()->index2(), logic ? channel.toInt() : 0);
    QCOMPARE(button->propertyValue(PropertyIds::ChannelCount).toInt(), 16);
}

void tst_WButton::channelPlaceholderFollowsChannel()
{
    WButton *button = makeButton({{"channel", "3"},
                                  {"ontext", "*Channel* Toggle"},
                                  {"offtext", "*Channel* Toggle"},
                                  {"buttonType", "logicChannel"},
                                  {"action", "sendOthenF"}},
                                 QStringLiteral("F,O"), new LogicNode(8));
    QVERIFY(button);
    QCOMPARE(button->propertyValue(PropertyIds::OnText).toString(), QStringLiteral("Ch3 Toggle"));
    QCOMPARE(m_transform.attributes()->index2(), 3);
    // The placeholder was already replaced by Ch3 when this is set, and yet both texts and the
    // index have to move to 4 together; a text left at Ch3 would name a channel the button no
    // longer drives.
    button->setPropertyValue(PropertyIds::Channel, QStringLiteral("4"));
    QCOMPARE(button->propertyValue(PropertyIds::OnText).toString(), QStringLiteral("Ch4 Toggle"));
    QCOMPARE(button->propertyValue(PropertyIds::OffText).toString(), QStringLiteral("Ch4 Toggle"));
    QCOMPARE(m_transform.attributes()->index2(), 4);

    QTest::ignoreMessage(QtWarningMsg, "m_channel is not convertable to int. Value is: x");
    button->processAttribute(QStringLiteral("channel"), QStringLiteral("x"));
    // Binding again makes the button work out the index anew. The text x is no number, so the
    // index falls to 0 and does not keep the 4.
    button->setAttributes(m_transform.canvasAttributes());
    QCOMPARE(m_transform.attributes()->index2(), 0);
}

void tst_WButton::textsTakeNodeLabelsAndInputLabels_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("label") << "Logic"
                           << "ontext"
                           << "*LABEL* Ch1 ON"
                           << "Logic 2 Ch1 ON";
    // For a node titled AMM-Gated the number in the text is a place counted from 1 in the input
    // labels: Mic 3 takes Chair, Mic 1 takes Left. The word after it follows the element, UNMUTE
    // for ontext and MUTE for offtext.
    QTest::newRow("input label, on") << "AMM-Gated"
                                     << "ontext"
                                     << "Mic 3 UNMUTE"
                                     << "Chair UNMUTE";
    QTest::newRow("input label, off") << "AMM-Gated"
                                      << "offtext"
                                      << "Mic 1 MUTE"
                                      << "Left MUTE";
    // Without a usable number the name is empty and the suffix stays, with its leading blank. Mic
    // alone shows that the suffix is added by the button and not copied from the text. In the next
    // row 9 is beyond the three labels and gives the same result.
    QTest::newRow("no number") << "AMM-Gated"
                               << "ontext"
                               << "Mic"
                               << " UNMUTE";
    QTest::newRow("beyond the labels") << "AMM-Gated"
                                       << "ontext"
                                       << "Mic 9 UNMUTE"
                                       << " UNMUTE";
    QTest::newRow("other block") << "Gain"
                                 << "ontext"
                                 << "Mic 3 UNMUTE"
                                 << "Mic 3 UNMUTE";
}

void tst_WButton::textsTakeNodeLabelsAndInputLabels()
{
    QFETCH(QString, title);
    QFETCH(QString, element);
    QFETCH(QString, text);
    QFETCH(QString, shown);
    auto *node = new LogicNode(8, {"Left", "Right", "Chair"});
    node->setLabel(QStringLiteral("Logic 2"));
    node->setTitle(title);
    WButton *button = makeButton({{element, text}}, QStringLiteral("F,O"), node);
    QVERIFY(button);
    const char *property = element == QLatin1String("ontext") ? "onText" : "offText";
    QCOMPARE(button->rootProperty(property).toString(), shown);

    // A reloaded design renames the texts that begin with the old label.
    emit node->labelChangedByReload(shown.left(4), QStringLiteral("Renamed"));
    // The first four characters stand in for the old label, so one check serves the rows alike:
    // Logic 2 Ch1 ON loses Logi and becomes Renamedc 2 Ch1 ON. What follows the matched beginning
    // must be kept unchanged.
    QCOMPARE(button->rootProperty(property).toString(), QStringLiteral("Renamed") + shown.mid(4));
}

void tst_WButton::savedElementKeepsTypeAndAction()
{
    const Elements file{{"x", "10"},
                        {"y", "20"},
                        {"width", "80"},
                        {"height", "40"},
                        {"ontext", "On"},
                        {"offtext", "Off"},
                        {"onimage", "mute_on"},
                        {"offimage", "mute_off"},
                        {"imagesize", "0.8"},
                        {"hasBorder", "1"},
                        {"action", "sequence"},
                        {"buttonType", "virtualGPO"},
                        {"channel", "2"},
                        {"index1ForQuery", "7"}};
    WButton *button = makeButton(file, QStringLiteral("F,O"));
    QVERIFY(button);
    const QByteArray xml = WidgetTest::widgetXml(button);
    QCOMPARE(WidgetTest::elementTexts(xml, "action"), QStringList{"sequence"});
    QCOMPARE(WidgetTest::elementTexts(xml, "buttonType"), QStringList{"virtualGPO"});
    // The short keys come out as resolved paths, the on image from the accent folder and the off
    // image from the skin folder. The set name checked below was not among the elements; it is
    // derived from the pair of images.
    QCOMPARE(WidgetTest::elementTexts(xml, "onimage"),
             QStringList{"../images/skins/Accent/Blue/mute_on.png"});
    QCOMPARE(WidgetTest::elementTexts(xml, "offimage"),
             QStringList{"../images/skins/Light/mute_off.png"});
    QCOMPARE(WidgetTest::elementTexts(xml, "imageSet"), QStringList{"Mute/Unmute"});
    QCOMPARE(WidgetTest::elementTexts(xml, "imagesize"), QStringList{"0.8"});
    QCOMPARE(WidgetTest::elementTexts(xml, "hasBorder"), QStringList{"1"});
    QCOMPARE(WidgetTest::elementTexts(xml, "index1ForQuery"), QStringList{"7"});
    QVERIFY(WidgetTest::elementTexts(xml, "partialText").isEmpty());

    // Read back, the stored resource paths resolve to the same images.
    Elements back;
    QXmlStreamReader reader(xml);
    // The first call enters the button's own element; the loop then visits its children, and
    // readElementText moves past the end of each. Their order is kept, which matters because a
    // later element can override an earlier one.
    reader.readNextStartElement();
    while (reader.readNextStartElement())
        back.append({reader.name().toString(), reader.readElementText()});
    WButton *again = makeButton(back, QStringLiteral("F,O"));
    QVERIFY(again);
    // Compares the whole text, so a value that changes on its way through reading and writing
    // shows up even if it has no check of its own above.
    QCOMPARE(WidgetTest::widgetXml(again), xml);
    QCOMPARE(again->buttonType(), int(WButton::Sequence));
    QCOMPARE(again->action(), int(WButton::VirtualGpo));
    QVERIFY(again->rootProperty("isSequence").toBool());
}

void tst_WButton::connectionIndicatorFollowsStatus_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("on");
    QTest::addColumn<bool>("partial");
    QTest::addColumn<QString>("image");
    // The status arrives as an image path, and the image it names decides: green is on, yellow is
    // partial and not on, red is neither. An empty status is shown like red.
    QTest::newRow("all connected")
        << "../../images/skins/Light/indicator_grn.png" << true << false << "indicator_grn";
    QTest::newRow("some connected")
        << "../../images/skins/Light/indicator_ylw.png" << false << true << "indicator_ylw";
    QTest::newRow("none connected")
        << "../../images/skins/Light/indicator_red.png" << false << false << "indicator_red";
    QTest::newRow("no status yet") << "" << false << false << "indicator_red";
}

void tst_WButton::connectionIndicatorFollowsStatus()
{
    QFETCH(QString, status);
    QFETCH(bool, on);
    QFETCH(bool, partial);
    QFETCH(QString, image);
    CControl *control = m_pCanvas->load(QStringLiteral(":/data/Graphics/ConnectionIndicator.xml"));
    QVERIFY(control);
    auto *button = qobject_cast<WButton *>(control->findWidget(QStringLiteral("button")));
    QVERIFY(button);
    QCOMPARE(button->imageSet(), QStringLiteral("Connection Status Icon"));
    QVERIFY(button->rootProperty("isTristateButton").toBool());
    button->setAttributes(nullptr); // binds to the model's status
    m_pCanvas->model.setQmlRootProperty("connectInd", status);
    // Tells the button to read the status just stored; in the other order it would read the old
    // one.
    emit m_pCanvas->model.changedStatusIndicator();
    QCOMPARE(shownOn(button), on);
    QCOMPARE(button->rootProperty("isPartialStateActive").toBool(), partial);
    auto *picture = button->rootItem()->findChild<QQuickItem *>(QStringLiteral("picture"));
    QVERIFY(picture->property("source").toUrl().toString().endsWith(image + ".png"));
    // A property write looks at the status again.
    button->setPropertyValue(PropertyIds::CurrentTab, 1);
    QCOMPARE(shownOn(button), on);
}

void tst_WButton::imageTextsResolve_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("path");
    QTest::newRow("mute on") << "mute_on"
                             << "../images/skins/Accent/Blue/mute_on.png";
    QTest::newRow("mute off") << "mute_off"
                              << "../images/skins/Light/mute_off.png";
    // The text reset_all contains set_all, so a search for the shorter key first would pick the
    // wrong image. In the same way green_led_off contains led_off.
    QTest::newRow("reset all before set all") << "reset_all"
                                              << "../images/skins/Light/resetAll.png";
    QTest::newRow("set all") << "set_all"
                             << "../images/skins/Light/setAll.png";
    QTest::newRow("green before red off") << "green_led_off"
                                          << "../images/ledOffGreen.png";
    // A path stored under another skin is searched for its key and pointed to the current one,
    // here from Dark to Light. A panel saved with one skin can thus be shown with another.
    QTest::newRow("stored path keeps its key") << "../images/skins/Dark/mute_off.png"
                                               << "../images/skins/Light/mute_off.png";
    QTest::newRow("fixed LED path") << "../images/ledOn.png"
                                    << "../images/ledOn.png";
    QTest::newRow("resource") << ":/images/ledRed.png"
                              << "qrc:/images/ledRed.png";
    // A network address is refused and gives an empty path, as does a resource that does not
    // exist. Both come with a warning, which the test expects for just those rows.
    QTest::newRow("network") << "http://127.0.0.1:1/x.png"
                             << "";
    QTest::newRow("missing resource") << "../images/none.png"
                                      << "";
}

void tst_WButton::imageTextsResolve()
{
    QFETCH(QString, text);
    QFETCH(QString, path);
    WButton *button = makeButton({{"action", "alternating"}});
    QVERIFY(button);
    if (path.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Button image ignored"));
    QCOMPARE(button->resolveImage(text), path);
}

void tst_WButton::everyKeyedImageIsCompiledIn()
{
    WButton *button = makeButton({{"action", "alternating"}});
    QVERIFY(button);
    const QStringList keys{"mute_on",
                           "mute_off",
                           "green_led_off",
                           "led_off",
                           "led_on",
                           "red_led",
                           "reset_all",
                           "set_all",
                           "setup_button",
                           "connection_indicator_off",
                           "connection_indicator_on",
                           "connection_indicator_partial"};
    QStringList skins;
    QStringList accents;
    QVERIFY(USkinLoader::readList(QStringLiteral(":/skins/SkinList.txt"), &skins));
    QVERIFY(USkinLoader::readList(QStringLiteral(":/skins/AccentList.txt"), &accents));
    // The settings are written without applySkin, so this relies on resolveImage reading skin and
    // accent from them at the time of the call.
    for (const QString &skin : std::as_const(skins)) {
        for (const QString &accent : std::as_const(accents)) {
            m_pCanvas->settings.setAttribute(QStringLiteral("skin"), skin);
            m_pCanvas->settings.setAttribute(QStringLiteral("accent"), accent);
            for (const QString &key : keys) {
                const QString path = button->resolveImage(key);
                // Turns the relative path into a resource path by replacing its two dots with a
                // colon: ../images/ledOn.png becomes :/images/ledOn.png.
                QVERIFY2(QFile::exists(QStringLiteral(":") + path.mid(2)), qPrintable(path));
            }
        }
    }
}

void tst_WButton::imageSetNameFollowsImages_data()
{
    QTest::addColumn<Elements>("elements");
    QTest::addColumn<QString>("set");
    QTest::newRow("mute") << Elements{{"onimage", "mute_on"}, {"offimage", "mute_off"}}
                          << "Mute/Unmute";
    QTest::newRow("green LED") << Elements{{"onimage", "led_on"}, {"offimage", "led_off"}}
                               << "Green LED";
    // The name is worked out from the on and off images together. This pair matches no known set
    // and gives Custom, although an element of its own can still state Red LED, as the last row
    // does.
    QTest::newRow("red LED is custom")
        << Elements{{"onimage", "red_led"}, {"offimage", "green_led_off"}} << "Custom";
    QTest::newRow("indicator before partial") << Elements{{"onimage", "connection_indicator_on"},
                                                          {"offimage", "connection_indicator_off"}}
                                              << "Custom";
    QTest::newRow("reset all") << Elements{{"offimage", "reset_all"}} << "Reset All";
    QTest::newRow("stored paths") << Elements{{"onimage", "../images/skins/Accent/Red/mute_on.png"},
                                              {"offimage", "../images/skins/Dark/mute_off.png"}}
                                  << "Mute/Unmute";
    // Elements are applied in order. The two images give Green LED first, and the imageSet element
    // after them replaces that name.
    QTest::newRow("later element wins")
        << Elements{{"onimage", "led_on"}, {"offimage", "led_off"}, {"imageSet", "Red LED"}}
        << "Red LED";
}

void tst_WButton::imageSetNameFollowsImages()
{
    QFETCH(Elements, elements);
    QFETCH(QString, set);
    WButton *button = makeButton(elements);
    QVERIFY(button);
    QCOMPARE(button->imageSet(), set);
}

void tst_WButton::modesAndSetsChangeImages()
{
    WButton *button = makeButton({{"ontext", "A"}, {"offtext", "B"}});
    QVERIFY(button);
    QCOMPARE(button->mode(), QStringLiteral("Text"));
    // Images on with no set name: no image changes.
    button->setPropertyValue(PropertyIds::DisplayMode, QStringLiteral("Image"));
    QCOMPARE(button->mode(), QStringLiteral("Image"));
    QCOMPARE(button->rootProperty("onImage").toString(), QString());

    button->setPropertyValue(PropertyIds::ImageSet, QStringLiteral("Set All"));
    QCOMPARE(button->rootProperty("onImage").toString(),
             QStringLiteral("../images/skins/Light/setAll.png"));
    button->setPropertyValue(PropertyIds::DisplayMode, QStringLiteral("Text+Image"));
    QCOMPARE(button->mode(), QStringLiteral("Text+Image"));
    // Custom names no images, so both are cleared. The image part stays switched on, since that
    // depends on the display mode; choosing Text below turns it off.
    button->setPropertyValue(PropertyIds::ImageSet, QStringLiteral("Custom"));
    QCOMPARE(button->rootProperty("onImage").toString(), QString());
    QCOMPARE(button->rootProperty("offImage").toString(), QString());
    QVERIFY(button->rootProperty("hasImage").toBool());
    button->setPropertyValue(PropertyIds::DisplayMode, QStringLiteral("Text"));
    QVERIFY(!button->rootProperty("hasImage").toBool());
    button->setPropertyValue(PropertyIds::DisplayMode, QStringLiteral("text"));
    QCOMPARE(button->mode(), QStringLiteral("Text"));
}

void tst_WButton::skinAndAccentRetargetShownImages()
{
    WButton *button = makeButton({{"width", "60"},
                                  {"height", "60"},
                                  {"onimage", "mute_on"},
                                  {"offimage", "mute_off"},
                                  {"partialImage", "led_on"},
                                  {"action", "alternating"}},
                                 QStringLiteral("F,O"));
    QVERIFY(button);
    m_pCanvas->settings.setAttribute(QStringLiteral("skin"), QStringLiteral("Dark"));
    m_pCanvas->settings.setAttribute(QStringLiteral("accent"), QStringLiteral("Red"));
    // Makes a button already shown resolve its images again. The off image follows the skin and
    // the on image the accent; the partial image has a fixed path that neither changes.
    m_pCanvas->settings.applySkin();
    QCOMPARE(button->rootProperty("offImage").toString(),
             QStringLiteral("../images/skins/Dark/mute_off.png"));
    QCOMPARE(button->rootProperty("onImage").toString(),
             QStringLiteral("../images/skins/Accent/Red/mute_on.png"));
    QCOMPARE(button->rootProperty("partialImage").toString(),
             QStringLiteral("../images/ledOn.png"));

    // Pressed, the button shows the red mute symbol.
    click(button);
    QVERIFY(shownOn(button));
    auto *picture = button->rootItem()->findChild<QQuickItem *>(QStringLiteral("picture"));
    // Polled because the image may still be loading; a grab before it is ready would lack the
    // symbol.
    QTRY_COMPARE(picture->property("status").toInt(), 1 /* Image.Ready */);
    const QImage shot = m_pCanvas->env.frame.grabWindow();
    // The grab counts device pixels, the item coordinates do not. At a ratio of 2 an item edge at
    // 30 lies at pixel 60, so the area is scaled before it is scanned.
    const qreal ratio = shot.width() / qreal(m_pCanvas->env.frame.width());
    const QRectF area = picture->mapRectToScene(QRectF(0, 0, picture->width(), picture->height()));
    int red = 0;
    for (int y = int(area.top() * ratio); y < int(area.bottom() * ratio); ++y) {
        for (int x = int(area.left() * ratio); x < int(area.right() * ratio); ++x) {
            const QColor c = shot.pixelColor(x, y);
            // Counts a pixel as red if red is above 180 while green and blue are below 80, which
            // leaves room for small differences in shade. The limit of 50 below asks for a visible
            // patch, not for an exact image.
            red += c.red() > 180 && c.green() < 80 && c.blue() < 80 ? 1 : 0;
        }
    }
    QVERIFY2(red > 50, qPrintable(QString::number(red)));
}

void tst_WButton::answersItsPropertyIds()
{
    WButton *button = makeButton({{"action", "toggle"}, {"buttonType", "logicChannel"}},
                                 QStringLiteral("F,O,T,P"));
    QVERIFY(button);
    QCOMPARE(button->propertyValue(PropertyIds::ToggleOffered).toBool(), true);
    QCOMPARE(button->propertyValue(PropertyIds::PulseOffered).toBool(), true);
    QCOMPARE(button->propertyValue(PropertyIds::OnOffOffered).toBool(), true);
    QCOMPARE(button->propertyValue(PropertyIds::ChannelSelectable).toBool(), true);
    // Without a node the count is 8; with one it comes from the node, as in the test with 16
    // actions.
    QCOMPARE(button->propertyValue(PropertyIds::ChannelCount).toInt(), 8);
    QCOMPARE(button->propertyValue(PropertyIds::ButtonType).toInt(), int(WButton::Toggle));
    button->setPropertyValue(PropertyIds::ButtonType, int(WButton::ShowSetupMenu));
    QVERIFY(button->rootProperty("isSetupButton").toBool());
    button->setPropertyValue(PropertyIds::ButtonAction, 3);
    QCOMPARE(button->action(), int(WButton::LogicChannel));

    // A plain local path is turned into a file URL. The empty value set afterwards does not clear
    // the image: the path set before stays.
    button->setPropertyValue(PropertyIds::PartialImage, QStringLiteral("/tmp/x.png"));
    QCOMPARE(button->propertyValue(PropertyIds::PartialImage).toString(),
             QStringLiteral("file:///tmp/x.png"));
    button->setPropertyValue(PropertyIds::PartialImage, QString());
    QCOMPARE(button->propertyValue(PropertyIds::PartialImage).toString(),
             QStringLiteral("file:///tmp/x.png"));
    button->setPropertyValue(PropertyIds::PartialText, QStringLiteral("Half"));
    QCOMPARE(button->propertyValue(PropertyIds::PartialText).toString(), QStringLiteral("Half"));

    // An unknown type name keeps the type.
    QVERIFY(!button->setButtonType(QStringLiteral("Toggle")));
    QCOMPARE(button->buttonType(), int(WButton::ShowSetupMenu));
}

void tst_WButton::amplifierMuteWritesAndFollowsOutsideItsGuard_data()
{
    QTest::addColumn<int>("direction");
    QTest::addColumn<int>("last");
    QTest::newRow("output channel") << int(HAudioIO::Output) << 11;
    QTest::newRow("input") << int(HAudioIO::Input) << 12;
}

void tst_WButton::amplifierMuteWritesAndFollowsOutsideItsGuard()
{
    using AmplifierFixture::Amplifier;
    QFETCH(int, direction);
    QFETCH(int, last);
    const bool input = direction == HAudioIO::Input;
    Amplifier amplifier(last);
    QVERIFY(amplifier.ready);
    CControl *control = amplifier.load(QStringLiteral("Mute"), direction, 2);
    QVERIFY(control);
    auto *button = qobject_cast<WButton *>(control->findWidget(QStringLiteral("button")));
    QVERIFY(button && button->isQrmDevice());
    // Asks the peer and not the button, so it tells whether a write has arrived there.
    const auto muted = [&] { return input ? amplifier.peer.inputMute(2) : amplifier.peer.mute(2); };
    const auto poll = [&](bool on) {
        // Both entries listed: a reply of a single input mute changes nothing.
        amplifier.repository()->handleReply(Amplifier::reply(
            input ? QList<QByteArray>{Amplifier::inputMute(0, false), Amplifier::inputMute(2, on)}
                  : QList<QByteArray>{Amplifier::outputMute(2, on)}));
    };

    // A press writes the new state to its own channel only, and shows it.
    QSignalSpy echoed(amplifier.repository(), &QrmRestApiRepository::qrmRestPostSuccess);
    button->outputPressed();
    // Waits twice, since the write travels to the peer and its answer comes back later. With the
    // echo handled here, the polls below are not mixed up with it.
    QTRY_VERIFY(muted());
    QTRY_COMPARE(echoed.size(), 1);
    QVERIFY(shownOn(button));
    QCOMPARE(amplifier.peer.writes(), 1);
    // Input 2 and output 2 share a number; the write must not touch the one of the other
    // direction.
    QVERIFY(!(input ? amplifier.peer.mute(2) : amplifier.peer.inputMute(2)));

    // Within the guard a poll of the old state leaves it; after, it shows.
    QVERIFY(button->replyGuardTimer().isActive());
    QCOMPARE(button->replyGuardTimer().interval(), 5000);
    // The same old state is played in twice: the first is ignored in the guard, the second is
    // taken once endGuard has stopped it. The poll with true then shows that the display follows
    // both ways.
    poll(false);
    QVERIFY(shownOn(button));
    endGuard(button);
    poll(false);
    QVERIFY(!shownOn(button));
    poll(true);
    QVERIFY(shownOn(button));

    // A second press writes the state back.
    button->outputPressed();
    QTRY_VERIFY(!muted());
    // The second press made the second write; the three polls in between added none, as they
    // change the display alone.
    QCOMPARE(amplifier.peer.writes(), 2);
}

void tst_WButton::amplifierInputShownMutedOnlyWhenReported_data()
{
    using AmplifierFixture::Amplifier;
    QTest::addColumn<QByteArrayList>("values");
    QTest::addColumn<bool>("shown");
    // Input 2 is the second entry here, so it has to be found by its number and not by its place
    // in the list.
    QTest::newRow("reported muted")
        << QByteArrayList{Amplifier::inputMute(0, false), Amplifier::inputMute(2, true)} << true;
    // The second entry is muted but is input 3. Taking it for input 2 would show a mute that was
    // not reported.
    QTest::newRow("not reported, a later input muted")
        << QByteArrayList{Amplifier::inputMute(0, false), Amplifier::inputMute(3, true)} << false;
    // Inputs 0 and 1 are muted and the button is on 2: the search runs out of entries and must
    // give not muted.
    QTest::newRow("not reported, beyond those reported")
        << QByteArrayList{Amplifier::inputMute(0, true), Amplifier::inputMute(1, true)} << false;
}

// The device's reply names inputs by number; one it has not named yet is not
// known to be muted.
void tst_WButton::amplifierInputShownMutedOnlyWhenReported()
{
    using AmplifierFixture::Amplifier;
    QFETCH(QByteArrayList, values);
    QFETCH(bool, shown);
    Amplifier amplifier(13);
    QVERIFY(amplifier.ready);
    CControl *control = amplifier.load(QStringLiteral("Mute"), HAudioIO::Input, 2);
    QVERIFY(control);
    auto *button = qobject_cast<WButton *>(control->findWidget(QStringLiteral("button")));
    QVERIFY(button && button->isQrmDevice());
    QSignalSpy polled(amplifier.repository(), &QrmRestApiRepository::qrmRestPostSuccess);
    amplifier.repository()->handleReply(Amplifier::reply(values));
    // Proves that the reply was handled before the button is looked at; otherwise the rows
    // expecting false could pass on the untouched state.
    QCOMPARE(polled.size(), 1);
    QCOMPARE(shownOn(button), shown);
}

QTEST_MAIN(tst_WButton)
#include "tst_WButton.moc"
