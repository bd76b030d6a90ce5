/*
 * Checks how a KComposite orders, finds, notifies and deletes its child controllers, alone and as
 * the root list of an MModel. Probe children write each init, notify and delete into a string
 * list, so a test compares the calls and their order as plain text. Probes write to the log from
 * their destructors too, so the log must outlive them and each test declares it first.
 */
#include <QtTest>

#include "KComposite.h"
#include "MModel.h"

#include <QAction>

namespace {

// A leaf controller that records what happens to it in a shared log.
class Probe : public KController
{
public:
    Probe(ControllerType type, QStringList *log, MModel *model = nullptr,
          std::function<void()> onInit = {})
        : KController(nullptr, model)
        , m_type(type)
        , m_log(log)
        , m_onInit(std::move(onInit))
    {
    }
    // Ids are logged in base 16, so a probe of type ControllerTab leaves "delete 1006".
    ~Probe() override { m_log->append(QStringLiteral("delete %1").arg(m_type, 0, 16)); }

    void init() override
    {
        m_log->append(QStringLiteral("init %1").arg(m_type, 0, 16));
        // Calling an empty std::function throws, and a probe built without a callback holds one.
        if (m_onInit)
            m_onInit();
    }
    void notify(NotifyCode code) override
    {
        m_log->append(QStringLiteral("notify %1 %2").arg(m_type, 0, 16).arg(code, 0, 16));
    }
    ControllerType typeId() const override { return m_type; }

private:
    ControllerType m_type;
    QStringList *m_log;
    std::function<void()> m_onInit;
};

QList<unsigned> typesOf(const KComposite *composite)
{
    QList<unsigned> types;
    for (KController *c : composite->children())
        types << c->typeId();
    return types;
}

} // namespace

class tst_KComposite : public QObject
{
    Q_OBJECT
private slots:
    void findsItselfAndChildrenByType();
    void controllerAddedDuringInitStandsFirst();
    void removeOfForeignControllerChangesNothing();
    void removeByIdDeletesOnceAndForgetsIt();
    void deletingCompositeDeletesEachChildOnceInOrder();
    void notifyReachesChildrenInOrder();
    void actionLookupOfPlainControllerDoesNothing();
};

void tst_KComposite::findsItselfAndChildrenByType()
{
    QStringList log;
    MModel model;
    model.addController(new Probe(ControllerTree, &log, &model));
    model.addController(new Probe(ControllerTab, &log, &model));
    KController *tree = model.findController(ControllerTree);
    QVERIFY(tree);

    // The lookup starts at a child but reaches the root composite and the siblings; an id that no
    // controller has gives null.
    QCOMPARE(tree->findController(ControllerBase), static_cast<KController *>(model.controllers()));
    QCOMPARE(tree->findController(ControllerTab)->typeId(), ControllerTab);
    QCOMPARE(tree->findController(ControllerType(0x1001)), nullptr);
    QCOMPARE(model.findController(ControllerType(0x1007)), nullptr);

    // Without a model or a parent there is nothing to search, so even the base id finds nothing.
    KController loose;
    QCOMPARE(loose.findController(ControllerBase), nullptr);
}

void tst_KComposite::controllerAddedDuringInitStandsFirst()
{
    QStringList log;
    MModel model;
    // The callback runs inside the addController call for the outer probe, and a controller joins
    // the list only after its init returns. So Qml and Tab, added meanwhile, stand before Main.
    auto *outer = new Probe(ControllerMain, &log, &model, [&] {
        model.addController(new Probe(ControllerQml, &log, &model));
        model.addController(new Probe(ControllerTab, &log, &model));
    });
    model.addController(outer);

    QCOMPARE(typesOf(model.controllers()),
             (QList<unsigned>{ControllerQml, ControllerTab, ControllerMain}));
    QCOMPARE(outer->parentController(), static_cast<KController *>(model.controllers()));
    model.addController(nullptr);
    QCOMPARE(model.controllers()->children().size(), 3);
}

void tst_KComposite::removeOfForeignControllerChangesNothing()
{
    QStringList log;
    KComposite composite;
    composite.add(new Probe(ControllerTree, &log));
    // This probe lives on the stack, so a composite that deleted it on a failed remove would
    // destroy it twice.
    Probe stranger(ControllerTab, &log);

    QVERIFY(!composite.remove(&stranger));
    QCOMPARE(typesOf(&composite), QList<unsigned>{ControllerTree});
    QVERIFY(!log.contains(QStringLiteral("delete 1006")));
}

void tst_KComposite::removeByIdDeletesOnceAndForgetsIt()
{
    QStringList log;
    // Without a model the child cannot take itself out; the composite must.
    auto *composite = new KComposite;
    composite->add(new Probe(ControllerTree, &log));
    composite->add(new Probe(ControllerTab, &log));
    // A second child with the same id shows that removeById takes the first match only and leaves
    // Tab, Tree.
    composite->add(new Probe(ControllerTree, &log));

    QVERIFY(composite->removeById(ControllerTree));
    QCOMPARE(typesOf(composite), (QList<unsigned>{ControllerTab, ControllerTree}));
    QVERIFY(!composite->removeById(ControllerProperties));
    QCOMPARE(log.count(QStringLiteral("delete 1002")), 1);

    log.clear();
    delete composite;
    // The removed probe must not show up again here: the one "delete 1002" belongs to the second
    // tree probe.
    QCOMPARE(log, (QStringList{"delete 1006", "delete 1002"}));
}

void tst_KComposite::deletingCompositeDeletesEachChildOnceInOrder()
{
    QStringList log;
    {
        MModel model;
        for (ControllerType t :
             {ControllerQml, ControllerTree, ControllerProperties, ControllerTab, ControllerMain})
            model.addController(new Probe(t, &log, &model));
        // Drops the init entries, so the log holds just the deletes made as the model goes.
        log.clear();
    }
    // Each child takes itself out of the list while the walk runs; none is skipped or repeated.
    QCOMPARE(log, (QStringList{"delete 1003", "delete 1002", "delete 1005", "delete 1006",
                               "delete 1004"}));
}

void tst_KComposite::notifyReachesChildrenInOrder()
{
    QStringList log;
    MModel model;
    model.addController(new Probe(ControllerQml, &log, &model));
    model.addController(new Probe(ControllerTree, &log, &model));
    log.clear();

    model.notifyControllers(NotifyModelLoaded);
    QCOMPARE(log, (QStringList{"notify 1003 2800", "notify 1002 2800"}));
}

void tst_KComposite::actionLookupOfPlainControllerDoesNothing()
{
    QStringList log;
    Probe tab(ControllerTab, &log);
    // No action belongs to this controller, so the lookup gives null and the two setters below
    // have to cope with that.
    QCOMPARE(tab.action(ActionEditMode), nullptr);
    tab.enableAction(ActionEditMode, false); // must not crash or reach anything
    tab.checkAction(ActionEditMode, true);
    QCOMPARE(tab.self(), static_cast<KController *>(&tab));
    QCOMPARE(tab.reserved(), nullptr);
}

QTEST_MAIN(tst_KComposite)
#include "tst_KComposite.moc"
