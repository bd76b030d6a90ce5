// The button panel in the running main window, on buttons read from their
// templates: what the panel offers for each action, the mode and image-row
// rules, and the tab kept per button.

#include <QtTest>

#include <QImage>
#include <QTabWidget>
#include <QTemporaryDir>

#include "DPropButtonDialog.h"
#include "HNode.h"
#include "WButton.h"
#include "app/properties/DevicePanelsFixture.h"

using namespace DeviceFields;

namespace {
// Places buttons from their templates in a fresh DevicePanelsFixture, selects each one and
// compares the panel with the button's action, display mode and image set. placeButton turns a
// kind into a placed WButton, selectWidget opens its panel, and shownRow and field() read the
// rows. Starting states are written straight to the button with setPropertyValue, which adds no
// undo entry, so the undo counts measure panel edits alone. After an edit the tests wait on
// rebuilt() and fetch the panel and its fields again, since the earlier pointers belong to the
// panel that was replaced.
const QPointF kPlace(200, 10);

// A logic block with that many actions.
class LogicNode : public HNode
{
public:
    // The count is written to the inherited m_logicCount; with 4 actions the panel's Channel
    // maximum is expected to be 4.
    explicit LogicNode(int actions) { m_logicCount = actions; }
};

// Shown as the rules leave it, whichever tab is in front.
bool shownRow(QWidget *panel, const char *name)
{
    QWidget *field = panel->findChild<QWidget *>(QLatin1String(name));
    // isHidden() tells whether the field itself was hidden, while isVisible() would also be false
    // for a field on a tab page at the back. A name that isn't found counts as not shown, so a
    // check for a hidden row also passes when the row doesn't exist.
    return field && !field->isHidden();
}

} // namespace

class tst_DPropButtonDialog : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void offeredByAction_data();
    void offeredByAction();
    void momentaryWritesTwoOrZero();
    void modeRuleDisablesTabs_data();
    void modeRuleDisablesTabs();
    void namedSetHidesImageRows();
    void tabChoiceIsOneEntry();
    void screenshotsOfTheThreeTabs_data();
    void screenshotsOfTheThreeTabs();

private:
    WButton *placeButton(DevicePanelsFixture &app, const QString &kind, HNode *node = nullptr);
    QString m_fixture;
};

// Qt Test calls this before each test function and again before each data row.
void tst_DPropButtonDialog::init()
{
    m_fixture = QFINDTESTDATA("data/graphics.cpf");
}

// Gives the placed control's "button" widget; with no node the button stays unbound. Callers
// verify the result before using it.
WButton *tst_DPropButtonDialog::placeButton(DevicePanelsFixture &app, const QString &kind,
                                            HNode *node)
{
    const Template t = templateOf(kind);
    CControl *control = app.place(t.path, t.name, node, kPlace);
    return app.widgetOf<WButton>(control, QStringLiteral("button"));
}

void tst_DPropButtonDialog::offeredByAction_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("actions"); // of the bound logic node; 0: no node
    QTest::addColumn<int>("action");
    QTest::addColumn<QStringList>("sets");
    QTest::addColumn<QStringList>("texts"); // text rows shown: label and field
    QTest::addColumn<int>("channelMax");    // 0: no Channel row
    QTest::addColumn<bool>("momentary");
    // Shared by the four rows whose buttons offer the LED sets: both logic channel rows, virtual
    // GPI and virtual GPO.
    const QStringList leds{"Green LED", "Mute/Unmute", "Red LED", "Custom"};
    const QStringList offOn{"off", "on"};
    QTest::newRow("mute") << "mute" << 0 << 0 << QStringList{"Mute/Unmute", "Custom"} << offOn << 0
                          << false;
    QTest::newRow("logic channel, 4 actions")
        << "logic channel" << 4 << 1 << leds << offOn << 4 << false;
    // The same template as the row above, but without a node to give a count the Channel maximum
    // is 8 instead of 4.
    QTest::newRow("logic channel, no node")
        << "logic channel" << 0 << 1 << leds << offOn << 8 << false;
    QTest::newRow("set all") << "set all" << 0 << 2 << QStringList{"Set All", "Custom"} << offOn
                             << 0 << false;
    QTest::newRow("reset all") << "reset all" << 0 << 3 << QStringList{"Reset All", "Custom"}
                               << offOn << 0 << false;
    // The one action that offers the Momentary box.
    QTest::newRow("virtual GPI") << "virtual GPI" << 0 << 4 << leds << offOn << 0 << true;
    QTest::newRow("virtual GPO") << "virtual GPO" << 0 << 5 << leds << offOn << 0 << false;
    // "off field" is deliberately not "off": contains() matches whole strings, so the Off label is
    // expected hidden while the field, which is checked for every row, stays shown.
    QTest::newRow("setup") << "setup" << 0 << 6 << QStringList{"Setup Icon", "Custom"}
                           << QStringList{"off field"} << 0 << false;
    QTest::newRow("connection indicator")
        << "connection indicator" << 0 << 7 << QStringList{"Connection Status Icon", "Custom"}
        << QStringList{"off", "on", "partial"} << 0 << false;
}

