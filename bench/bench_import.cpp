// Design import and reload against a bare SAX pass over the same bytes, in
// one run, on the designs a large installation has: eight processors, one
// processor holding 8.5k and 34k nodes (the growth over a fourfold design),
// and 800 parameter sets. Prints each
// ratio with its spread and the resident memory per imported node; exits
// with 1 when a ratio misses its target.
//
// The application's logging stays as a user's run has it.

#include "BenchDesign.h"
#include "BenchSupport.h"

#include "HRoot.h"
#include "XTKWHandler.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QXmlDefaultHandler>
#include <QXmlInputSource>
#include <QXmlSimpleReader>

#include <memory>

namespace {

using Bench::Pair;
using Bench::Samples;

// Resident bytes per imported node, measured on the 34k design: 872 to 876
// since equal texts are shared (1,300 before); the ceiling leaves right code
// a quarter of room (876 is 76 % of it) and fails nodes holding the reader's
// copies again (1,306).
constexpr double NodeBytesCeiling = 1150;
// Growth over a fourfold design: linear work reads 4, quadratic 16; the line
// sits between them, far from both.
constexpr double GrowthTarget = 6.0;

void bareSaxPass(const QByteArray &bytes)
{
    QXmlSimpleReader reader;
    QXmlDefaultHandler handler;
    reader.setContentHandler(&handler);
    reader.setErrorHandler(&handler);
    QXmlInputSource source;
    source.setData(bytes);
    if (!reader.parse(&source, false))
        qFatal("bare pass failed");
}

// The import entry's steps with an explicit reload flag.
bool readDesign(HRoot *pRoot, const QString &path, bool reload)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QXmlSimpleReader reader;
    QXmlInputSource source;
    XTKWHandler handler;
    handler.setReload(reload);
    handler.setDesignContent(file.readAll());
    source.setData(handler.designContent());
    handler.install(&reader);
    handler.setRoot(pRoot);
    return reader.parse(&source, false);
}

int countNodes(const HNode *pNode)
{
    int n = 0;
    for (int i = 0; const HNode *pChild = pNode->childAt(i); ++i)
        n += 1 + countNodes(pChild);
    return n;
}

struct Design
{
    Design(const char *designName, Bench::Shape designShape)
        : name(designName)
        , shape(designShape)
    {
    }

    const char *name;
    Bench::Shape shape;
    QByteArray bytes;
    QString path;
    std::unique_ptr<HRoot> reloaded; // the tree every reload reads into
    int nodes = 0;
    Pair import;
    Pair reload;

    void prepare(const QTemporaryDir &dir)
    {
        bytes = Bench::generateDesign(shape);
        path =
            Bench::writeFile(dir.path(), QString::fromLatin1(name) + QStringLiteral(".tkw"), bytes);
        reloaded = std::make_unique<HRoot>();
        if (!importDesignFile(reloaded.get(), path, false, nullptr))
            qFatal("import failed");
        nodes = countNodes(reloaded.get());
    }

    QList<std::function<void()>> steps()
    {
        return {
            [this] { import.baseline.add(Bench::cpuMs([this] { bareSaxPass(bytes); }));
    },
            [this] {
        // A fresh tree each time, torn down after the clock stops.
        auto root = std::make_unique<HRoot>();
                import.step.add(Bench::cpuMs([&] {
                    if (!importDesignFile(root.get(), path, false, nullptr))
                        qFatal("import failed");
                }));
}, [this] { reload.baseline.add(Bench::cpuMs([this] { bareSaxPass(bytes); })); }, [this] {
    reload.step.add(Bench::cpuMs([this] {
        if (!readDesign(reloaded.get(), path, true))
            qFatal("reload failed");
    }));
    if (countNodes(reloaded.get()) != nodes)
        qFatal("reload changed the tree");
},
};
}

QByteArray size() const
{
    return QStringLiteral("%1 nodes %2 MB")
        .arg(nodes)
        .arg(bytes.size() / 1e6, 0, 'f', 1)
        .toLatin1();
}
}
;

} // namespace

int main(int argc, char *argv[])
{
    Bench::runHeadless();
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        return 2;

    using Bench::OneProcessorBlocks;
    Design eight{"eight-processors", {}};
    Design quarter{"one-processor-quarter", {1, 16, OneProcessorBlocks / 4}};
    Design full{"one-processor", {1, 16, OneProcessorBlocks}};
    Design sets{"parameter-sets", {8, 16, 2484, -1, 800}};
    Design *designs[] = {&eight, &quarter, &full, &sets};

    // Memory first, while the heap holds nothing else of size.
    double nodeKiB = 0;
    int memoryNodes = 0;
    {
        auto root = std::make_unique<HRoot>();
        const QByteArray bytes = Bench::generateDesign(full.shape);
        const QString path = Bench::writeFile(dir.path(), QStringLiteral("memory.tkw"), bytes);
        const double withBytes = Bench::residentKiB();
        if (!importDesignFile(root.get(), path, false, nullptr))
            qFatal("import failed");
        nodeKiB = Bench::residentKiB() - withBytes;
        memoryNodes = countNodes(root.get());
    }

    for (Design *design : designs)
        design->prepare(dir);

    QList<std::function<void()>> steps;
    for (Design *design : designs)
        steps += design->steps();
    // Seven rounds: nine took 234 of the test's 300 s on two busy cores.
    const int rounds = Bench::rounds(7);
    Bench::runRounds(rounds, steps);

    std::printf("CPU time, trimmed mean of %d alternating rounds; baseline: a bare SAX pass over "
                "the same bytes\n",
                rounds);
    Bench::Report report;
    for (Design *design : designs)
        report.ratio(QByteArray("import ").append(design->name).constData(),
                     design->size().constData(), design->import, 2.0, 3.5);
    for (Design *design : designs)
        report.ratio(QByteArray("reload ").append(design->name).constData(),
                     design->size().constData(), design->reload, 2.5, 4.5);
    const QByteArray sizes =
        QByteArray::number(quarter.nodes) + " -> " + QByteArray::number(full.nodes);
    report.growth("import growth one-processor", sizes.constData(), quarter.import.step,
                  full.import.step, GrowthTarget);
    report.growth("reload growth one-processor", sizes.constData(), quarter.reload.step,
                  full.reload.step, GrowthTarget);
    report.memory("resident memory per node", nodeKiB, memoryNodes, NodeBytesCeiling);
    return report.exitCode();
}
