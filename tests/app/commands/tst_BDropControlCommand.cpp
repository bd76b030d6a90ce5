// Drops of device blocks and palette graphics onto the canvas, as the canvas
// hands them on: template and style choice, snapping, remembered size, undo
// and redo across panels, and payloads that name nothing.
#include <QtTest>

#include "BCommandFactory.h"
#include "BDropControlCommand.h"
#include "DPropLabelDialog.h"
#include "DPropSliderDialog.h"
#include "KPropertiesController.h"
#include "KTabController.h"
#include "VTabBar.h"
#include "VProperties.h"
#include "HNode.h"
#include "HComposite.h"
#include "HRoot.h"
#include "UDragKey.h"
#include "USettingsStores.h"
#include "TTransform.h"
#include "UMessageBox.h"
#include "WWidget.h"
#include "support/DropFixture.h"
#include "support/FaderDrag.h"
#include "support/LayoutDialogDriver.h"
#include "support/ModalDriver.h"
#include "support/OnlineDesign.h"

#include <QLineEdit>
#include <QSettings>
#include <QTabBar>

namespace {

// Where a fader's size, once resized, is remembered for the next drop.
const QString kRememberedFader =
    QString::fromLatin1(USettingsStores::LayoutPrefix) + QStringLiteral("Slider");

// A control counts as shown when it has widgets and none of their root items is missing or
// invisible. Null and a control without widgets give false. In Qt Quick an item's visible property
// also reads false when a parent is hidden, so a control whose panel is hidden is not shown
// either.
bool shown(const CControl *control)
{
    if (!control || control->widgets().isEmpty())
        return false;
    for (const WWidget *widget : control->widgets()) {
        if (!widget->rootItem() || !widget->rootItem()->property("visible").toBool())
            return false;
    }
    return true;
}

// Counts exact colour matches. The region is not clipped, so the caller must keep it inside the
// image. QRect's right and bottom are the last pixels inside it, hence the inclusive loops.
int countOf(const QImage &image, const QRect &region, QRgb colour)
{
    int n = 0;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x)
            n += image.pixel(x, y) == colour ? 1 : 0;
    return n;
}

// Pixels of the widget's area (in window pixels) that differ between the shots.
int changedIn(const QImage &before, const QImage &after, MModel *model, const WWidget *widget)
{
    // -1 stands for no comparison, when the root is not a Quick item or the window changed size
    // between the shots. Callers that ask for more than some number of pixels therefore fail on it
    // too.
    auto *item = qobject_cast<QQuickItem *>(widget->rootItem());
    if (!item || before.size() != after.size())
        return -1;
    // The item's rectangle is taken to window coordinates and then to image pixels, because a grab
    // on a dense screen has more pixels than the window has units. With a ratio of 2, an item at
    // (50, 20) starts at pixel (100, 40). The intersection keeps the reads below inside the image.
    const QRectF area = model->qmlFrame()->contentItem()->mapRectFromItem(
        item, QRectF(0, 0, item->width(), item->height()));
    const qreal dpr = after.devicePixelRatio();
    const QRect scaled = QRect((area.topLeft() * dpr).toPoint(), (area.size() * dpr).toSize())
                             .intersected(after.rect());
    int changed = 0;
    for (int y = scaled.top(); y <= scaled.bottom(); ++y)
        for (int x = scaled.left(); x <= scaled.right(); ++x)
            changed += before.pixel(x, y) != after.pixel(x, y) ? 1 : 0;
    return changed;
}

// Pixels that differ between two grabs of the same size by more than
// antialiasing does, inside the area (in window pixels); -1 when the sizes
// differ.
int differing(const QImage &a, const QImage &b, const QRect &area)
{
    // Callers test for exactly 0 or for more than 0, so a size mismatch fails either way.
    if (a.size() != b.size())
        return -1;
    int n = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            // The coordinates here are image pixels, so callers multiply the area by the device
            // pixel ratio before passing it.
            if (!area.contains(x, y))
                continue;
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            // The largest difference among red, green and blue decides. A red of 100 against 148
            // is a difference of 48 and does not count; against 149 it does.
            const int d = qMax(qMax(qAbs(qRed(p) - qRed(q)), qAbs(qGreen(p) - qGreen(q))),
                               qAbs(qBlue(p) - qBlue(q)));
            n += d > 48 ? 1 : 0;
        }
    }
    return n;
}

} // namespace

// Each test gets a fresh application from init(), usually with a design loaded, scale one and an
// empty history. Drops reach the canvas in two ways: dropControl() hands over an entry and a
// position and gives back the new control, while releaseDrag() goes through the canvas's drop
// area, after which the test looks the control up in the panel. Results are read from the panel,
// the undo history and grabs of the window.
class tst_BDropControlCommand : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void levelDropSnapsBindsAndUndoesOnItsOwnPanel();
    void styleMenusChooseTheTemplate_data();
    void styleMenusChooseTheTemplate();
    void graphicsStartAtTheDropPoint_data();
    void graphicsStartAtTheDropPoint();
    void droppedFrameIsDrawnWhereItWasDropped();
    void rememberedSizeIsTaken();
    void droppedImageIsSelectedMovedAndDeleted();
    void payloadNamingNothingMakesNothing_data();
    void payloadNamingNothingMakesNothing();
    void oldControlKeepsOneConnectionAfterManyDrops();
    void withoutDropSourceNothingIsRecorded_data();
    void withoutDropSourceNothingIsRecorded();
    void droppedFaderDrivesTheProcessorOnline();
    void openAndNewAfterDropsOnTwoPanels();
    void panelOfUndoneDropIsReplaced();
    void droppedFaderLooksTheSameAfterLayoutAndReopen_data();
    void droppedFaderLooksTheSameAfterLayoutAndReopen();
    void faderWidthUndoneLooksAsBefore_data();
    void faderWidthUndoneLooksAsBefore();
    void nudgedFaderLooksTheSameAfterReopen_data();
    void nudgedFaderLooksTheSameAfterReopen();

private:
    // The message box hook is declared before the application, so it is destroyed after it and
    // still catches boxes that come up while the application closes. cleanup() keeps the same
    // order.
    std::unique_ptr<UMessageBox::TestHook> m_boxes;
    std::unique_ptr<DropApp> m_app;
};