void tst_DPropButtonDialog::offeredByAction()
{
    QFETCH(QString, kind);
    QFETCH(int, actions);
    QFETCH(int, action);
    QFETCH(QStringList, sets);
    QFETCH(QStringList, texts);
    QFETCH(int, channelMax);
    QFETCH(bool, momentary);
    DevicePanelsFixture app(m_fixture);
    QVERIFY(app.showPropertiesTab());
    HNode *node = nullptr;
    // A row with 0 actions leaves the node null, which makes an unbound button. Otherwise the node
    // joins the model before the button is placed on it.
    if (actions) {
        node = new LogicNode(actions);
        node->setLabel(QStringLiteral("Logic 1"));
        app.model->rootNode()->addChild(node);
    }
    WButton *button = placeButton(app, kind, node);
    QVERIFY(button);
    // Confirms that the template carries the action this row is about before the panel is judged
    // by it.
    QCOMPARE(button->action(), action);
    QPointer<QWidget> panel = app.selectWidget(button);
    QVERIFY(qobject_cast<DPropButtonDialog *>(panel));
    auto *setList = app.field<QComboBox>("m_pImageSetComboBox");
    QStringList offered;
    for (int i = 0; i < setList->count(); ++i)
        offered << setList->itemText(i);
    // Compares the order of the sets as well as their names.
    QCOMPARE(offered, sets);

    const bool setup = kind == QLatin1String("setup");
    QCOMPARE(shownRow(panel, "offTextLabel"), texts.contains("off"));
    QVERIFY(shownRow(panel, "m_pTextOffEdit"));
    QCOMPARE(shownRow(panel, "onTextLabel"), texts.contains("on"));
    QCOMPARE(shownRow(panel, "m_pTextOnEdit"), texts.contains("on"));
    QCOMPARE(shownRow(panel, "partialTextLabel"), texts.contains("partial"));
    QCOMPARE(shownRow(panel, "m_pTextPartialEdit"), texts.contains("partial"));
    QCOMPARE(shownRow(panel, "m_pChannelSpinBox"), channelMax > 0);
    QCOMPARE(shownRow(panel, "m_pChannelLabel"), channelMax > 0);
    // The maximum is checked just where the row is offered; 0 in this column means there is no
    // Channel row.
    if (channelMax)
        QCOMPARE(app.field<QSpinBox>("m_pChannelSpinBox")->maximum(), channelMax);
    QCOMPARE(shownRow(panel, "m_pMomentaryCheckBox"), momentary);

    // "Custom" shows the image rows the action has.
    button->setPropertyValue(PropertyIds::DisplayMode, QStringLiteral("Text+Image"));
    app.field<QComboBox>("m_pImageSetComboBox")->setCurrentText(QStringLiteral("Custom"));
    // Choosing a set replaces the panel, so the rows below are read from the new one.
    QVERIFY(app.rebuilt(panel));
    panel = app.shown();
    QCOMPARE(button->imageSet(), QStringLiteral("Custom"));
    QVERIFY(shownRow(panel, "m_pImageOffEdit"));
    QVERIFY(shownRow(panel, "m_pImageOffButton"));
    // Setup has a single image: its field and button stay, but the Off label and the On row are
    // hidden, as with its texts.
    QCOMPARE(shownRow(panel, "offImagelLabel"), !setup);
    QCOMPARE(shownRow(panel, "m_pImageOnEdit"), !setup);
    QCOMPARE(shownRow(panel, "onImagelLabel"), !setup);
    // The text column serves here too: an action with a Partial text also has a Partial image.
    QCOMPARE(shownRow(panel, "m_pImagePartialEdit"), texts.contains("partial"));
    QCOMPARE(shownRow(panel, "partialImageLabel"), texts.contains("partial"));

    // Leaving the tab and coming back adds no set twice.
    QTabBar *bar = app.tabs->tabWidget()->tabBar();
    // Each round trip puts the main window's first tab in front and then the Properties tab again.
    // A list filled once more without being cleared would grow; for "mute", with 2 sets, it would
    // hold 4 after the first return.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
    QVERIFY(app.showPropertiesTab());
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
    QVERIFY(app.showPropertiesTab());
    QCOMPARE(app.field<QComboBox>("m_pImageSetComboBox")->count(), sets.size());
}

