// A panel set on an opened design, changed in one way at a time (each kind
// of thing a user changes: controls, their properties, panels, scenes, the
// canvas, the project record, the exit PIN, a device's address), saved, and
// opened again by a fresh application.
#include <QtTest>

#include "BCommand.h"
#include "BCommandProcessor.h"
#include "CCanvas.h"
#include "CComposite.h"
#include "HChassis.h"
#include "MModel.h"
#include "MProject.h"
#include "UMessageBox.h"
#include "USettingsStores.h"
#include "WRegion.h"
#include "support/DropFixture.h"
#include "support/StartedApp.h"

#include <QTemporaryDir>

// One test body run once per kind of change. A row carries just the name of its change, and the
// body picks the matching branch.
class tst_MModelReopen : public QObject
{
    Q_OBJECT

private slots:
    void changedPanelSetReopensAsChanged_data();
    void changedPanelSetReopensAsChanged();
};

void tst_MModelReopen::changedPanelSetReopensAsChanged_data()
{
    // The same text is the row's tag and the key compared in the test's chain of branches, so both
    // places must be edited together. A name without a branch changes nothing, and its row fails
    // when the wait for a different dump runs out.
    QTest::addColumn<QString>("change");
    for (const char *change : {"control moved",
                               "control resized",
                               "control renamed",
                               "control deleted",
                               "control added",
                               "stacking order",
                               "label text",
                               "label text colour",
                               "label text scale",
                               "frame fill colour",
                               "frame border colour",
                               "frame border width",
                               "frame border off",
                               "region vertex added",
                               "region reshaped",
                               "fader range",
                               "panel renamed",
                               "panel added",
                               "scene added",
                               "canvas device",
                               "canvas skin",
                               "canvas accent",
                               "canvas size",
                               "canvas aspect",
                               "canvas orientation",
                               "canvas text",
                               "canvas centring off",
                               "facility name",
                               "customer",
                               "engineer",
                               "business manager",
                               "comment",
                               "exit pin",
                               "device address"})
        QTest::newRow(change) << QString::fromLatin1(change);
}