void tst_BDropControlCommand::init()
{
    // The stored styles and the remembered fader size outlive a test, so they are removed before
    // the application is made; otherwise an earlier test's choice would decide the template or
    // size of this one's drops.
    USettingsStores::mainStore()->remove(QLatin1String(USettingsStores::Level));
    USettingsStores::mainStore()->remove(QLatin1String(USettingsStores::Meter));
    USettingsStores::mainStore()->remove(kRememberedFader);
    m_boxes = std::make_unique<UMessageBox::TestHook>();
    m_app = std::make_unique<DropApp>();
    // A failed check in init() makes Qt Test skip the test function, so the tests can rely on an
    // exposed window and a loaded panel.
    QVERIFY(QTest::qWaitForWindowExposed(m_app->window()));
    // The online test opens a design of its own simulated processor.
    if (QByteArray(QTest::currentTestFunction()) == "droppedFaderDrivesTheProcessorOnline")
        return;
    // The test that returned above opens its own design and sets the scale itself.
    QVERIFY(m_app->openDesign(QFINDTESTDATA("data/drop-design.tkw")));
    QVERIFY(m_app->panel());
    // These look at the canvas at the scale the user gets.
    const QByteArray test = QTest::currentTestFunction();
    if (test == "droppedFaderLooksTheSameAfterLayoutAndReopen"
        || test == "faderWidthUndoneLooksAsBefore" || test == "nudgedFaderLooksTheSameAfterReopen")
        return;
    // At scale one the drop positions and sizes in the tests can be written as plain numbers.
    // Clearing the history last lets the tests expect an undo count that starts at 0.
    QVERIFY(m_app->setViewScaleOne());
    m_app->history()->clear();
}

void tst_BDropControlCommand::cleanup()
{
    m_app.reset();
    m_boxes.reset();
}

void tst_BDropControlCommand::levelDropSnapsBindsAndUndoesOnItsOwnPanel()
{
    DropApp &app = *m_app;
    CComposite *home = app.panel();
    // Taken before the drop, as the picture that the fader's pixels are compared with.
    const QImage empty = app.grabCanvas();
    // Neither coordinate lies on the grid of 5, so the snap shows: 103 becomes 100 and 47 becomes
    // 45.
    CControl *fader = app.dropControl(app.entry("Lectern Gain", "Level"), 103, 47);
    QVERIFY(fader);
    QCOMPARE(fader->type(), QStringLiteral("Slider"));
    // The fader widget itself is drawn where the panel was empty.
    WWidget *slider = fader->findWidget(QStringLiteral("slider"));
    QVERIFY(slider);
    // The class name is compared, so a replacement widget that merely carries the same object name
    // would not pass.
    QCOMPARE(slider->metaObject()->className(), "WSlider");
    const int drawn = changedIn(empty, app.grabCanvas(), app.model.get(), slider);
    QVERIFY2(drawn > 200, qPrintable(QString::number(drawn)));
    QCOMPARE(fader->node()->label(), QStringLiteral("Lectern Gain"));
    QVERIFY(fader->node()->isUsed());
    QVERIFY2(DropApp::near(fader->bounds().topLeft(), QPointF(100, 45)),
             qPrintable(QString("%1,%2")
                            .arg(fader->bounds().topLeft().x())
                            .arg(fader->bounds().topLeft().y())));
    QVERIFY(shown(fader));
    QCOMPARE(app.history()->undoCount(), 1);
    QCOMPARE(app.history()->undoCommandAt(0)->name(), QStringLiteral("Drop Control"));

    app.action(ActionUndo)->trigger();
    // The fader has left the panel but is not deleted. The pointer stays usable because the
    // history needs the same control for the redo.
    QVERIFY(!home->contains(fader));
    QVERIFY(!shown(fader));

    // Another panel is current when the drop is redone.
    auto *scene = home->parentComposite();
    // Made in the same scene as the first panel, so only the current panel differs when the redo
    // runs.
    CComposite *other =
        app.model->createPanel(QFINDTESTDATA("data/two-labels.tpl"), scene, nullptr);
    app.model->setCurrentPanel(other);
    QCOMPARE(app.panel(), other);
    app.action(ActionRedo)->trigger();
    // The redo must go back to the panel the drop was made on and make it current, and not add the
    // fader to the panel on view.
    QCOMPARE(app.panel(), home);
    QVERIFY(home->contains(fader));
    QVERIFY(!other->contains(fader));
    QVERIFY(shown(fader));
    QVERIFY2(DropApp::near(fader->bounds().topLeft(), QPointF(100, 45)),
             qPrintable(QString("%1,%2")
                            .arg(fader->bounds().topLeft().x())
                            .arg(fader->bounds().topLeft().y())));
}

void tst_BDropControlCommand::styleMenusChooseTheTemplate_data()
{
    // Each row sets a style in the menu, drops one entry and names the template expected from it.
    // Two rows choose the button style for entries it must not affect: a gain without a level
    // range and a mute.
    QTest::addColumn<QString>("block");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("menu"); // Tools > Level or Meter entry; empty: no setting
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("index1");
    QTest::addColumn<QString>("widget"); // class of the widget drawing the value

    QTest::newRow("level as slider") << "Lectern Gain"
                                     << "Level"
                                     << "&Slider"
                                     << "Level"
                                     << "Slider" << 1 << "WSlider";
    QTest::newRow("level as buttons") << "Lectern Gain"
                                      << "Level"
                                      << "&Button"
                                      << "Level"
                                      << "LevelButton" << 1 << "WLevelButtons";
    QTest::newRow("level unset") << "Lectern Gain"
                                 << "Level"
                                 << ""
                                 << "Level"
                                 << "Slider" << 1 << "WSlider";
    QTest::newRow("no level range ignores it") << "Plain Gain"
                                               << "Level"
                                               << "&Button"
                                               << "Level"
                                               << "Slider" << 1 << "WSlider";
    QTest::newRow("mute ignores it") << "Lectern Gain"
                                     << "Mute"
                                     << "&Button"
                                     << "Mute"
                                     << "Button" << 2 << "WButton";
    QTest::newRow("meter as icon") << "Podium In"
                                   << "Meter"
                                   << "&Icon"
                                   << "MeterImage"
                                   << "MeterImage" << 5 << "WMeterImage";
    QTest::newRow("meter as bar") << "Podium In"
                                  << "Meter"
                                  << "&Meter Bar"
                                  << "Meter"
                                  << "Meter" << 5 << "WMeter";
}