void tst_DPropButtonDialog::momentaryWritesTwoOrZero()
{
    DevicePanelsFixture app(m_fixture);
    QVERIFY(app.showPropertiesTab());
    WButton *button = placeButton(app, QStringLiteral("virtual GPI"));
    QVERIFY(button);
    // The template starts as SendOnThenOff, which the panel shows as a ticked box; Alternating
    // shows as a clear one.
    QCOMPARE(button->buttonType(), int(WButton::SendOnThenOff));
    QPointer<QWidget> panel = app.selectWidget(button);
    QVERIFY(panel);
    auto *box = app.field<QCheckBox>("m_pMomentaryCheckBox");
    QVERIFY(box->isChecked());
    // Clicks near the left edge, where the indicator is. A check box reacts on its indicator and
    // text only, so the centre of a box stretched wider than these could miss.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    QVERIFY(app.rebuilt(panel));
    QCOMPARE(button->buttonType(), int(WButton::Alternating));
    QVERIFY(!app.field<QCheckBox>("m_pMomentaryCheckBox")->isChecked());
    // Both pointers are taken anew, because the first click replaced the panel and its check box.
    panel = app.shown();
    box = app.field<QCheckBox>("m_pMomentaryCheckBox");
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    QVERIFY(app.rebuilt(panel));
    QCOMPARE(button->buttonType(), int(WButton::SendOnThenOff));
    // Two clicks give two entries; they aren't merged, although the second restores the first
    // value.
    QCOMPARE(app.undoCount(), 2);
}

void tst_DPropButtonDialog::modeRuleDisablesTabs_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("mode"); // chosen in the mode list
    QTest::addColumn<bool>("textTab");
    QTest::addColumn<bool>("imagesTab");
    QTest::addColumn<bool>("texts");  // the On and Off texts
    QTest::addColumn<bool>("images"); // the On and Off images and their buttons
    // The Partial text, and the Partial image and its button; none: kept as they were.
    QTest::addColumn<QVariant>("partialText");
    QTest::addColumn<QVariant>("partialImage");
    // An invalid QVariant, unlike QVariant(false), means that the row makes no claim about the
    // Partial fields.
    const QVariant kept;
    QTest::newRow("Image") << "Text+Image"
                           << "Image" << false << true << false << true << QVariant(false)
                           << QVariant(true);
    QTest::newRow("Text") << "Text+Image"
                          << "Text" << true << false << true << false << kept << kept;
    // Starts from "Image", because choosing the mode already set would be no change and would
    // rebuild nothing.
    QTest::newRow("Text+Image") << "Image"
                                << "Text+Image" << true << true << true << true << QVariant(true)
                                << QVariant(true);
}

