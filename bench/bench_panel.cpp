// Opening a panel file of 36 panels with 100 labels and frames each, once
// unbound and once with its 1,800 labels bound to the blocks of a 17k-node
// design, against a bare QXmlStreamReader pass over the same bytes plus the
// creation of as many items from the label and frame QML files without their
// widgets: what the panel shows, with none of our code. Exits with 1 when a
// ratio misses its target.
//
// A third file mixes text entries, text links and drop lists, against the
// same kind of baseline. Opening a drop list's pop-up over 1,000 entries is
// compared with showing a bare QML list of the same entries.
//
// Each file's open is also counted, after the timed rounds: the signals it
// emits per control against the baseline's per item; and the pop-up's signals
// against the bare list's. An extra pass over the
// controls that changes anything costs a few percent of the time, which the
// time ratio cannot tell from noise; its signals are there on any machine.
//
// The application's logging stays as a user's run has it.

#include "BenchDesign.h"
#include "BenchSupport.h"
#include "SignalCount.h"

#include "CComposite.h"
#include "HRoot.h"
#include "MModel.h"
#include "VQmlFrame.h"
#include "WDelegate.h"
#include "VModeManager.h"
#include "WDropList.h"
#include "WWidgetFactory.h"
#include "XTKWHandler.h"

#include <QApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <memory>

