/*
 * Checks that a properties controller follows the selection in a model: one selected control puts
 * its panel in the host and its name in the title label, while none or several leave both empty.
 * Each test starts from a fresh page, model and controller, with two controls added to the current
 * panel. A test flags controls through select(), then sends a notify code through the model, and
 * only then reads the host, label and selection list. Replaced panels are destroyed later, so
 * tests that check this flush deferred deletes themselves.
 */
#include <QtTest>

#include "CComposite.h"
#include "KPropertiesController.h"
#include "MModel.h"
#include "VProperties.h"

namespace {

// A control with a title and a property panel of its own, as the widget
// layer will give them.
class TitledControl : public CControl
{
public:
    TitledControl(const QString &type, const QString &title)
        : m_title(title)
    {
        setControlType(type);
    }
    QString propertiesTitle() const override { return m_title; }
    QWidget *propertiesWidget(QWidget *parent) override
    {
        // Counts requests, so a test can tell a rebuilt panel from one that was left alone.
        ++panelsMade;
        auto *panel = new QWidget(parent);
        // The type serves as object name, which lets a test match the hosted panel to its control.
        panel->setObjectName(type());
        return panel;
    }
    int panelsMade = 0;

private:
    QString m_title;
};

} // namespace

class tst_KPropertiesController : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    // Qt Test pairs a _data slot with the slot of the same name and runs that test once per row,
    // with init() and cleanup() around each run.
    void oneSelectedControlShowsItsPanelAndTitle_data();
    void oneSelectedControlShowsItsPanelAndTitle();
    void noneOrSeveralSelectedLeaveHostEmpty_data();
    void noneOrSeveralSelectedLeaveHostEmpty();
    void eachRefreshMakesANewPanel();
    void otherCodesChangeNothing();
    void clearingSelectionKeepsControls();

private:
    void select(const QList<CControl *> &controls);

    QWidget *m_pPage = nullptr;
    MModel *m_pModel = nullptr;
    KPropertiesController *m_pController = nullptr;
    TitledControl *m_pSlider = nullptr;
    TitledControl *m_pLabel = nullptr;
};

void tst_KPropertiesController::init()
{
    m_pPage = new QWidget();
    m_pModel = new MModel();
    m_pModel->initialize();
    QVERIFY(m_pModel->newFromTemplate(QStringLiteral("/t/Blank Panel.tpl")));
    m_pSlider = new TitledControl(QStringLiteral("Slider"), QStringLiteral("Lobby Level"));
    // The empty title covers the case where the label shows the type alone.
    m_pLabel = new TitledControl(QStringLiteral("Label"), QString());
    m_pModel->currentPanel()->addChild(m_pSlider);
    m_pModel->currentPanel()->addChild(m_pLabel);
    m_pController = new KPropertiesController(m_pPage, m_pModel);
    m_pModel->addController(m_pController);
}

void tst_KPropertiesController::cleanup()
{
    // The model goes first, while the page its controller was built on still exists.
    delete m_pModel;
    delete m_pPage;
}

void tst_KPropertiesController::select(const QList<CControl *> &controls)
{
    // Both controls are set on every call, so a new selection replaces the old one and an empty
    // list clears it. Nothing is notified here; the caller must do that.
    for (CControl *control :
         {static_cast<CControl *>(m_pSlider), static_cast<CControl *>(m_pLabel)})
        control->setSelected(controls.contains(control) ? 1 : 0);
}

void tst_KPropertiesController::oneSelectedControlShowsItsPanelAndTitle_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("slider");
    QTest::addColumn<QString>("title");
    QTest::newRow("selection, with title")
        << int(NotifySelectionChanged) << true << "Slider : Lobby Level";
    QTest::newRow("geometry, with title")
        << int(NotifySelectionGeometry) << true << "Slider : Lobby Level";
    // With no title the separator goes too: "Label", not "Label : ".
    QTest::newRow("selection, no title") << int(NotifySelectionChanged) << false << "Label";
    // A new file or a new layout may have deleted the shown panel's control.
    QTest::newRow("model loaded") << int(NotifyModelLoaded) << true << "Slider : Lobby Level";
    QTest::newRow("scenes changed") << int(NotifyScenesChanged) << true << "Slider : Lobby Level";
}

