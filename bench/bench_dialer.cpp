// Making dialer pads from their template (control, attributes, the pad with
// its display, keys and call row) against a bare baseline in the same run
// that uses none of the application's code: a QXmlStreamReader pass over the
// same template plus a plain QML pad of what a pad shows at rest: its display
// of two lines, and twelve digits and Call, each a press area, a picture and a
// hold timer with the bindings of a dial key, from the same image files at the
// same decoded size, in an engine of its own. Both sides' positioners are
// laid out inside the timing, as the window's polish would before the first
// frame. One more round each way counts the signals emitted per pad: work
// done twice shows there on any machine, however small its time.
// Exits with 1 when the ratio misses its target.

#include "BenchSupport.h"
#include "SignalCount.h"

#include "CComposite.h"
#include "CControl.h"
#include "HBlock.h"
#include "HChassis.h"
#include "HRoot.h"
#include "MModel.h"
#include "VQmlFrame.h"
#include "WDelegate.h"
#include "WDialer.h"
#include "WWidgetFactory.h"

#include <QApplication>
#include <QFile>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QXmlStreamReader>

#include <algorithm>
#include <memory>

namespace {

constexpr int Dialers = 20;
constexpr double Target = 2.0;
constexpr double DebugBound = 4.0;
// Signals per pad against the plain pad's, counted after the timed rounds:
// right code reads 1123 against 701 (1.60) in every run; each pad laid out
// at another size and then at its own 1637 (2.34).
constexpr double SignalsTarget = 1.8;
const QString kTemplate = QStringLiteral(":/data/NVA/PstnIn.xml");

// A pad drawn with plain items. A key is sized, pictured, pressed and held as
// a dial key is: the same picture bindings, the same press, hold, release and
// cancel handling, a five-second hold timer.
const char *const PlainPad = R"(import QtQuick
Item {
    id: pad
    z: 1
    property string colourName: "black"
    property real spacerSize: 3
    property real buttonWidth: Math.min((width - 2 * spacerSize) / 3, (height - 5 * spacerSize) / 6)
    property real buttonHeight: buttonWidth
    property string firstLine: ""
    property string secondLine: ""
    signal digit(string key)
    signal digitHeld(string key)
    signal digitHeldFiveSeconds(string key)
    signal callOrEnd(bool doNotSendEnd)

    function keyImage(key, look) {
        return "qrc:/images/dialer/" + colourName + "/" + key + look + ".png"
    }

    component Key: Item {
        id: key
        width: pad.buttonWidth
        height: pad.buttonHeight
        property string imageNormal: ""
        property string imageWhenPressed: ""
        property real imageSize: 1
        property string buttonState: "RELEASED"
        property bool wasHeld: false
        readonly property bool showsPressedImage: buttonState !== "RELEASED" && imageWhenPressed !== ""
        signal clicked()
        signal held()
        signal heldFiveSeconds()

        Timer {
            id: holdTimer
            interval: 5000
            repeat: false
            onTriggered: {
                if (area.pressed)
                    key.heldFiveSeconds()
            }
        }
        Image {
            width: key.width * key.imageSize
            height: key.height * key.imageSize
            x: (key.width - width) / 2
            y: (key.height - height) / 2
            source: key.showsPressedImage ? key.imageWhenPressed : key.imageNormal
            fillMode: Image.PreserveAspectFit
            sourceSize.width: 128
            sourceSize.height: 128
        }
        MouseArea {
            id: area
            anchors.fill: parent
            onPressed: {
                key.wasHeld = false
                key.buttonState = "PRESSED"
                holdTimer.restart()
            }
            onPressAndHold: {
                key.wasHeld = true
                key.buttonState = "HELD"
            }
            onReleased: {
                key.buttonState = "RELEASED"
                holdTimer.stop()
                if (key.wasHeld)
                    key.held()
                else
                    key.clicked()
            }
            onCanceled: {
                key.buttonState = "RELEASED"
                holdTimer.stop()
            }
        }
    }

    Column {
        anchors.centerIn: parent
        spacing: pad.spacerSize
        Rectangle {
            width: 3 * pad.buttonWidth + 2 * pad.spacerSize
            height: pad.buttonHeight
            color: "transparent"
            border.width: 1
            border.color: pad.colourName
            radius: pad.buttonWidth / 4
            Text {
                anchors.top: parent.top
                anchors.left: parent.left
                anchors.right: parent.right
                height: parent.height / 2
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignBottom
                text: pad.firstLine
                textFormat: Text.PlainText
                elide: Text.ElideLeft
                font.family: "Helvetica"
                font.pixelSize: Math.max(1, 0.3 * pad.buttonHeight)
            }
            Text {
                anchors.bottom: parent.bottom
                anchors.left: parent.left
                anchors.right: parent.right
                height: parent.height / 2
                horizontalAlignment: Text.AlignHCenter
                text: pad.secondLine
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.family: "Helvetica"
                font.pixelSize: Math.max(1, 0.25 * pad.buttonHeight)
            }
        }
        Grid {
            columns: 3
            spacing: pad.spacerSize
            Repeater {
                model: ["1", "2", "3", "4", "5", "6", "7", "8", "9", "*", "0", "#"]
                Key {
                    required property string modelData
                    readonly property string imageKey: modelData === "*" ? "asterisk"
                                                       : modelData === "#" ? "pound" : modelData
                    imageNormal: pad.keyImage(imageKey, "_normal")
                    imageWhenPressed: pad.keyImage(imageKey, "_pressed")
                    onClicked: pad.digit(modelData)
                    onHeld: modelData >= "1" && modelData <= "9" ? pad.digitHeld(modelData)
                                                                 : pad.digit(modelData)
                    onHeldFiveSeconds: {
                        if (modelData === "9")
                            pad.digitHeldFiveSeconds(modelData)
                    }
                }
            }
        }
        Row {
            spacing: pad.spacerSize
            Item {
                width: pad.buttonWidth
                height: pad.buttonHeight
            }
            Key {
                imageNormal: "qrc:/images/dialer/call.png"
                onClicked: pad.callOrEnd(false)
                onHeld: pad.callOrEnd(false)
            }
        }
    }
}
)";

