// Every recorded command done, undone and redone in the running main window:
// undo gives back the canvas as it was before, and the redo gives back the
// canvas exactly as the command left it (the whole panel set written out,
// plus which panel is shown and which controls are drawn).
#include <QtTest>

#include "BEditPropCommand.h"
#include "BToolSelectCommand.h"
#include "UMessageBox.h"
#include "WDropSite.h"
#include "WRegion.h"
#include "XmlWriter.h"
#include "support/DropFixture.h"

namespace {

bool shown(const CControl *control)
{
    for (const WWidget *widget : control->widgets()) {
        if (!widget->rootItem() || !widget->rootItem()->property("visible").toBool())
            return false;
    }
    return true;
}

} // namespace

class tst_BEditRedoCommand : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void redoGivesBackWhatTheCommandDid_data();
    void redoGivesBackWhatTheCommandDid();

private:
    // The scenes, panels and controls as the panel file holds them, the panel
    // shown and which controls are drawn; line by line, so that a failure
    // names the first line that differs. The connections are left out: a
    // device once bound keeps its connection until the tree is rebuilt.
    QStringList snapshot() const
    {
        QByteArray bytes;
        {
            XmlWriter writer;
            writer.setByteArray(&bytes);
            m_app->model->scenes()->write(&writer);
            writer.flush();
        }
        QString text = QString::fromUtf8(bytes);
        CComposite *panel = m_app->panel();
        text += QStringLiteral("shown panel: ") + (panel ? panel->name() : QStringLiteral("-"));
        if (panel) {
            for (const CControl *control : panel->children())
                text += QStringLiteral("\n%1 drawn %2").arg(control->name()).arg(shown(control));
        }
        return text.split(QLatin1Char('\n'));
    }
    void select(const QStringList &names) const
    {
        for (const QString &name : names) {
            CControl *control = m_app->panel()->findByName(name);
            QVERIFY2(control, qPrintable(name));
            control->widgets().first()->select(name == names.first() ? 0 : int(Qt::ShiftModifier));
        }
    }
    // What the site's drop area does with an entry of the tree's parameter sets.
    void dropOnSite(const QString &entry) const
    {
        const auto data = m_app->drag(m_app->entry(QStringLiteral("ParameterSets"), entry));
        m_app->intrf()->dropSite(data->text(), DropApp::payload(*data, "application/dropsite"),
                                 m_pSite);
    }
    bool prepare(const QString &command, const QStringList &selection);
    void act(const QString &command);

    std::unique_ptr<UMessageBox::TestHook> m_boxes;
    std::unique_ptr<DropApp> m_app;
    CComposite *m_pFrames = nullptr;
    CComposite *m_pSites = nullptr;
    WRegion *m_pRegion = nullptr;
    WDropSite *m_pSite = nullptr;
};

void tst_BEditRedoCommand::init()
{
    m_boxes = std::make_unique<UMessageBox::TestHook>();
    m_app = std::make_unique<DropApp>();
    QVERIFY(QTest::qWaitForWindowExposed(m_app->window()));
    QVERIFY(m_app->openDesign(QFINDTESTDATA("data/drop-design.tkw")));
    QVERIFY(m_app->setViewScaleOne());
    CComposite *scene = m_app->panel()->parentComposite();
    m_pSites = m_app->model->createPanel(QFINDTESTDATA("data/drop-sites.tpl"), scene, nullptr);
    m_pSites->setName(QStringLiteral("Sites"));
    m_pSites->setVisible(false);
    m_pFrames = m_app->model->createPanel(QFINDTESTDATA("data/four-frames.tpl"), scene, nullptr);
    m_pFrames->setName(QStringLiteral("Frames"));
    m_app->model->setCurrentPanel(m_pFrames);
    m_app->model->notifyControllers(NotifyScenesChanged);
    // Centres apart by unequal steps, so that a distribution moves the middle ones.
    const QList<QRectF> places = {
        {10, 10, 60, 40}, {90, 70, 40, 30}, {40, 150, 80, 20}, {200, 120, 30, 50}};
    for (int i = 0; i < places.size(); ++i)
        m_pFrames->at(i)->setRect(places.at(i));
    // Laid out as the canvas lays out its panels after a change of them.
    m_app->model->onExtraRefreshTimerTimeout();
    m_app->history()->clear();
}

void tst_BEditRedoCommand::cleanup()
{
    // The history lets go of this application's controls before it goes.
    BCommandProcessor::instance()->clear();
    m_app.reset();
    m_boxes.reset();
}