namespace {

constexpr int Scenes = 6;
constexpr int PanelsPerScene = 6;
constexpr int ControlsPerPanel = 100;                       // half labels, half frames
constexpr int DesignBlocks = Bench::OneProcessorBlocks / 2; // about 17k nodes kept
// Signals per control at open against the baseline's per item: right code
// reads 29.26 against 14.00 (2.090) for labels and frames, bound or not, and
// 85.42 against 63.00 (1.356) for choice controls, the same in every run. A
// pass over the new controls that moves each by one unit and back adds two
// per control (2.233 and 1.388) at a few percent of the time, inside the
// time ratio's noise. Each line leaves right code less than one more
// signal per control.
constexpr double PlainSignalsTarget = 2.15;
constexpr double ChoiceSignalsTarget = 1.37;
// The pop-up: 665 signals against the bare list's 391 (1.70) in every run;
// its list given a model and then another 744 (1.90), at no time the ratio
// sees (only the rows in view are made).
constexpr double PopupSignalsTarget = 1.8;

QByteArray label(int n, const QByteArray &binding)
{
    const QByteArray number = QByteArray::number(n);
    return "<Control name=\"Label " + number + "\" type=\"Label\"><id>" + number + "</id>" + binding
           + "<Property name=\"widget\"><label><x>" + QByteArray::number(n % 10 * 80) + "</x><y>"
           + QByteArray::number(n % 7 * 30) + "</y><width>75</width><height>20</height><z>" + number
           + "</z><xfract>0</xfract><yfract>0</yfract><widthfract>1</widthfract>"
             "<heightfract>1</heightfract><text>Level "
           + number
           + "</text><align>CENTER</align>"
             "<color>#FF102030</color><face>bold</face><scale>1.2</scale><edit>false</edit>"
             "</label></Property><Property name=\"attributes\"></Property></Control>\n";
}

QByteArray frame(int n)
{
    const QByteArray number = QByteArray::number(n);
    return "<Control name=\"Frame " + number + "\" type=\"Frame\"><id>" + number
           + "</id><Property name=\"widget\"><frame><x>" + QByteArray::number(n % 10 * 80)
           + "</x><y>" + QByteArray::number(n % 7 * 30)
           + "</y><width>120</width><height>30</height><z>" + number
           + "</z><shape>panel</shape><shadow>raised</shadow><fieldcolor>#40808080</fieldcolor>"
             "<bordercolor>#ff808080</bordercolor><borderwidth>2.5</borderwidth>"
             "<hasBorder>1</hasBorder></frame></Property><Property name=\"attributes\">"
             "</Property></Control>\n";
}

QByteArray rectangle(int n)
{
    return "<x>" + QByteArray::number(n % 10 * 80) + "</x><y>" + QByteArray::number(n % 7 * 30)
           + "</y><width>75</width><height>20</height><z>" + QByteArray::number(n)
           + "</z><xfract>0</xfract><yfract>0</yfract><widthfract>1</widthfract>"
             "<heightfract>1</heightfract>";
}

// A text entry, a text link or a drop list, in turn.
QByteArray choice(int n)
{
    const QByteArray number = QByteArray::number(n);
    QByteArray widget;
    QByteArray type;
    switch (n % 3) {
    case 0:
        type = "TextEdit";
        widget = "<textedit><id>2</id><link>1</link>" + rectangle(n) + "</textedit>";
        break;
    case 1:
        type = "TextLink";
        widget = "<textlink>" + rectangle(n) + "<paramidx>" + number
                 + "</paramidx><hasBorder>1</hasBorder><action>alternating</action>"
                   "<buttonType>mute</buttonType><channel>1</channel><imageSet></imageSet>"
                   "<index1ForQuery>-1</index1ForQuery><buttonmode>Button</buttonmode>"
                   "</textlink>";
        break;
    default:
        type = "DropList";
        widget = "<droplist>" + rectangle(n)
                 + "<msg>Source 1,Source 2,Source 3,Source 4</msg><index>1,2,3,4</index>"
                   "<hasBorder>1</hasBorder><align>Center</align></droplist>";
        break;
    }
    return "<Control name=\"Choice " + number + "\" type=\"" + type + "\"><id>" + number
           + "</id><Property name=\"widget\">" + widget
           + "</Property><Property name=\"attributes\"></Property></Control>\n";
}

QByteArray choicePanelFile()
{
    QByteArray bytes = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<QVX><Canvasroot><Scenes>\n";
    int n = 0;
    for (int s = 0; s < Scenes; ++s) {
        bytes += "<Scene name=\"Scene " + QByteArray::number(s + 1) + "\"><Panels>\n";
        for (int p = 0; p < PanelsPerScene; ++p) {
            bytes += "<Panel name=\"Panel " + QByteArray::number(p + 1)
                     + "\" type=\"custom\"><Controls>\n";
            for (int c = 0; c < ControlsPerPanel; ++c)
                bytes += choice(++n);
            bytes += "</Controls></Panel>\n";
        }
        bytes += "</Panels></Scene>\n";
    }
    return bytes + "</Scenes></Canvasroot></QVX>\n";
}

// A control QML file without its widget: the item as the file draws it.
QByteArray withoutWidget(const char *file)
{
    QFile qml(QStringLiteral(":/qmlcontrol/") + QLatin1String(file));
    if (!qml.open(QIODevice::ReadOnly))
        qFatal("no %s", file);
    QString text = QString::fromUtf8(qml.readAll());
    text.remove(QRegularExpression(QStringLiteral("\\n    W[A-Za-z]+ \\{[^}]*\\}")));
    text.remove(QRegularExpression(QStringLiteral("import w[a-z]+\\n")));
    return text.toUtf8();
}

// Bound labels name a gain block of the one processor by number, category
// and label, as a saved panel does.
QByteArray panelFile(bool bound)
{
    QByteArray bytes = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<QVX><Canvasroot><Scenes>\n";
    int n = 0;
    int labels = 0;
    for (int s = 0; s < Scenes; ++s) {
        bytes += "<Scene name=\"Scene " + QByteArray::number(s + 1) + "\"><Panels>\n";
        for (int p = 0; p < PanelsPerScene; ++p) {
            bytes += "<Panel name=\"Panel " + QByteArray::number(p + 1)
                     + "\" type=\"custom\"><Controls>\n";
            for (int c = 0; c < ControlsPerPanel; c += 2) {
                QByteArray binding;
                if (bound) {
                    const int block = labels * 6;
                    binding = "<block>Block " + QByteArray::number(block + 1) + "</block><nodeID>"
                              + QByteArray::number(100017 + block) + "</nodeID><nodeCategory>"
                              + QObject::tr("Blocks").toUtf8()
                              + "</nodeCategory><connection>Chassis|||1</connection>";
                }
                ++labels;
                bytes += label(++n, binding);
                bytes += frame(++n);
            }
            bytes += "</Controls></Panel>\n";
        }
        bytes += "</Panels></Scene>\n";
    }
    return bytes + "</Scenes></Canvasroot></QVX>\n";
}

int countControls(const CComposite *composite)
{
    int n = 0;
    for (const CControl *child : composite->children()) {
        if (const auto *inner = dynamic_cast<const CComposite *>(child))
            n += countControls(inner);
        else
            ++n;
    }
    return n;
}

void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

struct Canvas
{
    VQmlFrame frame;
    WWidgetFactory *pFactory = nullptr;

    Canvas()
    {
        frame.registerTypes();
        pFactory = new WWidgetFactory;
        pFactory->setContext(frame.engine()->rootContext());
        pFactory->setParentItem(frame.contentItem());
        WDelegate::instance()->setFactory(pFactory);
    }
    ~Canvas() { WDelegate::instance()->setFactory(nullptr); }