void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The image sources under an item, resolved; every image has to be decoded
// by then, or the comparison would time no image work.
void collectImages(QQuickItem *item, const QUrl &base, QStringList &sources)
{
    if (item->inherits("QQuickImage")) {
        constexpr int Ready = 1;
        const QUrl url = item->property("source").toUrl();
        if (!url.isEmpty() && item->property("status").toInt() != Ready)
            qFatal("an image was not loaded at once");
        if (!url.isEmpty())
            sources << base.resolved(url).toString();
    }
    for (QQuickItem *child : item->childItems())
        collectImages(child, base, sources);
}

// Lays out what is still to be laid out under an item, as the window's
// polish before a frame would: a row, column or grid whose children changed
// after it completed places them again. Both sides pay it, so a pad laid out
// twice shows its second layout.
void layOut(QQuickItem *item)
{
    if (item->inherits("QQuickBasePositioner"))
        item->ensurePolished();
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children)
        layOut(child);
}

// The texts under an item, in order.
void collectTexts(QQuickItem *item, QStringList &texts)
{
    if (item->inherits("QQuickText"))
        texts << item->property("text").toString();
    for (QQuickItem *child : item->childItems())
        collectTexts(child, texts);
}

// What the bare pass takes from the template: the dialer's widget element.
struct PadFields
{
    int width = 0;
    int height = 0;
    QString colour;
};

PadFields readTemplate()
{
    QFile file(kTemplate);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("template missing");
    QXmlStreamReader reader(file.readAll());
    PadFields fields;
    bool inDialer = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement()) {
            if (reader.isEndElement() && reader.name() == QLatin1String("Control"))
                inDialer = false;
            continue;
        }
        const QStringView name = reader.name();
        if (name == QLatin1String("Control")) {
            inDialer = reader.attributes().value(QLatin1String("name")) == QLatin1String("Dialer");
        } else if (inDialer && name == QLatin1String("dialer")) {
            while (reader.readNextStartElement()) {
                const QString field = reader.name().toString();
                const QString text = reader.readElementText();
                if (field == QLatin1String("width"))
                    fields.width = text.toInt();
                else if (field == QLatin1String("height"))
                    fields.height = text.toInt();
                else if (field == QLatin1String("primaryColor"))
                    fields.colour = text;
            }
        }
    }
    if (reader.hasError() || fields.width <= 0 || fields.height <= 0 || fields.colour.isEmpty())
        qFatal("no dialer in the template");
    return fields;
}

} // namespace