// Everything the file holds comes back as it was changed.
void tst_MModelReopen::changedPanelSetReopensAsChanged()
{
    QFETCH(QString, change);
    QTemporaryDir dir;
    USettingsStores::mainStore()->setValue(QLatin1String(USettingsStores::PathArchive),
                                           dir.filePath(QStringLiteral("extract")));
    UMessageBox::TestHook boxes;
    // The PIN is static in MProject and does not belong to one application, so it is given a known
    // start here. The exit pin row then moves it from 1357 to 8642.
    MProject::setExitPin(QStringLiteral("1357"));
    // Held by pointer because this application has to be gone before the second one starts, in the
    // middle of the test.
    auto app = std::make_unique<DropApp>();
    // The history lets go of this application's controls before it goes.
    const auto forget = qScopeGuard([] { BCommandProcessor::instance()->clear(); });
    QVERIFY(QTest::qWaitForWindowExposed(app->window()));
    QVERIFY(app->openDesign(QFINDTESTDATA("commands/data/drop-design.tkw")));
    MModel *model = app->model.get();
    // The template's panel goes under the same parent as the panel that came with the design, and
    // is made current before controls are dropped.
    CComposite *panel = model->createPanel(QFINDTESTDATA("commands/data/four-frames.tpl"),
                                           app->panel()->parentComposite(), nullptr);
    QVERIFY(panel);
    model->setCurrentPanel(panel);
    // These three are dropped in every row, whether its change needs them or not: the fader serves
    // the range and address rows, the label the text rows, the region the vertex rows.
    CControl *fader = app->dropControl(app->entry("Lectern Gain", "Level"), 300, 40);
    CControl *label = app->dropControl(app->entry("Graphics", "Label"), 40, 220);
    CControl *shape = app->dropControl(app->entry("Graphics", "Region"), 200, 200);
    QVERIFY(fader && label && shape);
    auto *region = qobject_cast<WRegion *>(shape->findWidget(QStringLiteral("region")));
    QVERIFY(region);
    // Taken after the whole set-up and before the change, so a later difference comes from the
    // change alone.
    const QString base = app->dump();

    // B comes with the four-frames template. Its first widget is the frame that the fill and
    // border rows alter.
    CControl *b = panel->findByName(QStringLiteral("B"));
    QVERIFY(b);
    WWidget *frame = b->widgets().first();
    WWidget *text = label->findWidget(QStringLiteral("label"));
    QVERIFY(text);
    MProject *project = model->project();
    CCanvas *canvas = model->canvasSettings();
    if (change == "control moved") {
        b->moveBy(QPointF(17, 9));
    } else if (change == "control resized") {
        // The top left corner is kept, so this row changes the size and not the position.
        b->setRect(QRectF(b->bounds().topLeft(), QSizeF(95, 65)));
    } else if (change == "control renamed") {
        b->setName(QStringLiteral("Renamed"));
    } else if (change == "control deleted") {
        // Deleting works on the selection, so the widget is selected first and the command then
        // runs through the main controller. Code after the chain must not rely on b or frame.
        b->widgets().first()->select(0);
        app->main->executeCommand(BCommand::EditDelete);
    } else if (change == "control added") {
        QVERIFY(app->dropControl(app->entry("Graphics", "Frame"), 120, 300));
    } else if (change == "stacking order") {
        // Like deleting, bringing to the front acts on what is selected.
        b->widgets().first()->select(0);
        app->main->executeCommand(BCommand::LayoutFront);
    } else if (change == "label text") {
        // The ampersand and the angle brackets have a meaning in XML; written unescaped they would
        // spoil the file or come back as something else.
        text->setPropertyValue(PropertyIds::LabelText, QStringLiteral("Changed & <kept>"));
    } else if (change == "label text colour") {
        text->setPropertyValue(PropertyIds::TextColor, QColor(QStringLiteral("#12ab34")));
    } else if (change == "label text scale") {
        text->setPropertyValue(PropertyIds::TextScale, 2.5);
    } else if (change == "frame fill colour") {
        // Eight digits are alpha first: 80 is an alpha of 128, then 12, 34, 56 for red, green and
        // blue. A save that wrote six digits would lose the transparency.
        frame->setPropertyValue(PropertyIds::FillColor, QColor(QStringLiteral("#80123456")));
    } else if (change == "frame border colour") {
        frame->setPropertyValue(PropertyIds::BorderColor, QColor(QStringLiteral("#fedcba")));
    } else if (change == "frame border width") {
        frame->setPropertyValue(PropertyIds::BorderWidth, 4);
    } else if (change == "frame border off") {
        frame->setPropertyValue(PropertyIds::BorderOn, false);
    } else if (change == "region vertex added") {
        region->insertVertex(0, 90, 6);
    } else if (change == "region reshaped") {
        region->select(0);
        // One drag in three calls, which must stay in this order: the last argument runs 1, 2, 3
        // while the point goes from 130,70 to 150,100.
        QVERIFY(region->editWidget(120 + 10, 60 + 10, 0, 1));
        QVERIFY(region->editWidget(150, 100, 0, 2));
        QVERIFY(region->editWidget(150, 100, 0, 3));
    } else if (change == "fader range") {
        WWidget *slider = fader->findWidget(QStringLiteral("slider"));
        QVERIFY(slider);
        slider->setPropertyValue(PropertyIds::Minimum, -40);
        slider->setPropertyValue(PropertyIds::Maximum, 6);
    } else if (change == "panel renamed") {
        panel->setName(QStringLiteral("Renamed panel"));
    } else if (change == "panel added") {
        CComposite *added = model->createPanel(QFINDTESTDATA("data/one-label.tpl"),
                                               panel->parentComposite(), nullptr);
        QVERIFY(added);
        added->setName(QStringLiteral("Second"));
    } else if (change == "scene added") {
        CComposite *scene = model->addScene();
        QVERIFY(scene);
        // The new scene gets a panel of its own, so the file has to keep which scene a panel
        // belongs to.
        QVERIFY(model->createPanel(QFINDTESTDATA("data/one-label.tpl"), scene, nullptr));
    } else if (change == "canvas device") {
        canvas->setAttribute(QStringLiteral("device"), QStringLiteral("Wall Tablet"));
    } else if (change == "canvas skin") {
        canvas->setAttribute(QStringLiteral("skin"), QStringLiteral("Dark"));
    } else if (change == "canvas accent") {
        canvas->setAccent(QStringLiteral("Green"));
    } else if (change == "canvas size") {
        // 10.1 has no exact float, so the number must also read back to a value that is written
        // with the same digits. The aspect of 1.6 is such a case too.
        canvas->setSize(10.1f);
    } else if (change == "canvas aspect") {
        canvas->setAspect(1.6f);
    } else if (change == "canvas orientation") {
        canvas->setOrientation(2);
    } else if (change == "canvas text") {
        canvas->setAttribute(QStringLiteral("text"), QStringLiteral("Lobby"));
    } else if (change == "canvas centring off") {
        canvas->setHorizcenter(false);
    } else if (change == "facility name") {
        // Quotation marks are a further character that XML may need escaped, depending on where
        // the name is written.
        project->setFacilityName(QStringLiteral("North \"Hall\""));
    } else if (change == "customer") {
        project->setCustomer(QStringLiteral("Cy"), QStringLiteral("1 Road"),
                             QStringLiteral("cy@example.org"), QStringLiteral("555"));
    } else if (change == "engineer") {
        project->setEngineer(QStringLiteral("En"), QStringLiteral("en@example.org"),
                             QStringLiteral("556"));
    } else if (change == "business manager") {
        project->setBusinessManager(QStringLiteral("Bm"), QStringLiteral("bm@example.org"),
                                    QStringLiteral("557"));
    } else if (change == "comment") {
        project->setComment(6, QStringLiteral("last line"));
    } else if (change == "exit pin") {
        MProject::setExitPin(QStringLiteral("8642"));
    } else if (change == "device address") {
        HChassis *chassis = nullptr;
        // Climbs from the fader's node towards the root and stops at the nearest chassis. Without
        // one the walk ends at a null parent and the check below fails the row.
        for (HNode *n = fader->node(); n && !chassis; n = n->parentNode())
            chassis = dynamic_cast<HChassis *>(n);
        QVERIFY(chassis);
        chassis->setIpAddress(QStringLiteral("127.0.0.99"));
    }
    // Set for every row alike, since the changes above take different ways, some through commands
    // and some straight through setters.
    model->setModified(true);
    // A reshape is kept when the polygon's timer fires.
    QTRY_VERIFY2_WITH_TIMEOUT(app->dump() != base, "the change is not in the file", 30000);
    // Read after the wait, so a reshape that arrives late is part of what the reopened file is
    // held against.
    const QString changed = app->dump();
    // Kept in a local because the static PIN is emptied before the file is opened again.
    const QString pin = MProject::exitPin();
    const QString cpz = dir.filePath(QStringLiteral("changed.cpz"));
    QVERIFY(model->savePanelFile(cpz));
    // The guard above runs at the end of the test, which is too late for an application destroyed
    // here, so the history is emptied first.
    app->history()->clear();
    app.reset();

    // Nothing of the first application is left to fall back on.
    MProject::setExitPin(QString());
    // With the static PIN empty and the first application destroyed, the values compared below
    // have to come out of the file.
    StartedApp reopened;
    QVERIFY(reopened.model->openPanelFile(cpz));
    QVERIFY(boxes.shown().isEmpty());
    QCOMPARE(MProject::exitPin(), pin);
    // Compared line by line, so a failure names the first line that differs instead of printing
    // two whole files.
    QCOMPARE(reopened.dump().split(QLatin1Char('\n')), changed.split(QLatin1Char('\n')));
}

QTEST_MAIN(tst_MModelReopen)
#include "tst_MModelReopen.moc"