void tst_BDropControlCommand::styleMenusChooseTheTemplate()
{
    QFETCH(QString, block);
    QFETCH(QString, entry);
    QFETCH(QString, menu);
    QFETCH(QString, name);
    QFETCH(QString, type);
    QFETCH(int, index1);
    QFETCH(QString, widget);
    DropApp &app = *m_app;
    // An empty menu text leaves the setting absent, as init() left it, which tests the default
    // style.
    if (!menu.isEmpty()) {
        QAction *choice = app.menuAction(menu);
        QVERIFY(choice);
        choice->trigger();
        QVERIFY(choice->isChecked());
    }
    QStandardItem *item = app.entry(block, entry);
    // Checked before the drop, so a block missing from the design is reported by name.
    QVERIFY2(item, qPrintable(block + " has no " + entry));
    CControl *control = app.dropControl(item, 10, 10);
    QVERIFY(control);
    QCOMPARE(control->name(), name);
    QCOMPARE(control->type(), type);
    // The label comes from the block, while name and type come from the chosen template.
    QCOMPARE(control->node()->label(), block);
    QCOMPARE(control->attributes().index1(), index1);
    QStringList kinds;
    // A control can hold several widgets, so the expected class has to be among them and need not
    // be the first. On failure the whole list is printed.
    for (const WWidget *w : control->widgets())
        kinds << QString::fromLatin1(w->metaObject()->className());
    QVERIFY2(kinds.contains(widget), qPrintable(kinds.join(QLatin1Char(','))));
}

void tst_BDropControlCommand::graphicsStartAtTheDropPoint_data()
{
    // The section and entry find the item in the tree; name and type are what the resulting
    // control must report. The two differ for some rows: a setup button is a control of type
    // Button.
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("type");

    QTest::newRow("setup button") << "System"
                                  << "Setup Button"
                                  << "SettingsButton"
                                  << "Button";
    QTest::newRow("connection indicator") << "System"
                                          << "Connection Indicator"
                                          << "ConnectionIndicator"
                                          << "Button";
    QTest::newRow("label") << "Graphics"
                           << "Label"
                           << "Label"
                           << "Label";
    QTest::newRow("image") << "Graphics"
                           << "Image"
                           << "Image"
                           << "Image";
    QTest::newRow("frame") << "Graphics"
                           << "Frame"
                           << "Frame"
                           << "Frame";
    QTest::newRow("region") << "Graphics"
                            << "Region"
                            << "Region"
                            << "Region";
}

void tst_BDropControlCommand::graphicsStartAtTheDropPoint()
{
    QFETCH(QString, section);
    QFETCH(QString, entry);
    QFETCH(QString, name);
    QFETCH(QString, type);
    DropApp &app = *m_app;
    // Both coordinates are multiples of 5, so snapping to the grid leaves them as they are and the
    // corner must be at the drop point itself.
    CControl *control = app.dropControl(app.entry(section, entry), 40, 60);
    QVERIFY(control);
    QCOMPARE(control->name(), name);
    QCOMPARE(control->type(), type);
    // Palette graphics belong to no device block, so they have no node, unlike the level and meter
    // drops.
    QCOMPARE(control->node(), nullptr);
    QVERIFY2(DropApp::near(control->bounds().topLeft(), QPointF(40, 60)),
             qPrintable(QString("%1,%2")
                            .arg(control->bounds().topLeft().x())
                            .arg(control->bounds().topLeft().y())));
    QVERIFY(shown(control));
    QCOMPARE(app.history()->undoCount(), 1);
}

void tst_BDropControlCommand::droppedFrameIsDrawnWhereItWasDropped()
{
    DropApp &app = *m_app;
    const QImage before = app.grabCanvas();
    // Released over the canvas, through its drop area.
    CComposite *home = app.panel();
    QVERIFY(app.releaseDrag(app.entry("Graphics", "Frame"), QPointF(100, 100)));
    // A new control is appended, so the last child is the one just dropped.
    CControl *frame = home->at(home->count() - 1);
    QCOMPARE(frame->type(), QStringLiteral("Frame"));
    QVERIFY(DropApp::near(frame->bounds().topLeft(), QPointF(100, 100)));
    const QImage after = app.grabCanvas();
    QVERIFY(!after.isNull());
    // The corner is mapped to the window's content item, since the grab shows the whole window and
    // not just the canvas.
    const QPoint origin =
        app.model->qmlFrame()
            ->contentItem()
            ->mapFromItem(qobject_cast<QQuickItem *>(frame->widgets().first()->rootItem()),
                          QPointF(0, 0))
            .toPoint();
    const qreal dpr = after.devicePixelRatio();
    // Set in from the corner by 10 and 8, so that the frame's border and the selection marks
    // around it stay out of the count.
    const QRect inside = QRect(origin + QPoint(10, 8), QSize(100, 14));
    const QRect scaled(inside.topLeft() * dpr, inside.size() * dpr);
    // The frame's grey fill changed the inside of its rectangle and nothing left of it.
    int changed = 0;
    for (int y = scaled.top(); y <= scaled.bottom(); ++y)
        for (int x = scaled.left(); x <= scaled.right(); ++x)
            changed += before.pixel(x, y) != after.pixel(x, y) ? 1 : 0;
    // At a pixel ratio of 1 the area is 100 by 14, or 1400 pixels, and more than 1260 of them must
    // have changed. The margin leaves room for a few pixels that happen to match.
    QVERIFY2(changed > scaled.width() * scaled.height() * 9 / 10,
             qPrintable(QString::number(changed)));
    // A strip a quarter as large, starting 30 to the left of the frame. At a ratio of 1 it is 25
    // wide and so ends 5 short of the frame's edge.
    const QRect left(QPoint(int((origin.x() - 30) * dpr), scaled.top()), scaled.size() / 4);
    // Every pixel of the strip must still have the colour its first pixel had before the drop,
    // which relies on the empty canvas being one plain colour there.
    QCOMPARE(countOf(after, left, before.pixel(left.topLeft())), left.width() * left.height());
}

void tst_BDropControlCommand::rememberedSizeIsTaken()
{
    DropApp &app = *m_app;
    // Stored as width, x and height under the control's type, and written before the drop that
    // reads it.
    USettingsStores::mainStore()->setValue(QStringLiteral("Layout/Frame"), QStringLiteral("60x25"));
    CControl *frame = app.dropControl(app.entry("Graphics", "Frame"), 20, 20);
    QVERIFY(frame);
    QVERIFY(DropApp::near(frame->bounds().topLeft(), QPointF(20, 20)));
    // Bounds are in canvas units, the remembered size is not scaled, so the scale is divided out
    // before comparing with 60 by 25.
    const QSizeF size = frame->bounds().size() / app.model->scale();
    QVERIFY(qAbs(size.width() - 60) < 0.01 && qAbs(size.height() - 25) < 0.01);
    // init() clears the remembered size of the fader but not that of the frame, so this key is
    // removed here.
    USettingsStores::mainStore()->remove(QStringLiteral("Layout/Frame"));
}