// On a connection indicator, which has the Partial rows.
void tst_DPropButtonDialog::modeRuleDisablesTabs()
{
    QFETCH(QString, from);
    QFETCH(QString, mode);
    QFETCH(bool, textTab);
    QFETCH(bool, imagesTab);
    QFETCH(bool, texts);
    QFETCH(bool, images);
    QFETCH(QVariant, partialText);
    QFETCH(QVariant, partialImage);
    DevicePanelsFixture app(m_fixture);
    QVERIFY(app.showPropertiesTab());
    WButton *button = placeButton(app, QStringLiteral("connection indicator"));
    QVERIFY(button);
    // Set before the selection, so the panel opens in the starting mode and the one entry counted
    // at the end is the choice made in the list.
    button->setPropertyValue(PropertyIds::DisplayMode, from);
    QPointer<QWidget> panel = app.selectWidget(button);
    QVERIFY(panel);
    app.field<QComboBox>("m_pModeEdit")->setCurrentText(mode);
    QVERIFY(app.rebuilt(panel));
    QCOMPARE(button->propertyValue(PropertyIds::DisplayMode).toString(), mode);
    auto *tabs = app.field<QTabWidget>("m_pTabControl");
    // Page 1 holds the texts and page 2 the images. From "Text+Image" to "Image", for example,
    // page 1 must be disabled and page 2 enabled.
    QCOMPARE(tabs->isTabEnabled(1), textTab);
    QCOMPARE(tabs->isTabEnabled(2), imagesTab);
    // The field's name is the failure message, as a plain check in a loop wouldn't tell which
    // field failed.
    for (const char *name : {"m_pTextOnEdit", "m_pTextOffEdit"})
        QVERIFY2(app.field<QWidget>(name)->isEnabled() == texts, name);
    for (const char *name :
         {"m_pImageOnEdit", "m_pImageOnButton", "m_pImageOffEdit", "m_pImageOffButton"})
        QVERIFY2(app.field<QWidget>(name)->isEnabled() == images, name);
    // Skipped for the "Text" row, where both Partial columns are invalid.
    if (partialText.isValid())
        QCOMPARE(app.field<QWidget>("m_pTextPartialEdit")->isEnabled(), partialText.toBool());
    if (partialImage.isValid()) {
        for (const char *name : {"m_pImagePartialEdit", "m_pImagePartialButton"})
            QVERIFY2(app.field<QWidget>(name)->isEnabled() == partialImage.toBool(), name);
    }
    QCOMPARE(app.undoCount(), 1);
}

void tst_DPropButtonDialog::namedSetHidesImageRows()
{
    DevicePanelsFixture app(m_fixture);
    QVERIFY(app.showPropertiesTab());
    WButton *button = placeButton(app, QStringLiteral("virtual GPO"));
    QVERIFY(button);
    button->setPropertyValue(PropertyIds::DisplayMode, QStringLiteral("Image"));
    // Starting from "Custom" makes the image rows shown at first, which is checked before the
    // change; otherwise finding them hidden afterwards would prove nothing.
    button->setPropertyValue(PropertyIds::ImageSet, QStringLiteral("Custom"));
    QPointer<QWidget> panel = app.selectWidget(button);
    QVERIFY(panel);
    QVERIFY(shownRow(panel, "m_pImageOnEdit"));
    app.field<QComboBox>("m_pImageSetComboBox")->setCurrentText(QStringLiteral("Red LED"));
    QVERIFY(app.rebuilt(panel));
    panel = app.shown();
    for (const char *row : {"offImagelLabel", "m_pImageOffEdit", "m_pImageOffButton",
                            "onImagelLabel", "m_pImageOnEdit", "m_pImageOnButton",
                            "partialImageLabel", "m_pImagePartialEdit", "m_pImagePartialButton"})
        QVERIFY2(!shownRow(panel, row), row);
    // The set's name becomes two resolved paths: "Red LED" writes red_led as the On image and
    // green_led_off as the Off image.
    QCOMPARE(button->propertyValue(PropertyIds::OnImage).toString(),
             button->resolveImage(QStringLiteral("red_led")));
    QCOMPARE(button->propertyValue(PropertyIds::OffImage).toString(),
             button->resolveImage(QStringLiteral("green_led_off")));
    // Two empty strings would also compare equal, so the On path must be shown to hold something.
    QVERIFY(!button->propertyValue(PropertyIds::OnImage).toString().isEmpty());
    // The set and the images that follow from it are one entry, so a single Undo covers the whole
    // choice.
    QCOMPARE(app.undoCount(), 1);
}

