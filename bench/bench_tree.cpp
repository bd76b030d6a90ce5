// The project tree as the application builds it (entries, drag keys,
// graphics, system and links) against the palette build alone, on one
// processor of 17k and of 34k nodes: the ratio, the growth when the design
// doubles and the resident memory per tree entry. Exits with 1 when a ratio
// misses its target.
//
// The application's logging stays as a user's run has it.

#include "BenchDesign.h"
#include "BenchSupport.h"

#include "HRoot.h"
#include "KTreeController.h"
#include "MModel.h"
#include "VModel.h"
#include "XTKWHandler.h"

#include <QApplication>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>

namespace {

// Resident bytes per tree entry (node and parameter entries alike), measured
// on the 34k design (463, about 3.1 KB per design node); the ceiling is a
// fifth above that.
constexpr double ItemBytesCeiling = 560;

int countItems(const QStandardItem *item)
{
    int n = 0;
    for (int row = 0; row < item->rowCount(); ++row)
        n += 1 + countItems(item->child(row));
    return n;
}

struct Project
{
    explicit Project(const QTemporaryDir &dir, const char *name, int blocks)
    {
        const QByteArray bytes = Bench::generateDesign({1, 16, blocks});
        const QString path =
            Bench::writeFile(dir.path(), QString::fromLatin1(name) + QStringLiteral(".tkw"), bytes);
        model.initialize();
        if (!importDesignFile(model.rootNode(), path, false, nullptr))
            qFatal("import failed");
        page.resize(250, 600);
        pController = new KTreeController(&page, &model);
    }
    ~Project() { delete pController; }

    double treeBuild()
    {
        // The previous tree goes before the clock starts.
        pController->clear();
        return Bench::elapsedMs([this] { pController->build(); });
    }

    double paletteBuild()
    {
        auto palette = std::make_unique<QStandardItemModel>();
        return Bench::elapsedMs([&] { model.rootNode()->buildModel(palette.get()); });
    }

    int items() const { return countItems(pController->itemModel()->invisibleRootItem()); }

    QWidget page;
    MModel model;
    KTreeController *pController = nullptr;
    Bench::Pair pair;
};

} // namespace

int main(int argc, char *argv[])
{
    Bench::runHeadless();
    QApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        return 2;

    constexpr int Blocks = Bench::OneProcessorBlocks;
    // The models share the process's command processor, which each would
    // delete on its way out: they stay until the process ends.
    Project &half = *new Project(dir, "half", Blocks / 2);
    Project &full = *new Project(dir, "full", Blocks);

    // Memory first: the whole tree of the larger design, built once.
    const double before = Bench::residentKiB();
    full.treeBuild();
    const double itemKiB = Bench::residentKiB() - before;
    const int items = full.items();

    Bench::runRounds(Bench::rounds(), {
                                          [&] { half.pair.baseline.add(half.paletteBuild()); },
                                          [&] { half.pair.step.add(half.treeBuild()); },
                                          [&] { full.pair.baseline.add(full.paletteBuild()); },
                                          [&] { full.pair.step.add(full.treeBuild()); },
                                      });

    std::printf("median of %d alternating rounds; baseline: the palette build of the same tree\n",
                Bench::rounds());
    Bench::Report report;
    const QByteArray halfSize = QByteArray::number(half.items()) + " entries";
    const QByteArray fullSize = QByteArray::number(full.items()) + " entries";
    report.ratio("project tree build", halfSize.constData(), half.pair, 2.0, 2.6);
    report.ratio("project tree build", fullSize.constData(), full.pair, 2.0, 2.6);
    const QByteArray sizes =
        QByteArray::number(half.items()) + " -> " + QByteArray::number(full.items());
    report.growth("project tree growth", sizes.constData(), half.pair.step, full.pair.step, 2.2);
    report.memory("resident memory per tree entry", itemKiB, items, ItemBytesCeiling);
    return report.exitCode();
}