void tst_BDropControlCommand::droppedImageIsSelectedMovedAndDeleted()
{
    DropApp &app = *m_app;
    CControl *image = app.dropControl(app.entry("Graphics", "Image"), 30, 30);
    QVERIFY(image);
    WWidget *widget = image->findWidget(QStringLiteral("image"));
    // Without selEnable the widget could not be selected in edit mode, and the steps below would
    // have nothing to act on.
    QVERIFY(widget && widget->rootProperty("selEnable").toBool());
    // A click on it in edit mode selects it, as the overlay reports it.
    widget->select(0);
    CComposite selection;
    // The list borrows controls that belong to the panel. If it owned them, the image would be
    // deleted a second time when this local goes out of scope.
    selection.setNonOwning(true);
    QVERIFY(app.model->collectSelection(&selection));
    QCOMPARE(selection.children(), QList<CControl *>{image});
    const QRectF before = image->bounds();
    image->moveBy(QPointF(15, 10));
    // moveBy() shifts by exactly the given amount; the grid plays no part here.
    QCOMPARE(image->bounds(), before.translated(15, 10));
    app.action(ActionDelete)->trigger();
    QVERIFY(!app.panel()->contains(image));
    // The deleted image can still be asked, because the delete command keeps it for an undo.
    QVERIFY(!shown(image));
}

void tst_BDropControlCommand::payloadNamingNothingMakesNothing_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("foreign text") << "foreign";
    QTest::newRow("dead key") << "dead";
    QTest::newRow("node removed by a reload after the drag began") << "reload";
    QTest::newRow("unknown graphic") << "graphic";
}

void tst_BDropControlCommand::payloadNamingNothingMakesNothing()
{
    QFETCH(QString, how);
    DropApp &app = *m_app;
    CComposite *home = app.panel();
    const int before = home->count();
    // A genuine drag supplies the key and text, and each case then spoils one part of it. The data
    // is held until the end of the test.
    const auto data = app.drag(app.entry("Lectern Gain", "Level"));
    QString key = DropApp::payload(*data, "application/control");
    QString text = data->text();
    if (how == QLatin1String("foreign")) {
        // A bare number made from an address, without the form of a real drag key. It must be
        // refused and not be turned back into a pointer.
        key = QString::number(quint64(quintptr(app.model->rootNode())));
    } else if (how == QLatin1String("dead")) {
        // Keeps the genuine key up to its last colon and replaces the number after it, so the form
        // is right but no node has that number.
        key = key.left(key.lastIndexOf(QLatin1Char(':')) + 1) + QStringLiteral("999999");
    } else if (how == QLatin1String("reload")) {
        // A reload took the block out of the design after the drag began.
        HNode *node = UDragKey::find<HNode>(UDragKey::Node, key);
        // The key still finds its node here, which proves that the later refusal comes from the
        // removal and not from a bad key.
        QVERIFY(node && node->parentNode());
        // Taken out of the parent before it is deleted, so the tree keeps no pointer to it. The
        // key text now outlives the node it names.
        node->parentNode()->removeChild(node);
        delete node;
    } else {
        // The key is the one for entries without a node, so the refusal has to come from the text,
        // which matches no palette graphic.
        key = QStringLiteral("0");
        text = QStringLiteral("Knob");
    }
    // Must come before the drop. Qt Test also fails the test when an announced message does not
    // arrive, so this requires the warning as well as silencing it.
    if (how != QLatin1String("graphic"))
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("names no live node")));
    // Calls the interface directly with the altered strings, as the canvas does after a release.
    app.intrf()->dropControl(text, key, 50, 50);
    QCOMPARE(app.panel(), home);
    // The refusal leaves no trace: same panel, same number of controls, no undo entry and no
    // message box.
    QCOMPARE(home->count(), before);
    QCOMPARE(app.history()->undoCount(), 0);
    QVERIFY(m_boxes->shown().isEmpty());
}

void tst_BDropControlCommand::oldControlKeepsOneConnectionAfterManyDrops()
{
    DropApp &app = *m_app;
    // The first control is the one under watch. It stays on the panel while twelve others are
    // dropped after it.
    CControl *mute = app.dropControl(app.entry("Lectern Gain", "Mute"), 10, 10);
    QVERIFY(mute && mute->transform());
    WWidget *button = mute->findWidget(QStringLiteral("button"));
    QVERIFY(button);
    const QStringList blocks = {"Plain Gain", "Podium In"};
    // The blocks alternate, and every third drop, at i = 0, 3, 6 and 9, is a level while the rest
    // are mutes. The x positions run from 10 to 65.
    for (int i = 0; i < 12; ++i)
        QVERIFY(
            app.dropControl(app.entry(blocks.at(i % 2), i % 3 ? "Mute" : "Level"), 10 + 5 * i, 80));
    // Every template drop refreshed and linked the whole panel again.
    struct Peek : QObject
    {
        // QObject::receivers() is protected. Naming it through a derived class is allowed, and the
        // resulting member pointer belongs to QObject, so it can be called on an object that is
        // not a Peek.
        static int count(const QObject *o, const char *signal)
        {
            return (o->*(&Peek::receivers))(signal);
        }
    };
    // receivers() expects the text that the SIGNAL() macro produces, which is the signal code
    // followed by the normalized signature.
    const QByteArray reply = QByteArray::number(QSIGNAL_CODE) + "replyValueReady()";
    // A refresh that connected again without noticing the existing link would raise this count
    // with the drops, and one reply would then be handled several times.
    QCOMPARE(Peek::count(mute->transform(), reply.constData()), 1);
}

void tst_BDropControlCommand::withoutDropSourceNothingIsRecorded_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("withModel");
    // Walks the whole range of drop command ids, so an id added between the two ends is tested
    // without a change here. Each id gets a row without a model and a row with a model but no drop
    // source.
    for (int id = BCommand::DropControl; id <= BCommand::DropLink; ++id) {
        QTest::addRow("0x%x without model", id) << id << false;
        QTest::addRow("0x%x without source", id) << id << true;
    }
}

void tst_BDropControlCommand::withoutDropSourceNothingIsRecorded()
{
    QFETCH(int, id);
    QFETCH(bool, withModel);
    const int before = m_app->panel()->count();
    BCommand *command = BCommandFactory::instance()->create(id);
    QVERIFY(command);
    command->setModel(withModel ? m_app->model.get() : nullptr);
    // The command decides here whether it has anything to do, so the model must be set before and
    // the mode can be read before execution.
    command->captureContext();
    // Discard keeps the command out of the history when it is executed, so no undo step appears
    // that would do nothing.
    QCOMPARE(command->undoMode(), int(BCommand::Discard));
    m_app->history()->execute(command);
    QCOMPARE(m_app->history()->undoCount(), 0);
    QCOMPARE(m_app->panel()->count(), before);
}