// Sets up what the command works on (the selection, a region, a filled
// site); false when that could not be done.
bool tst_BEditRedoCommand::prepare(const QString &command, const QStringList &selection)
{
    DropApp &app = *m_app;
    if (!selection.isEmpty())
        select(selection);
    if (command == "paste") {
        app.action(ActionCopy)->trigger();
    } else if (command == "reshape" || command.endsWith(QLatin1String("vertex"))) {
        CControl *control = app.dropControl(app.entry("Graphics", "Region"), 150, 150);
        m_pRegion = control ? qobject_cast<WRegion *>(control->findWidget(QStringLiteral("region")))
                            : nullptr;
        if (!m_pRegion)
            return false;
        // The item takes the size of its vertices at their first change.
        m_pRegion->insertVertex(0, 90, 6);
        m_pRegion->removeVertex(6);
        m_pRegion->select(0);
    } else if (command == "drop site" || command == "drop onto a filled site") {
        app.model->setCurrentPanel(m_pSites);
        m_pSite = qobject_cast<WDropSite *>(
            m_pSites->findByName(QStringLiteral("Sets"))->findWidget(QStringLiteral("dropsite")));
        if (!m_pSite)
            return false;
        if (command == "drop onto a filled site") {
            dropOnSite(QStringLiteral("Lecture"));
            if (!m_pSite->child())
                return false;
            m_boxes->answer(QMessageBox::Yes);
        }
    }
    app.history()->clear();
    return true;
}

// Does the command as the user does it.
void tst_BEditRedoCommand::act(const QString &command)
{
    DropApp &app = *m_app;
    MQmlInterface *intrf = app.intrf();
    const QHash<QString, BCommand::CommandId> menu = {
        {"send to front", BCommand::LayoutFront},
        {"send forward", BCommand::LayoutForward},
        {"send to back", BCommand::LayoutBack},
        {"send backward", BCommand::LayoutBackward},
        {"align left", BCommand::AlignLeft},
        {"align right", BCommand::AlignRight},
        {"align top", BCommand::AlignTop},
        {"align bottom", BCommand::AlignBottom},
        {"align horizontal centre", BCommand::AlignHCenter},
        {"align vertical centre", BCommand::AlignVCenter},
        {"distribute horizontally", BCommand::LayoutSpaceAcross},
        {"distribute vertically", BCommand::LayoutSpaceDown},
        {"cut", BCommand::EditCut},
        {"delete", BCommand::EditDelete},
        {"paste", BCommand::EditPaste},
    };
    if (menu.contains(command)) {
        app.main->executeCommand(menu.value(command));
    } else if (command == "drag") {
        intrf->moveControl(0, 0, 1);
        intrf->moveControl(12, 7, 2);
        intrf->moveControl(23, 31, 3);
    } else if (command.startsWith(QLatin1String("resize"))) {
        const uint edge = command == "resize right edge" ? 4 : 8;
        intrf->resizeControl(0, 0, edge, 1);
        intrf->resizeControl(27, 27, edge, 2);
        intrf->resizeControl(27, 27, edge, 3);
    } else if (command.startsWith(QLatin1String("nudge"))) {
        // Held down: one auto-repeated release and press before the last release.
        const int modifiers = command == "nudge" ? 0 : int(Qt::ShiftModifier);
        intrf->keyEvent(Qt::Key_Down, modifiers, false, 1);
        intrf->keyEvent(Qt::Key_Down, modifiers, true, 3);
        intrf->keyEvent(Qt::Key_Down, modifiers, true, 1);
        intrf->keyEvent(Qt::Key_Down, modifiers, false, 3);
    } else if (command == "reshape") {
        // The zone reaches 10 pixels beyond the item: the third vertex's own place.
        m_pRegion->editWidget(120 + 10, 60 + 10, 0, 1);
        m_pRegion->editWidget(120 + 10 + 20, 60 + 10 + 30, 0, 2);
        m_pRegion->editWidget(120 + 10 + 20, 60 + 10 + 30, 0, 3);
    } else if (command == "insert vertex") {
        // Beside the closing edge; the zone reaches 7 pixels further.
        m_pRegion->editWidget(2 + 7, 90 + 7, Qt::ControlModifier, 1);
    } else if (command == "delete vertex") {
        // No gesture sends it: the tool is asked for it by id.
        auto *tool = static_cast<BToolSelectCommand *>(app.model->toolCommand());
        tool->setControl(m_pRegion->control());
        tool->mouseEvent(QPointF(), 3, BCommand::ToolDeleteVertex, 3);
    } else if (command.startsWith(QLatin1String("edit"))) {
        // As a property panel submits one change.
        auto *edit = new BEditPropCommand(BCommand::Record);
        const bool width = command == "edit width";
        edit->setPropertyId(width ? PropertyIds::Width : PropertyIds::FillColor);
        edit->setNewValue(width ? QVariant(130) : QVariant(QColor(Qt::yellow)));
        edit->setWidget(app.panel()->findByName(QStringLiteral("C"))->widgets().first());
        edit->captureContext();
        edit->activate(0);
    } else if (command == "drop block") {
        app.dropControl(app.entry("Lectern Gain", "Level"), 103, 47);
    } else if (command == "drop graphic") {
        app.dropControl(app.entry("Graphics", "Label"), 62, 88);
    } else if (command == "drop panel") {
        app.dropPanel("Plain Gain");
    } else if (command == "drop link") {
        QStandardItem *scene = app.entry("Links")->child(0);
        for (int row = 0; row < scene->rowCount(); ++row) {
            if (scene->child(row)->text() == QLatin1String("Sites"))
                app.dropLink(scene->child(row), 60, 90);
        }
    } else if (command.startsWith(QLatin1String("drop")) && command.endsWith("site")) {
        dropOnSite(QStringLiteral("Concert"));
    }
}

