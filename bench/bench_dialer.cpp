// Making dialer controls from their template (pad, buttons, key images),
// against creating in the same run plain QML items holding as many image
// children of the same files. Exits with 1 when the ratio misses its target.

#include "BenchSupport.h"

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
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>

#include <memory>

namespace {

constexpr int Dialers = 20;
const QString kTemplate = QStringLiteral(":/data/NVA/PstnIn.xml");

void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The image sources under an item, as its file resolved them; every image
// has to be decoded by then, or the comparison would time no image work.
void collectImages(QQuickItem *item, QStringList &sources)
{
    if (item->inherits("QQuickImage")) {
        constexpr int Ready = 1;
        if (!item->property("source").toUrl().isEmpty()
            && item->property("status").toInt() != Ready)
            qFatal("an image was not loaded at once");
        const QUrl url = item->property("source").toUrl();
        const QString source =
            url.isEmpty() ? QString()
                          : QUrl(QStringLiteral("qrc:/qmlcontrol/")).resolved(url).toString();
        if (!source.isEmpty())
            sources << source;
    }
    for (QQuickItem *child : item->childItems())
        collectImages(child, sources);
}

} // namespace

int main(int argc, char *argv[])
{
    Bench::runHeadless();
    QApplication app(argc, argv);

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
        }
    };

    // The images one pad shows, for the baseline.
    QStringList sources;
    {
        std::vector<std::unique_ptr<CComposite>> one;
        makeDialers(one);
        WWidget *dialer = one.front()->at(0)->findWidget(QStringLiteral("dialer"));
        collectImages(qobject_cast<QQuickItem *>(dialer->rootItem()), sources);
        one.clear();
        flushDeletes();
    }
    // At rest a pad shows its twelve keys and Call. The plain images ask for
    // the pad's decoded size, so both meet the same entries of the image cache.
    if (sources.size() < 13)
        qFatal("the pad shows %d images", int(sources.size()));
    QByteArray plainQml = "import QtQuick\nItem {\n";
    for (const QString &source : std::as_const(sources))
        plainQml += "    Image { width: 50; height: 50; fillMode: Image.PreserveAspectFit; "
                    "sourceSize.width: 128; sourceSize.height: 128; source: \""
                    + source.toUtf8() + "\" }\n";
    plainQml += "}\n";
    QQmlComponent plain(frame.engine());
    plain.setData(plainQml, QUrl());
    if (plain.isError())
        qFatal("plain component: %s", qPrintable(plain.errorString()));
    {
        std::unique_ptr<QObject> probe(plain.create(frame.engine()->rootContext()));
        QStringList loaded;
        collectImages(qobject_cast<QQuickItem *>(probe.get()), loaded);
        if (loaded != sources)
            qFatal("the plain item shows other images");
    }

    const auto step = [&] {
        std::vector<std::unique_ptr<CComposite>> made;
        const double ms = Bench::elapsedMs([&] { makeDialers(made); });
        made.clear();
        flushDeletes();
        return ms;
    };
    const auto baseline = [&] {
        QList<QObject *> made;
        const double ms = Bench::elapsedMs([&] {
            for (int i = 0; i < Dialers; ++i) {
                auto *item =
                    qobject_cast<QQuickItem *>(plain.create(frame.engine()->rootContext()));
                item->setParentItem(frame.contentItem());
                made.append(item);
            }
        });
        qDeleteAll(made);
        flushDeletes();
        return ms;
    };

    Bench::Pair pair;
    const int rounds = Bench::rounds();
    Bench::runRounds(rounds, {
                                 [&] { pair.baseline.add(baseline()); },
                                 [&] { pair.step.add(step()); },
                             });
    std::printf("median of %d alternating rounds; baseline: %d plain items of %d images each\n",
                rounds, Dialers, int(sources.size()));
    Bench::Report report;
    report.ratio("dialer from its template", "20 pads", pair, 2.0, 4.0);
    WDelegate::instance()->setFactory(nullptr);
    return report.exitCode();
}