void tst_BDropControlCommand::droppedFaderDrivesTheProcessorOnline()
{
    DropApp &app = *m_app;
    ProcessorPeer peer;
    // The simulated processor must be listening before the design is written, as the design
    // describes this peer.
    QVERIFY(OnlineDesign::listenAll({&peer}, 41, 1));
    // Holds the design file for the length of the test and removes it at the end.
    QTemporaryDir dir;
    const QString design = dir.filePath(QStringLiteral("online.tkw"));
    QVERIFY(OnlineDesign::writeDesign(design, {&peer}));
    QVERIFY(app.openDesign(design));
    QVERIFY(app.setViewScaleOne());
    // The quotes are part of the attribute name. The same text follows GA in the request counted
    // below.
    const QString level = QStringLiteral("\"Gain 1\">1");
    // Set before going online, so the first request already finds a value.
    peer.setAttribute(level, QStringLiteral("0.0"));

    CControl *control = app.dropControl(app.entry("Gain 1", "Level"), 103, 47);
    QVERIFY(control);
    auto *fader =
        qobject_cast<QQuickItem *>(control->findWidget(QStringLiteral("slider"))->rootItem());
    QVERIFY(fader);

    QAction *online = app.action(ActionGoOnline);
    QVERIFY(online->isEnabled());
    online->trigger();
    QVERIFY(app.model->isOnline());
    // Network traffic needs the event loop, so these checks retry. The request is awaited first,
    // because the value shown has meaning only after the processor was asked.
    QTRY_VERIFY(peer.count("GA\"Gain 1\">1") >= 1);
    QTRY_COMPARE(fader->property("value").toInt(), 0);

    // Dragging the knob down sets the processor's level.
    QVERIFY(dragKnobDown(app.model->qmlFrame(), fader));
    const int dragged = fader->property("value").toInt();
    // Makes sure the drag really moved the knob; a value still near 0 would let the next check
    // pass with little proof.
    QVERIFY2(dragged < -10, qPrintable(QString::number(dragged)));
    // One step of the fader is half a unit of the level, sent with one decimal: a fader value of
    // -24 must arrive as -12.0.
    QTRY_COMPARE(peer.attribute(level), QString::number(dragged * 0.5, 'f', 1));
    // The peer is a local of this test, while the application lasts until cleanup(), so the
    // connection is ended first.
    online->trigger();
    QVERIFY(!app.model->isOnline());
}

// Deleting a dropped control's QML items closes its selection frame, whose
// handler deselects and makes the properties refresh: that must not walk the
// scenes being cleared (the sanitizer build catches a walk of freed controls).
void tst_BDropControlCommand::openAndNewAfterDropsOnTwoPanels()
{
    DropApp &app = *m_app;
    CComposite *home = app.panel();
    QVERIFY(app.dropControl(app.entry("Lectern Gain", "Level"), 40, 40));
    QVERIFY(app.dropControl(app.entry("Graphics", "Frame"), 200, 100));
    // The second panel starts from a template with controls of its own, so clearing has to deal
    // with both loaded and dropped controls.
    CComposite *other = app.model->createPanel(QFINDTESTDATA("data/two-labels.tpl"),
                                               home->parentComposite(), nullptr);
    // Drops go to the current panel, so it has to be switched before the next two.
    app.model->setCurrentPanel(other);
    QVERIFY(app.dropControl(app.entry("Lectern Gain", "Level"), 60, 60));
    QVERIFY(app.dropControl(app.entry("Graphics", "Frame"), 220, 120));
    QVERIFY(app.model->isModified());

    // Saved, then File > Open Remote app File... of what was saved.
    const QString cpz = app.dir.filePath(QStringLiteral("drops.cpz"));
    // Answers the file dialogs in place of a user. The path is given before the action, since the
    // dialog runs inside trigger().
    UFileDialog::TestHook files;
    files.answer(cpz);
    app.action(ActionSave)->trigger();
    QVERIFY(!app.model->isModified());
    files.answer(cpz);
    app.action(ActionOpen)->trigger();
    // One scene with two panels comes back, and the panel on view is the first, with its fader and
    // frame.
    QCOMPARE(app.model->scenes()->count(), 1);
    QCOMPARE(static_cast<CComposite *>(app.model->scenes()->at(0))->count(), 2);
    QVERIFY(app.panel());
    QCOMPARE(app.panel()->count(), 2);

    // Drops on two panels again, then File > New Remote app File....
    home = app.panel();
    QVERIFY(app.dropControl(app.entry("Graphics", "Frame"), 200, 100));
    other = app.model->createPanel(QFINDTESTDATA("data/two-labels.tpl"), home->parentComposite(),
                                   nullptr);
    app.model->setCurrentPanel(other);
    QVERIFY(app.dropControl(app.entry("Graphics", "Frame"), 220, 120));
    // The panels have unsaved drops, so New asks about them; No discards them and goes on.
    m_boxes->answer(QMessageBox::No);
    // Armed before the trigger, because the chooser's own event loop keeps trigger() from
    // returning until the dialog is closed.
    ModalDriver::whenAnyOpen([](QDialog *chooser) { chooser->accept(); });
    app.action(ActionNew)->trigger();
    QVERIFY(app.panel());
    QCOMPARE(app.panel()->count(), 0);
    QVERIFY(!app.model->isModified());
}

void tst_BDropControlCommand::panelOfUndoneDropIsReplaced()
{
    DropApp &app = *m_app;
    auto *properties =
        static_cast<KPropertiesController *>(app.model->findController(ControllerProperties));
    CControl *label = app.dropControl(app.entry("Graphics", "Label"), 30, 30);
    QVERIFY(label);
    // Guarded pointers become null when the object is deleted, which lets the test watch the panel
    // go without touching freed memory.
    QPointer<WWidget> widget = label->findWidget(QStringLiteral("label"));
    QVERIFY(widget);
    // Selecting the widget makes the properties host show the label's panel.
    widget->select(0);
    QPointer<QWidget> panel = properties->host()->hostedWidget();
    QVERIFY(qobject_cast<DPropLabelDialog *>(panel));

    // The drop undone takes the label from under its shown panel; the
    // history keeps it for a redo.
    app.action(ActionUndo)->trigger();
    QVERIFY(!app.panel()->children().contains(label));
    // The panel may be deleted from the event loop, after undo has returned, so the check waits
    // for it.
    QTRY_VERIFY(panel.isNull());
    // The host may show something else or nothing afterwards, but not the panel of a control. The
    // cast gives null in both cases.
    QVERIFY(!qobject_cast<DPropDialog *>(properties->host()->hostedWidget()));
    QCOMPARE(properties->titleLabel()->text(), QString());
}