void tst_DPropButtonDialog::tabChoiceIsOneEntry()
{
    DevicePanelsFixture app(m_fixture);
    QVERIFY(app.showPropertiesTab());
    WButton *button = placeButton(app, QStringLiteral("connection indicator"));
    QVERIFY(button);
    button->setPropertyValue(PropertyIds::DisplayMode, QStringLiteral("Text+Image"));
    QPointer<QWidget> panel = app.selectWidget(button);
    QVERIFY(panel);
    // Opening on the stored tab recorded nothing.
    QCOMPARE(app.undoCount(), 0);
    // Clears the flag after the setup above, so that a modified model further down can be put down
    // to the tab click.
    app.model->setModified(false);
    auto *tabs = app.field<QTabWidget>("m_pTabControl");
    QCOMPARE(tabs->currentIndex(), 0);
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(2).center());
    QVERIFY(app.rebuilt(panel));
    QCOMPARE(app.undoCount(), 1);
    QCOMPARE(app.undoText(), QStringLiteral("Edit: 0"));
    QVERIFY(app.model->isModified());
    // The tab is stored on the button itself, which is how the rebuilt panel knows to open on page
    // 2.
    QCOMPARE(button->propertyValue(PropertyIds::CurrentTab).toInt(), 2);
    QCOMPARE(app.field<QTabWidget>("m_pTabControl")->currentIndex(), 2);
    // Shown again, it stays on that tab without a further entry.
    QTabBar *bar = app.tabs->tabWidget()->tabBar();
    // Leaves for the main window's first tab and returns. Restoring page 2 must not be taken for a
    // new choice, so the count stays at 1.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
    QVERIFY(app.showPropertiesTab());
    QCOMPARE(app.field<QTabWidget>("m_pTabControl")->currentIndex(), 2);
    QCOMPARE(app.undoCount(), 1);
}

void tst_DPropButtonDialog::screenshotsOfTheThreeTabs_data()
{
    // The two extremes of the table in offeredByAction: setup has the fewest text and image rows,
    // the connection indicator has the most.
    QTest::addColumn<QString>("kind");
    QTest::newRow("setup") << "setup";
    QTest::newRow("connection indicator") << "connection indicator";
}

void tst_DPropButtonDialog::screenshotsOfTheThreeTabs()
{
    QFETCH(QString, kind);
    DevicePanelsFixture app(m_fixture);
    QVERIFY(app.showPropertiesTab());
    WButton *button = placeButton(app, kind);
    QVERIFY(button);
    // "Text+Image" keeps both later pages enabled, as a click on a disabled tab wouldn't switch,
    // and "Custom" brings out the image rows.
    button->setPropertyValue(PropertyIds::DisplayMode, QStringLiteral("Text+Image"));
    button->setPropertyValue(PropertyIds::ImageSet, QStringLiteral("Custom"));
    QPointer<QWidget> panel = app.selectWidget(button);
    QVERIFY(panel);
    // Blanks become hyphens, so "connection indicator" gives "connection-indicator-main", and
    // later "-text" and "-images".
    const QString name = QString(kind).replace(QLatin1Char(' '), QLatin1Char('-'));
    app.fitsTheTab(panel, name + QStringLiteral("-main"));
    for (int tab : {1, 2}) {
        // Taken on each pass, because the tab click is itself a recorded edit that replaces the
        // panel.
        panel = app.shown();
        auto *tabs = app.field<QTabWidget>("m_pTabControl");
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {},
                          tabs->tabBar()->tabRect(tab).center());
        QVERIFY(app.rebuilt(panel));
        QCOMPARE(app.field<QTabWidget>("m_pTabControl")->currentIndex(), tab);
        app.fitsTheTab(app.shown(),
                       name + (tab == 1 ? QStringLiteral("-text") : QStringLiteral("-images")));
    }
}

QTEST_MAIN(tst_DPropButtonDialog)
#include "tst_DPropButtonDialog.moc"