    // Each kind's own file without its widget: the items the panel shows,
    // made with none of our code. Item n of a file is of kind n % count.
    QList<QQmlComponent *> bareKinds(std::initializer_list<const char *> files)
    {
        QList<QQmlComponent *> kinds;
        for (const char *file : files) {
            auto *component = new QQmlComponent(frame.engine(), &frame);
            component->setData(withoutWidget(file),
                               QUrl(QStringLiteral("qrc:/qmlcontrol/") + QLatin1String(file)));
            if (component->isError())
                qFatal("bare %s: %s", file, qPrintable(component->errorString()));
            kinds.append(component);
        }
        return kinds;
    }

    // The baseline: the bytes read once with nothing done, and as many bare
    // items made under the canvas item. Given a count, its signals are
    // counted (and its time is worth nothing).
    double baseline(const QByteArray &bytes, int items, const QList<QQmlComponent *> &kinds,
                    long *pSignals = nullptr)
    {
        QList<QObject *> made;
        made.reserve(items);
        const double ms = Bench::cpuMsOrSignals(pSignals, [&] {
            QXmlStreamReader reader(bytes);
            while (!reader.atEnd())
                reader.readNext();
            if (reader.hasError())
                qFatal("bare pass failed");
            for (int i = 1; i <= items; ++i) {
                auto *item = qobject_cast<QQuickItem *>(
                    kinds.at(i % kinds.size())->create(frame.engine()->rootContext()));
                item->setParentItem(frame.contentItem());
                made.append(item);
            }
        });
        qDeleteAll(made);
        flushDeletes();
        return ms;
    }
};

} // namespace