int main(int argc, char *argv[])
{
    Bench::runHeadless();
    QApplication app(argc, argv);
    Bench::quietLogs();

    VQmlFrame frame;
    frame.registerTypes();
    auto *factory = new WWidgetFactory;
    factory->setContext(frame.engine()->rootContext());
    factory->setParentItem(frame.contentItem());
    WDelegate::instance()->setFactory(factory);

    HRoot root;
    auto *chassis = new HChassis;
    chassis->setLabel(QStringLiteral("Main Rack"));
    root.addChild(chassis);
    auto *block = new HBlock;
    block->setLabel(QStringLiteral("PSTN 1"));
    chassis->addChild(block);
    MModel model;

    const auto makeDialers = [&](std::vector<std::unique_ptr<CComposite>> &made) {
        for (int i = 0; i < Dialers; ++i) {
            auto panel = std::make_unique<CComposite>();
            if (!panel->loadFile(kTemplate, &root, block, QStringLiteral("Dialer"), &model)
                || panel->count() != 1 || !panel->at(0)->findWidget(QStringLiteral("dialer")))
                qFatal("dialer not made from its template");
            made.push_back(std::move(panel));
            layOut(qobject_cast<QQuickItem *>(
                made.back()->at(0)->findWidget(QStringLiteral("dialer"))->rootItem()));
        }
    };

    // The plain pads have an engine of their own, as a pad of another program
    // would: in one engine the floor's rounds would collect the product's
    // garbage and flatter the product.
    QQmlEngine plainEngine;
    QQmlComponent plain(&plainEngine);
    plain.setData(PlainPad, QUrl());
    if (plain.isError())
        qFatal("plain pad: %s", qPrintable(plain.errorString()));
    // The display's lines at rest, as the dialer shows them.
    QString firstLine;
    QString secondLine;
    const auto makePlain = [&](QList<QObject *> &made) {
        for (int i = 0; i < Dialers; ++i) {
            const PadFields fields = readTemplate();
            auto *pad = qobject_cast<QQuickItem *>(
                plain.createWithInitialProperties({{QStringLiteral("width"), fields.width},
                                                   {QStringLiteral("height"), fields.height},
                                                   {QStringLiteral("colourName"), fields.colour},
                                                   {QStringLiteral("firstLine"), firstLine},
                                                   {QStringLiteral("secondLine"), secondLine}},
                                                  plainEngine.rootContext()));
            if (!pad)
                qFatal("plain pad not made");
            pad->setParentItem(frame.contentItem());
            layOut(pad);
            made.append(pad);
        }
    };

    // Both sides show the same pictures, decoded at once: a pad at rest
    // shows its twelve keys and Call, and the same lines of text.
    QStringList sources;
    QStringList plainSources;
    QStringList texts;
    QStringList plainTexts;
    {
        std::vector<std::unique_ptr<CComposite>> one;
        makeDialers(one);
        auto *dialer =
            qobject_cast<WDialer *>(one.front()->at(0)->findWidget(QStringLiteral("dialer")));
        auto *dialerItem = qobject_cast<QQuickItem *>(dialer->rootItem());
        collectImages(dialerItem, QUrl(QStringLiteral("qrc:/qmlcontrol/QmlDialer.qml")), sources);
        for (const char *line : {"line1", "line2"}) {
            auto *text = dialerItem->findChild<QQuickItem *>(QLatin1String(line));
            if (!text)
                qFatal("the dialer has no display line %s", line);
            texts << text->property("text").toString();
        }
        firstLine = dialer->idString().isEmpty() ? dialer->displayText() : dialer->idString();
        secondLine = dialer->statusText();
        QList<QObject *> made;
        makePlain(made);
        collectImages(qobject_cast<QQuickItem *>(made.front()), QUrl(), plainSources);
        collectTexts(qobject_cast<QQuickItem *>(made.front()), plainTexts);
        qDeleteAll(made);
        one.clear();
        flushDeletes();
    }
    if (sources.size() != 13 || plainSources != sources)
        qFatal("the plain pad shows other images than the dialer's %d", int(sources.size()));
    if (plainTexts != texts)
        qFatal("the plain pad shows other texts than the dialer's: %s against %s",
               qPrintable(plainTexts.join(QLatin1Char('|'))),
               qPrintable(texts.join(QLatin1Char('|'))));

    const auto step = [&] {
        std::vector<std::unique_ptr<CComposite>> made;
        const double ms = Bench::cpuMs([&] { makeDialers(made); });
        made.clear();
        flushDeletes();
        return ms;
    };
    const auto baseline = [&] {
        QList<QObject *> made;
        const double ms = Bench::cpuMs([&] { makePlain(made); });
        qDeleteAll(made);
        flushDeletes();
        return ms;
    };

    Bench::Pair pair;
    // A round takes a tenth of a second and the engine's collections land in
    // some rounds only: eleven at least, so that the trimmed mean counts them
    // at their share of the rounds.
    const int rounds = Bench::rounds(11);
    Bench::runRounds(rounds, {
                                 [&] { pair.baseline.add(baseline()); },
                                 [&] { pair.step.add(step()); },
                             });
    // After the timed rounds, one round each way with its signals counted.
    const auto signalsPerPad = [&](const auto &make, auto &made) {
        const long n = Bench::signalsOf([&] { make(made); });
        return double(n) / Dialers;
    };
    std::vector<std::unique_ptr<CComposite>> countedDialers;
    QList<QObject *> countedPlain;
    const double padSignals = signalsPerPad(makeDialers, countedDialers);
    const double plainSignals = signalsPerPad(makePlain, countedPlain);
    countedDialers.clear();
    qDeleteAll(countedPlain);
    flushDeletes();

    std::printf("CPU time, trimmed mean of %d alternating rounds; baseline: %d template reads and "
                "plain pads "
                "of %d keys\n",
                rounds, Dialers, int(sources.size()));
    Bench::Report report;
    report.ratio("dialer from its template", "20 pads", pair, Target, DebugBound);
    report.work("dialer from its template", "signals per pad", padSignals, plainSignals,
                SignalsTarget);
    WDelegate::instance()->setFactory(nullptr);
    return report.exitCode();
}