void tst_BEditRedoCommand::redoGivesBackWhatTheCommandDid_data()
{
    QTest::addColumn<QString>("entry");         // the command's name in the undo list
    QTest::addColumn<QStringList>("selection"); // selected first, in this order
    QTest::newRow("drag") << "Drag" << QStringList{"A", "B"};
    QTest::newRow("resize right edge") << "Resize" << QStringList{"B", "C"};
    QTest::newRow("resize bottom edge") << "Resize" << QStringList{"B", "C"};
    QTest::newRow("reshape") << "Reshape" << QStringList{};
    QTest::newRow("delete vertex") << "Delete Vertex" << QStringList{};
    QTest::newRow("insert vertex") << "Insert Vertex" << QStringList{};
    QTest::newRow("nudge") << "Nudge" << QStringList{"A", "D"};
    QTest::newRow("nudge by pixels") << "Nudge" << QStringList{"A", "D"};
    QTest::newRow("cut") << "Cut" << QStringList{"C", "D"};
    QTest::newRow("paste") << "Paste" << QStringList{"A", "C"};
    QTest::newRow("delete") << "Delete" << QStringList{"C", "D"};
    QTest::newRow("edit width") << "Edit" << QStringList{"C"};
    QTest::newRow("edit fill colour") << "Edit" << QStringList{"C"};
    QTest::newRow("drop block") << "Drop Control" << QStringList{};
    QTest::newRow("drop graphic") << "Drop Control" << QStringList{};
    QTest::newRow("drop panel") << "Drop Panel" << QStringList{};
    QTest::newRow("drop site") << "Drop Site" << QStringList{};
    QTest::newRow("drop onto a filled site") << "Drop Site" << QStringList{};
    QTest::newRow("drop link") << "Drop Link" << QStringList{};
    QTest::newRow("send to front") << "Send To Front" << QStringList{"B", "C"};
    QTest::newRow("send forward") << "Send Forward" << QStringList{"B", "C"};
    QTest::newRow("send to back") << "Send To Back" << QStringList{"B", "C"};
    QTest::newRow("send backward") << "Send Backward" << QStringList{"B", "C"};
    QTest::newRow("align left") << "Align Left" << QStringList{"B", "C", "D"};
    QTest::newRow("align right") << "Align Right" << QStringList{"B", "C", "D"};
    QTest::newRow("align top") << "Align Top" << QStringList{"B", "C", "D"};
    QTest::newRow("align bottom") << "Align Bottom" << QStringList{"B", "C", "D"};
    QTest::newRow("align horizontal centre")
        << "Align Horizontal Center" << QStringList{"B", "C", "D"};
    QTest::newRow("align vertical centre") << "Align Vertical Center" << QStringList{"B", "C", "D"};
    QTest::newRow("distribute horizontally")
        << "Distribute Horizontally" << QStringList{"A", "B", "C", "D"};
    QTest::newRow("distribute vertically")
        << "Distribute Vertically" << QStringList{"A", "B", "C", "D"};
}

void tst_BEditRedoCommand::redoGivesBackWhatTheCommandDid()
{
    QFETCH(QString, entry);
    QFETCH(QStringList, selection);
    DropApp &app = *m_app;
    BCommandProcessor *history = app.history();
    const QString command = QString::fromLatin1(QTest::currentDataTag());
    QVERIFY(prepare(command, selection));
    QCOMPARE(history->undoCount(), 0);
    const QStringList before = snapshot();

    act(command);
    QCOMPARE(history->undoCount(), 1);
    QCOMPARE(history->undoCommandAt(0)->name(), entry);
    // A reshape is drawn, and kept, when the polygon's timer fires.
    QTRY_VERIFY_WITH_TIMEOUT(snapshot() != before, 30000);
    const QStringList done = snapshot();
    const QString doneOn = app.panel()->name();

    // Undone and redone from the frames' panel, twice: each redo gives back
    // what the command did, each undo what was before.
    for (int round = 0; round < 2; ++round) {
        app.model->setCurrentPanel(m_pFrames);
        app.action(ActionUndo)->trigger();
        QCOMPARE(history->undoCount(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(snapshot(), before, 30000);
        app.model->setCurrentPanel(m_pFrames);
        app.action(ActionRedo)->trigger();
        QCOMPARE(history->undoCount(), 1);
        QCOMPARE(app.panel()->name(), doneOn);
        QTRY_COMPARE_WITH_TIMEOUT(snapshot(), done, 30000);
    }
}

QTEST_MAIN(tst_BEditRedoCommand)
#include "tst_BEditRedoCommand.moc"