void tst_BDropControlCommand::droppedFaderLooksTheSameAfterLayoutAndReopen_data()
{
    // The rows combine centring on and off with the template's size and a remembered size, since
    // rounding and sideways shifts can each change the picture.
    QTest::addColumn<bool>("centred");       // the canvas's horizontal centring
    QTest::addColumn<QString>("remembered"); // the fader size a resize left, "WxH"
    QTest::newRow("centring off") << false << QString();
    // A refresh centres the panel's controls as a block: the drop's picture
    // moves sideways once, and stays from then on.
    QTest::newRow("centring on") << true << QString();
    // The drop lays the fader out again at that size, in fractions of a pixel.
    QTest::newRow("remembered size, centring off") << false << QStringLiteral("54x211");
    QTest::newRow("remembered size, centring on") << true << QStringLiteral("54x211");
}

void tst_BDropControlCommand::droppedFaderLooksTheSameAfterLayoutAndReopen()
{
    QFETCH(bool, centred);
    QFETCH(QString, remembered);
    // Stored before the drop, which reads it. An empty value leaves the setting absent, and the
    // fader takes its template's size.
    if (!remembered.isEmpty())
        USettingsStores::mainStore()->setValue(kRememberedFader, remembered);
    DropApp &app = *m_app;
    app.model->canvasSettings()->setHorizcenter(centred);
    // Waits until the view has its final size and scale; the positions and the scale read below
    // would otherwise change under the test.
    QVERIFY(viewSettled(app.model.get()));
    auto *view = qobject_cast<QQuickItem *>(app.model->qmlView());
    QVERIFY(view);
    // Bounds are relative to the view, so the visible canvas starts at 0, 0.
    const QRectF canvas(0, 0, view->width(), view->height());
    auto describe = [](const QRectF &r) {
        return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    // Released low on the canvas, so the fader as long as it is would reach
    // under the bottom row.
    QVERIFY(app.releaseDrag(app.entry("Lectern Gain", "Level"),
                            QPointF(canvas.width() / 3, canvas.height() * 0.7)));
    QCOMPARE(app.panel()->count(), 1);
    CControl *fader = app.panel()->at(0);
    QCOMPARE(fader->type(), QStringLiteral("Slider"));
    const QRectF dropped = fader->bounds();
    // The release point is at 70 percent of the height, so a fader hanging down from it could pass
    // the lower edge. The drop has to keep it inside.
    QVERIFY2(canvas.contains(dropped), qPrintable(describe(dropped)));
    // Layout and reopening may recompute the scale. A changed scale would alter the picture even
    // with correct positions, so it is compared separately.
    const float scale = app.model->scale();
    // Edit mode off, so that no selection shows in the pictures.
    app.action(ActionEditMode)->trigger();
    QVERIFY(!app.model->isEditMode());
    const QImage droppedShot = app.grabCanvas();
    QVERIFY(!droppedShot.isNull());
    // The panel is what the control area shows; the header's title is the
    // project's. The fader's knob is in the picture: it stands at its value
    // from the drop on.
    auto inWindow = [&](QQuickItem *item) {
        // Scene coordinates times the device pixel ratio give the pixels of the grab. The
        // comparison is limited to the view, because the header shows the project's title, which
        // changes on saving.
        const qreal dpr = droppedShot.devicePixelRatio();
        const QRectF r = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        return QRect((r.topLeft() * dpr).toPoint(), (r.size() * dpr).toSize());
    };
    const QRect panelArea = inWindow(view);

    // Tools > Layout... and OK: same scale, same size, same height.
    ModalDriver::whenAnyOpen([](QDialog *open) { open->accept(); });
    app.action(ActionPanelSetup)->trigger();
    QVERIFY(viewSettled(app.model.get()));
    QCOMPARE(app.model->scale(), scale);
    const QRectF placed = fader->bounds();
    QVERIFY2(canvas.contains(placed), qPrintable(describe(placed)));
    // Size and top must be kept in all rows. The left edge is compared below for the rows without
    // centring, as centring moves the fader sideways.
    QCOMPARE(placed.size(), dropped.size());
    QCOMPARE(placed.top(), dropped.top());
    const QImage laidOut = app.grabCanvas();
    if (!centred) {
        QCOMPARE(placed, dropped);
        // No pixel may differ beyond the tolerance. A mismatch in image size gives -1 and fails
        // too.
        const int changed = differing(laidOut, droppedShot, panelArea);
        QVERIFY2(changed == 0, qPrintable(QString::number(changed)));
    }

    // Saved, File > New Remote app File... and File > Open Remote app File...
    const QString cpz = app.dir.filePath(QStringLiteral("fader.cpz"));
    UFileDialog::TestHook files;
    files.answer(cpz);
    app.action(ActionSave)->trigger();
    QVERIFY(QFile::exists(cpz));
    // With nothing left to save, New asks no question, so the only dialog to answer is the
    // chooser.
    QVERIFY(!app.model->isModified());
    ModalDriver::whenAnyOpen([](QDialog *chooser) { chooser->accept(); });
    app.action(ActionNew)->trigger();
    // An empty panel proves that the fader found later comes from the file.
    QCOMPARE(app.panel()->count(), 0);
    files.answer(cpz);
    app.action(ActionOpen)->trigger();
    QCOMPARE(app.panel()->count(), 1);
    // A new object read from the file. The earlier pointer belongs to the scenes that New
    // replaced.
    CControl *reopened = app.panel()->at(0);
    QCOMPARE(reopened->type(), QStringLiteral("Slider"));
    const QRectF back = reopened->bounds();
    // Compared with a tolerance, since position and size went through the file and the scale.
    QVERIFY2(DropApp::near(back.topLeft(), placed.topLeft())
                 && DropApp::near(QPointF(back.width(), back.height()),
                                  QPointF(placed.width(), placed.height())),
             qPrintable(describe(back)));
    QCOMPARE(app.model->scale(), scale);
    // Opening can leave edit mode on, and the selection marks would then spoil the picture.
    if (app.model->isEditMode())
        app.action(ActionEditMode)->trigger();
    const QImage reopenedShot = app.grabCanvas();
    // Compared with the picture after the layout and not with the first one, because with centring
    // the fader moved in between.
    const int changed = differing(reopenedShot, laidOut, panelArea);
    QVERIFY2(changed == 0, qPrintable(QString::number(changed)));
}

// A dropped fader made wider in its panel's width field and the edit undone
// with Edit > Undo: the canvas shows what it showed before the edit.
void tst_BDropControlCommand::faderWidthUndoneLooksAsBefore_data()
{
    QTest::addColumn<QString>("remembered"); // the fader size a resize left, "WxH"
    QTest::newRow("template size") << QString();
    // A width in a fraction of a pixel at this view scale.
    QTest::newRow("remembered size") << QStringLiteral("54x211");
}

void tst_BDropControlCommand::faderWidthUndoneLooksAsBefore()
{
    QFETCH(QString, remembered);
    if (!remembered.isEmpty())
        USettingsStores::mainStore()->setValue(kRememberedFader, remembered);
    DropApp &app = *m_app;
    // The view scale is left as the user gets it, so it has to settle before a position is derived
    // from the view's size.
    QVERIFY(viewSettled(app.model.get()));
    auto *view = qobject_cast<QQuickItem *>(app.model->qmlView());
    QVERIFY(view);
    QVERIFY(app.releaseDrag(app.entry("Lectern Gain", "Level"),
                            QPointF(view->width() / 3, view->height() * 0.3)));
    QCOMPARE(app.panel()->count(), 1);
    CControl *fader = app.panel()->at(0);
    WWidget *slider = fader->findWidget(QStringLiteral("slider"));
    QVERIFY(slider);
    auto *sliderItem = qobject_cast<QQuickItem *>(slider->rootItem());
    QVERIFY(sliderItem);

    // The "Properties" tab in front; a click on the fader shows its panel.
    auto *tabs = static_cast<KTabController *>(app.model->findController(ControllerTab));
    QTabBar *bar = tabs->tabWidget()->tabBar();
    // A real click on the second tab, whose index is 1, brings the properties to the front so that
    // the width field can take the focus.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    QCOMPARE(tabs->tabWidget()->currentIndex(), 1);
    auto *properties =
        static_cast<KPropertiesController *>(app.model->findController(ControllerProperties));
    // Mouse events go to the window, so the middle of the slider is mapped to scene coordinates
    // first.
    const QPointF centre =
        sliderItem->mapToScene(QPointF(sliderItem->width() / 2, sliderItem->height() / 2));
    QTest::mouseClick(app.model->qmlFrame(), Qt::LeftButton, {}, centre.toPoint());
    // The panel is put up in answer to the click and may need the event loop, so the check
    // retries.
    QTRY_VERIFY(qobject_cast<DPropSliderDialog *>(properties->host()->hostedWidget()));
    QCOMPARE(fader->selection(), 1);
    const QRectF dropped = fader->bounds();
    const int value = sliderItem->property("value").toInt();
    // Taken with the fader selected, so the selection marks are part of this picture. The check
    // after the undo that it is still selected keeps the two pictures comparable.
    const QImage before = app.grabCanvas();
    QVERIFY(!before.isNull());
    const qreal dpr = before.devicePixelRatio();
    const QRectF shown = view->mapRectToScene(QRectF(0, 0, view->width(), view->height()));
    const QRect panelArea((shown.topLeft() * dpr).toPoint(), (shown.size() * dpr).toSize());

    // 120 typed into the width field, and Return.
    QWidget *panel = properties->host()->hostedWidget();
    // The field is found by its object name, which must stay as it is for this lookup.
    auto *width = panel->findChild<QLineEdit *>(QStringLiteral("m_pWidthEdit"));
    QVERIFY(width);
    width->setFocus();
    // Selecting the old text makes the typed digits replace it instead of adding to it.
    width->selectAll();
    QTest::keyClicks(width, QStringLiteral("120"));
    QTest::keyClick(width, Qt::Key_Return);
    // The field sets the width in the units of bounds(), so 120 arrives unchanged at whatever
    // scale the view has.
    QCOMPARE(fader->bounds().width(), 120.0);
    // Shows that the edit was visible, and that the comparison notices a change, before 0 is
    // expected from it below.
    QVERIFY(differing(app.grabCanvas(), before, panelArea) > 0);

    // Edit > Undo: the fader as dropped, its knob where its value puts it.
    app.action(ActionUndo)->trigger();
    QCOMPARE(fader->selection(), 1);
    // The width must return to the dropped value itself; one rounded on the way through the text
    // field would show as a difference at a fractional size.
    QCOMPARE(fader->bounds(), dropped);
    QCOMPARE(sliderItem->property("value").toInt(), value);
    const QImage after = app.grabCanvas();
    const int changed = differing(after, before, panelArea);
    QVERIFY2(changed == 0, qPrintable(QString::number(changed)));
}

// A fader dropped on a second panel, nudged, its last nudge undone and
// redone, copied, pasted, the copy dragged aside and deleted: saved, New and
// opened again, the panel shows what it showed before the save.
void tst_BDropControlCommand::nudgedFaderLooksTheSameAfterReopen_data()
{
    QTest::addColumn<bool>("centred"); // the canvas's horizontal centring
    QTest::newRow("centring off") << false;
    // Nothing of the recipe centres the panel, but an open does, as every
    // refresh does: the reopened panel is the saved one laid out as Tools >
    // Layout... and OK lay it out.
    QTest::newRow("centring on") << true;
}

void tst_BDropControlCommand::nudgedFaderLooksTheSameAfterReopen()
{
    QFETCH(bool, centred);
    DropApp &app = *m_app;
    // Set before the panel is added and the fader dropped, so the whole sequence runs under the
    // same setting.
    app.model->canvasSettings()->setHorizcenter(centred);
    QVERIFY(viewSettled(app.model.get()));

    // Tools > Layout... adds a panel from the Blank Panel template; OK shows it.
    CComposite *home = app.panel();
    CComposite *scene = home->parentComposite();
    // Runs while the layout dialog is open inside trigger(). The scene is clicked first, since the
    // new panel is added to what is selected in the tree.
    ModalDriver::whenAnyOpen([&](QDialog *open) {
        auto *layout = qobject_cast<DPanelSetupDialog *>(open);
        QVERIFY(layout);
        LayoutDialogDriver::clickItem(layout, scene);
        // The template chooser opens from within click(), so its answer has to be prepared before
        // the button is pressed.
        LayoutDialogDriver::answerChooser(layout, true);
        LayoutDialogDriver::button(layout, "m_pAddPanel")->click();
        // Closes the dialog, which lets the trigger() below return.
        layout->accept();
    });
    app.action(ActionPanelSetup)->trigger();
    QCOMPARE(scene->count(), 2);
    CComposite *second = app.panel();
    // The dialog leaves the added panel as the current one, so the drop that follows goes there.
    QCOMPARE(second, scene->at(1));
    QCOMPARE(second->count(), 0);
    QVERIFY(viewSettled(app.model.get()));

    auto *view = qobject_cast<QQuickItem *>(app.model->qmlView());
    QVERIFY(view);
    QVERIFY(app.releaseDrag(app.entry("Lectern Gain", "Level"),
                            QPointF(view->width() / 4, view->height() * 0.15)));
    QCOMPARE(second->count(), 1);
    CControl *fader = second->at(0);
    QCOMPARE(fader->type(), QStringLiteral("Slider"));
    const QRectF dropped = fader->bounds();

    // A click selects it; Right, Right and Down nudge it a grid step each.
    VQmlFrame *frame = app.model->qmlFrame();
    // Computes the point anew at each call, because the fader and its copy move between clicks. It
    // needs a control with a widget named slider, which both have.
    const auto centreOf = [](const CControl *control) {
        auto *item =
            qobject_cast<QQuickItem *>(control->findWidget(QStringLiteral("slider"))->rootItem());
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    };
    QTest::mouseClick(frame, Qt::LeftButton, {}, centreOf(fader));
    QCOMPARE(fader->selection(), 1);
    for (Qt::Key key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Down})
        QTest::keyClick(frame, key);
    // The drop and three nudges. Successive nudges are not merged, so the undo below takes back
    // the last one alone.
    QCOMPARE(app.history()->undoCount(), 4);
    // The grid step is 5 before scaling. At a scale of 2 one nudge is 10, so the fader must have
    // moved by 20 across and 10 down.
    const qreal step = 5 * app.model->scale();
    const QRectF nudged = fader->bounds();
    QVERIFY2(DropApp::near(nudged.topLeft(), dropped.topLeft() + QPointF(2 * step, step)),
             qPrintable(QStringLiteral("%1,%2").arg(nudged.x()).arg(nudged.y())));
    app.action(ActionUndo)->trigger();
    app.action(ActionRedo)->trigger();
    QVERIFY(DropApp::near(fader->bounds().topLeft(), nudged.topLeft()));
    // The reference for the rest of the test: neither the copy nor the reopening may move the
    // fader from here, apart from centring.
    const QRectF redone = fader->bounds();

    // Edit > Copy and Edit > Paste lay a copy over it; the copy dragged aside
    // and deleted with Edit > Delete leaves the fader as it was.
    app.action(ActionCopy)->trigger();
    // The Paste item follows the clipboard, whose change may be reported through the event loop.
    QTRY_VERIFY(app.action(ActionPaste)->isEnabled());
    app.action(ActionPaste)->trigger();
    QCOMPARE(second->count(), 2);
    CControl *copy = second->at(1);
    // The copy lies exactly over the original, so a press at that point hits the copy, which is
    // the newer and upper one.
    QVERIFY(DropApp::near(copy->bounds().topLeft(), redone.topLeft()));
    const QPoint from = centreOf(copy);
    const QPoint to = from + QPoint(int(view->width() / 3), 0);
    QTest::mousePress(frame, Qt::LeftButton, {}, from);
    // The move is made in two steps, so the drag begins before the pointer reaches its end point.
    QTest::mouseMove(frame, (from + to) / 2);
    QTest::mouseMove(frame, to);
    QTest::mouseRelease(frame, Qt::LeftButton, {}, to);
    QVERIFY(copy->bounds().left() > redone.left());
    // The fader beneath must not have been dragged along, and it must not be selected, or the
    // delete below would remove both.
    QCOMPARE(fader->bounds(), redone);
    QCOMPARE(copy->selection(), 1);
    QCOMPARE(fader->selection(), 0);
    app.action(ActionDelete)->trigger();
    QCOMPARE(second->count(), 1);
    QCOMPARE(second->at(0), fader);

    // Edit mode off, so that no selection shows in the pictures.
    app.action(ActionEditMode)->trigger();
    QVERIFY(!app.model->isEditMode());
    // This is what the file must reproduce when the canvas is not centred.
    const QImage saved = app.grabCanvas();
    QVERIFY(!saved.isNull());
    const qreal dpr = saved.devicePixelRatio();
    const QRectF shown = view->mapRectToScene(QRectF(0, 0, view->width(), view->height()));
    const QRect panelArea((shown.topLeft() * dpr).toPoint(), (shown.size() * dpr).toSize());

    // File > Save As, File > New, File > Open, and the status bar's arrow to
    // the second panel.
    const QString cpz = app.dir.filePath(QStringLiteral("a.cpz"));
    UFileDialog::TestHook files;
    files.answer(cpz);
    app.action(ActionSaveAs)->trigger();
    QVERIFY(QFile::exists(cpz));
    QVERIFY(!app.model->isModified());
    QImage expected = saved;
    QRectF placed = redone;
    // The layout is run after saving, so the file keeps the uncentred position while the expected
    // picture is the centred one. The reopened panel has to reach the same place on its own.
    if (centred) {
        ModalDriver::whenAnyOpen([](QDialog *open) { open->accept(); });
        app.action(ActionPanelSetup)->trigger();
        placed = fader->bounds();
        // Equal margins on both sides mean that left and right add up to the width. A fader 50
        // wide on a view 400 wide runs from 175 to 225.
        QVERIFY(qAbs(placed.left() + placed.right() - view->width()) < 0.01);
        QCOMPARE(placed.top(), redone.top());
        expected = app.grabCanvas();
        // The layout changed the panel after it was saved, so New asks. No keeps the file as it
        // was saved.
        m_boxes->answer(QMessageBox::No);
    }
    ModalDriver::whenAnyOpen([](QDialog *chooser) { chooser->accept(); });
    app.action(ActionNew)->trigger();
    files.answer(cpz);
    app.action(ActionOpen)->trigger();
    // The project takes its name from the file opened, with its own ending in place of the
    // archive's.
    QCOMPARE(app.model->scenes()->name(), QStringLiteral("a.cpf"));
    // The project opens on its first panel, so the arrow has to be clicked once to reach the one
    // with the fader. The switch is awaited.
    app.clickQmlItem("rightArrowArea");
    QTRY_COMPARE(app.panel()->parentComposite()->indexOf(app.panel()), 1);
    QCOMPARE(app.panel()->count(), 1);
    if (app.model->isEditMode())
        app.action(ActionEditMode)->trigger();
    const QRectF back = app.panel()->at(0)->bounds();
    const QImage reopened = app.grabCanvas();
    const int changed = differing(reopened, expected, panelArea);
    // Prints both rectangles, so a failure tells a moved fader apart from one drawn differently in
    // the same place.
    QVERIFY2(changed == 0, qPrintable(QStringLiteral("%1 pixels differ; expected at %2,%3 %4x%5, "
                                                     "reopened at %6,%7 %8x%9")
                                          .arg(changed)
                                          .arg(placed.x())
                                          .arg(placed.y())
                                          .arg(placed.width())
                                          .arg(placed.height())
                                          .arg(back.x())
                                          .arg(back.y())
                                          .arg(back.width())
                                          .arg(back.height())));
    QVERIFY(DropApp::near(back.topLeft(), placed.topLeft()));
}

QTEST_MAIN(tst_BDropControlCommand)
#include "tst_BDropControlCommand.moc"
