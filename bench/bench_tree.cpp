// The project tree as the application rebuilds it on a model load (the old
// tree cleared, the new one built with its drag keys, graphics, system and
// links) on one processor of 17k and of 34k nodes, against a bare
// QStandardItemModel of the same shape built and deleted with none of the
// application's code: the ratio, the growth when the design grows fourfold
// (8.5k to 34k nodes) and the resident memory per entry of that shape. Beside them, clearing a tree
// that was expanded whole and shown, against clearing the bare model of its
// shape expanded whole in a plain tree view. Exits with 1 when a ratio misses
// its target.
//
// The application's logging stays as a user's run has it.

#include "TreeShape.h"
#include "BenchDesign.h"
#include "BenchSupport.h"

#include "HRoot.h"
#include "KTreeController.h"
#include "MModel.h"
#include "VModel.h"
#include "VTree.h"
#include "XTKWHandler.h"

#include <QApplication>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTreeView>
#include <QWidget>

namespace {

// Resident bytes of a built tree per entry of its whole shape, on the 34k
// design: 109 with the entries below the nodes made when needed (463 when
// every entry was made at once); the ceiling is a fifth above that.
constexpr double ItemBytesCeiling = 130;
constexpr double TreeTarget = 2.0;
// Growth over a fourfold design: a linear build reads 4, a quadratic one 16;
// the line sits between them, far from both.
constexpr double GrowthTarget = 6.0;
// Clearing a tree expanded whole: its entries carry icons, keys and node
// addresses that the bare model's do not. A debug build measured 2.1-2.6 under
// a load of 10 against the bare model deleted with no view. Optimised, both
// expanded in a view: 1.11-1.19 on two cores beside a load of 30, and 1.89-1.98
// with the top rows removed one at a time while the view holds them, which a
// line of 2.0 let pass; cold runs on two cores beside stress-ng read up to
// 1.29, so the line sits at 1.6, still below the fault.
constexpr double ClearTarget = 1.6;
constexpr double ClearDebugBound = 3.5;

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
        // Memory first: the tree as a load leaves it, built once.
        const double before = Bench::residentKiB();
        pController->build();
        builtKiB = Bench::residentKiB() - before;

        // The whole shape: the device part as the palette holds it whole,
        // then the tree's own headings below it.
        QStandardItemModel palette;
        model.rootNode()->buildModel(&palette);
        VModel *tree = pController->itemModel();
        shape.texts << QString();
        shape.rows << tree->rowCount();
        for (int row = 0; row < palette.rowCount(); ++row)
            shape.take(palette.item(row));
        for (int row = palette.rowCount(); row < tree->rowCount(); ++row)
            shape.take(tree->item(row));
    }
    ~Project() { delete pController; }

    // A model load: the old tree cleared, the new one built.
    double treeBuild()
    {
        return Bench::cpuMs([this] { pController->build(); });
    }

    double bareBuild() const
    {
        return Bench::cpuMs([this] {
            QStandardItemModel bare;
            shape.build(&bare);
        });
    }

    QWidget page;
    MModel model;
    KTreeController *pController = nullptr;
    TreeShape shape;
    double builtKiB = 0;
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
    Project &quarter = *new Project(dir, "quarter", Blocks / 4);
    Project &half = *new Project(dir, "half", Blocks / 2);
    Project &full = *new Project(dir, "full", Blocks);

    Bench::runRounds(Bench::rounds(), {
                                          [&] { quarter.pair.step.add(quarter.treeBuild()); },
                                          [&] { half.pair.baseline.add(half.bareBuild()); },
                                          [&] { half.pair.step.add(half.treeBuild()); },
                                          [&] { full.pair.baseline.add(full.bareBuild()); },
                                          [&] { full.pair.step.add(full.treeBuild()); },
                                      });

    // Clearing a tree the user expanded whole, shown in its view, against
    // clearing a bare model of that shape expanded whole in a plain tree view
    // of the same size: the view's letting go of its rows is the same work.
    // Nine rounds at least: the floor spreads about twofold from round to round.
    Bench::Pair clearing;
    half.page.show();
    VTree *view = half.pController->tree();
    QTreeView plainView;
    plainView.resize(view->size());
    plainView.show();
    const int clearingRounds = std::max(9, Bench::rounds());
    Bench::runRounds(clearingRounds,
                     {
                         [&] {
                             QStandardItemModel bare;
                             half.shape.build(&bare);
                             plainView.setModel(&bare);
                             plainView.expandAll();
                             QCoreApplication::processEvents();
                             clearing.baseline.add(Bench::cpuMs([&] { bare.clear(); }));
                             plainView.setModel(nullptr);
                         },
                         [&] {
                             half.pController->build();
                             view->expandAll();
                             QCoreApplication::processEvents();
                             clearing.step.add(Bench::cpuMs([&] { half.pController->clear(); }));
                         },
                     });
    half.page.hide();

    std::printf(
        "CPU time, trimmed mean of %d alternating rounds (clearing: %d); floor: a bare "
        "QStandardItemModel "
        "of the tree's whole shape, built and deleted (for clearing: cleared, expanded whole in "
        "a plain tree view)\n",
        Bench::rounds(), clearingRounds);
    Bench::Report report;
    const QByteArray halfSize = QByteArray::number(half.shape.entries()) + " entries";
    const QByteArray fullSize = QByteArray::number(full.shape.entries()) + " entries";
    report.ratio("project tree build", halfSize.constData(), half.pair, TreeTarget, TreeTarget);
    report.ratio("project tree build", fullSize.constData(), full.pair, TreeTarget, TreeTarget);
    const QByteArray sizes = QByteArray::number(quarter.shape.entries()) + " -> "
                             + QByteArray::number(full.shape.entries());
    report.growth("project tree growth", sizes.constData(), quarter.pair.step, full.pair.step,
                  GrowthTarget);
    report.ratio("clearing an expanded tree", halfSize.constData(), clearing, ClearTarget,
                 ClearDebugBound);
    report.memory("resident memory per tree entry", full.builtKiB, full.shape.entries(),
                  ItemBytesCeiling);
    return report.exitCode();
}