void tst_KPropertiesController::oneSelectedControlShowsItsPanelAndTitle()
{
    QFETCH(int, code);
    QFETCH(bool, slider);
    QFETCH(QString, title);
    TitledControl *control = slider ? m_pSlider : m_pLabel;
    select({control});
    m_pModel->notifyControllers(NotifyCode(code));

    QWidget *panel = m_pController->host()->hostedWidget();
    QVERIFY(panel);
    QCOMPARE(panel->objectName(), control->type());
    QCOMPARE(panel->parentWidget(), m_pController->host());
    // The page is never shown, so isVisible() would be false here. A new child widget starts
    // hidden, so this proves the panel itself was shown.
    QVERIFY(!panel->isHidden());
    QCOMPARE(m_pController->titleLabel()->text(), title);
    QCOMPARE(m_pController->titleLabel()->toolTip(), title);
    QCOMPARE(m_pController->titleLabel()->alignment(), Qt::AlignCenter);
    // Plain text keeps markup characters in a title literal.
    QCOMPARE(m_pController->titleLabel()->textFormat(), Qt::PlainText);
}

void tst_KPropertiesController::noneOrSeveralSelectedLeaveHostEmpty_data()
{
    QTest::addColumn<bool>("several");
    QTest::newRow("none") << false;
    QTest::newRow("two") << true;
}

void tst_KPropertiesController::noneOrSeveralSelectedLeaveHostEmpty()
{
    QFETCH(bool, several);
    // A panel must be showing first, or an empty host afterwards would prove nothing.
    select({m_pSlider});
    m_pModel->notifyControllers(NotifySelectionChanged);
    QPointer<QWidget> shown = m_pController->host()->hostedWidget();
    QVERIFY(shown);

    select(several ? QList<CControl *>{m_pSlider, m_pLabel} : QList<CControl *>{});
    m_pModel->notifyControllers(NotifySelectionChanged);
    QCOMPARE(m_pController->host()->hostedWidget(), nullptr);
    QCOMPARE(m_pController->titleLabel()->text(), QString());
    // With two selected the host is empty, yet the list still holds both.
    QCOMPARE(m_pController->selection().count(), several ? 2 : 0);
    // No event loop runs inside the test, so deleteLater() takes effect only when these events are
    // sent by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(shown.isNull());
}

void tst_KPropertiesController::eachRefreshMakesANewPanel()
{
    select({m_pSlider});
    m_pModel->notifyControllers(NotifySelectionChanged);
    QPointer<QWidget> first = m_pController->host()->hostedWidget();

    // Dragging the selected control sends 0x2802: a fresh panel, the old one goes later.
    m_pModel->notifyControllers(NotifySelectionGeometry);
    QPointer<QWidget> second = m_pController->host()->hostedWidget();
    QVERIFY(second);
    // The first panel is still alive, so the second cannot have reused its address.
    QVERIFY(second != first);
    QVERIFY(first); // deleted from the event loop, not at once
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(first.isNull());
    QVERIFY(second);
    // Two notifications, two panels, although the selection never changed.
    QCOMPARE(m_pSlider->panelsMade, 2);
}

void tst_KPropertiesController::otherCodesChangeNothing()
{
    select({m_pSlider});
    m_pModel->notifyControllers(NotifyControlDoubleClicked);
    // The slider is selected, so a refresh would have raised this count to 1.
    QCOMPARE(m_pSlider->panelsMade, 0);
    QCOMPARE(m_pController->host()->hostedWidget(), nullptr);
    QCOMPARE(m_pController->titleLabel()->text(), QString());
}

void tst_KPropertiesController::clearingSelectionKeepsControls()
{
    // The list only refers to controls that the panel holds, so emptying it must not delete them.
    QVERIFY(m_pController->selection().isNonOwning());
    select({m_pSlider, m_pLabel});
    m_pModel->notifyControllers(NotifySelectionChanged);
    select({});
    m_pModel->notifyControllers(NotifySelectionChanged);
    QCOMPARE(m_pController->selection().count(), 0);

    CComposite *panel = m_pModel->currentPanel();
    QCOMPARE(panel->count(), 2);
    QCOMPARE(panel->at(0), m_pSlider);
    QCOMPARE(m_pSlider->parentComposite(), panel);
    QCOMPARE(m_pLabel->parentComposite(), panel);
}

// Widgets need the application object this macro creates. The moc include follows because the
// Q_OBJECT class is defined in a source file.
QTEST_MAIN(tst_KPropertiesController)
#include "tst_KPropertiesController.moc"