int main(int argc, char *argv[])
{
    Bench::runHeadless();
    QApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        return 2;

    Bench::Shape shape{1, 16, DesignBlocks};
    const QString designPath =
        Bench::writeFile(dir.path(), QStringLiteral("design.tkw"), Bench::generateDesign(shape));
    HRoot design;
    if (!importDesignFile(&design, designPath, false, nullptr))
        qFatal("import failed");

    const QByteArray plainBytes = panelFile(false);
    const QByteArray boundBytes = panelFile(true);
    const QString plainPath = Bench::writeFile(dir.path(), QStringLiteral("plain.cpf"), plainBytes);
    const QString boundPath = Bench::writeFile(dir.path(), QStringLiteral("bound.cpf"), boundBytes);
    constexpr int Controls = Scenes * PanelsPerScene * ControlsPerPanel;

    Canvas canvas;
    MModel model;
    const auto open = [&](const QString &path, HRoot *root, long *pSignals = nullptr) {
        auto target = std::make_unique<CComposite>();
        const double ms = Bench::cpuMsOrSignals(pSignals, [&] {
            if (!target->loadFile(path, root, nullptr, QString(), &model))
                qFatal("panel file not read");
        });
        if (countControls(target.get()) != Controls)
            qFatal("panel file read %d controls of %d", countControls(target.get()), Controls);
        target.reset();
        flushDeletes();
        return ms;
    };

    const QByteArray choiceBytes = choicePanelFile();
    const QString choicePath =
        Bench::writeFile(dir.path(), QStringLiteral("choice.cpf"), choiceBytes);
    // Labels are the odd items of the label files, frames the even ones; the
    // choice file takes text entry, text link and drop list in turn.
    const QList<QQmlComponent *> bareLabelsFrames =
        canvas.bareKinds({"QmlFrame.qml", "QmlLabel.qml"});
    const QList<QQmlComponent *> bareChoices =
        canvas.bareKinds({"QmlTextEdit.qml", "QmlTextLink.qml", "QmlDroplist.qml"});

    // A drop list of 1,000 entries; its pop-up against a bare list of them.
    QStringList entries;
    for (int i = 1; i <= 1000; ++i)
        entries << QStringLiteral("Source %1").arg(i);
    canvas.frame.resize(800, 600);
    canvas.frame.show();
    // The canvas item of the running view, which the pop-up covers.
    auto *canvasItem = new QQuickItem(canvas.frame.contentItem());
    canvasItem->setSize(QSizeF(800, 600));
    VModeManager::instance()->setCanvasObject(canvasItem);
    auto *list = qobject_cast<WDropList *>(canvas.pFactory->create(QStringLiteral("droplist")));
    if (!list)
        qFatal("no drop list");
    list->setItemsFromText(entries.join(QLatin1Char(',')));
    list->setRootVisible(true);
    auto *bareList = new QQmlComponent(canvas.frame.engine(), &canvas.frame);
    bareList->setData("import QtQuick\nListView { anchors.fill: parent; model: entries\n"
                      "delegate: Text { width: ListView.view.width; height: 36; text: modelData }"
                      " }\n",
                      QUrl());
    canvas.frame.rootContext()->setContextProperty(QStringLiteral("entries"), entries);
    const auto openPopup = [&](long *pSignals = nullptr) {
        const double ms = Bench::cpuMsOrSignals(pSignals, [&] {
            QMetaObject::invokeMethod(list->rootItem(), "openPopup");
            if (!list->popup())
                qFatal("pop-up not opened");
            canvas.frame.grabWindow();
        });
        list->listSelect(-1);
        flushDeletes();
        return ms;
    };
    const auto showBareList = [&](long *pSignals = nullptr) {
        QQuickItem *item = nullptr;
        const double ms = Bench::cpuMsOrSignals(pSignals, [&] {
            item = qobject_cast<QQuickItem *>(bareList->create(canvas.frame.rootContext()));
            item->setParentItem(canvasItem);
            canvas.frame.grabWindow();
        });
        delete item;
        flushDeletes();
        return ms;
    };

    Bench::Pair plain;
    Bench::Pair bound;
    Bench::Pair choices;
    Bench::Pair popup;
    // Twenty-five rounds: a single round's ratio ranges from 0.8 to 4.6 on
    // two cores beside a busy neighbour. Nine rounds gave 2.69-2.98 there,
    // twenty-five 2.48-2.72 under the same neighbour.
    const int rounds = Bench::rounds(25);
    Bench::runRounds(
        rounds,
        {
            [&] { choices.baseline.add(canvas.baseline(choiceBytes, Controls, bareChoices)); },
            [&] { choices.step.add(open(choicePath, nullptr)); },
            [&] { popup.baseline.add(showBareList()); },
            [&] { popup.step.add(openPopup()); },
            [&] { plain.baseline.add(canvas.baseline(plainBytes, Controls, bareLabelsFrames)); },
            [&] { plain.step.add(open(plainPath, nullptr)); },
            [&] { bound.baseline.add(canvas.baseline(boundBytes, Controls, bareLabelsFrames)); },
            [&] { bound.step.add(open(boundPath, &design)); },
        });

    // After the timed rounds, one open of each file and one baseline each
    // with their signals counted.
    const auto signalsPerControl = [&](const QString &path, HRoot *root) {
        long n = 0;
        open(path, root, &n);
        return double(n) / Controls;
    };
    const auto baselineSignals = [&](const QByteArray &bytes, const QList<QQmlComponent *> &kinds) {
        long n = 0;
        canvas.baseline(bytes, Controls, kinds, &n);
        return double(n) / Controls;
    };
    const double plainSignals = signalsPerControl(plainPath, nullptr);
    const double plainBaseSignals = baselineSignals(plainBytes, bareLabelsFrames);
    const double boundSignals = signalsPerControl(boundPath, &design);
    const double boundBaseSignals = baselineSignals(boundBytes, bareLabelsFrames);
    const double choiceSignals = signalsPerControl(choicePath, nullptr);
    const double choiceBaseSignals = baselineSignals(choiceBytes, bareChoices);
    long popupSignals = 0;
    long bareListSignals = 0;
    openPopup(&popupSignals);
    showBareList(&bareListSignals);

    std::printf("CPU time, trimmed mean of %d alternating rounds; baseline: a bare "
                "QXmlStreamReader pass plus "
                "%d items from the same QML files without their widgets\n",
                rounds, Controls);
    Bench::Report report;
    // Debug bounds: medians of 4.35 and 4.09 measured on the Debug build
    // against a floor of bare items (6.0-6.7 and 7.3-8.0 before labels and
    // frames gave up their bindings); the floor of their own files is no less.
    report.ratio("panel open 36x100 labels, frames", "3600 controls", plain, 3.0, 6.0);
    report.ratio("panel open 1800 labels bound", "17k-node design", bound, 3.0, 6.0);
    report.ratio("panel open 36x100 choice controls", "3600 controls", choices, 3.0, 6.0);
    report.ratio("drop-list pop-up", "1000 entries", popup, 2.0, 4.0);
    std::printf("signals emitted per control at open, against the baseline's per item\n");
    report.work("panel open 36x100 labels, frames", "3600 controls", plainSignals, plainBaseSignals,
                PlainSignalsTarget);
    report.work("panel open 1800 labels bound", "17k-node design", boundSignals, boundBaseSignals,
                PlainSignalsTarget);
    report.work("panel open 36x100 choice controls", "3600 controls", choiceSignals,
                choiceBaseSignals, ChoiceSignalsTarget);
    report.work("drop-list pop-up", "1000 entries", double(popupSignals), double(bareListSignals),
                PopupSignalsTarget);
    return report.exitCode();
}
