// Drop sites: the panel-file element, the title shown as text, taking and
// giving up a child, moving with it, the tool tip, and the drawn site.
#include <QtTest>

#include "support/CanvasTestEnv.h"
#include "WDropSite.h"

using WidgetTest::Canvas;

// Each test starts from one site read from a panel file and empty of children. Filling and
// emptying go through setChild(), and the tests watch how the site's id, its label, its drop state
// and the child's host change together.
class tst_WDropSite : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void readsItsElementAndShowsTitleAsText();
    void takesAndGivesUpItsChild();
    void movingTheSiteMovesTheChild();
    void writesChildOnlyWhileFilled();
    void emptySiteIsDrawnWithItsTitle();

private:
    // Sets both pointers from one load. If the panel does not load or holds no drop site, m_pSite
    // is null, so a caller has to check it as well as the result.
    CControl *loadSite()
    {
        m_pSiteControl = m_pCanvas->load(QFINDTESTDATA("data/one-site.tpl"));
        m_pSite =
            m_pSiteControl
                ? qobject_cast<WDropSite *>(m_pSiteControl->findWidget(QStringLiteral("dropsite")))
                : nullptr;
        return m_pSiteControl;
    }
    // The child is loaded onto the canvas but not yet in the site; a test hands it over with
    // setChild().
    CControl *loadChild() { return m_pCanvas->load(QStringLiteral(":/data/Graphics/Label.xml")); }

    Canvas *m_pCanvas = nullptr;
    // Neither this nor m_pSite is cleared in cleanup(); they are stale between tests until init()
    // loads the site again.
    CControl *m_pSiteControl = nullptr;
    WDropSite *m_pSite = nullptr;
};

void tst_WDropSite::init()
{
    WidgetTest::qmlWarnings().clear();
    m_pCanvas = new Canvas;
    // The order matters: loadSite() is what sets m_pSite, and && evaluates it first.
    QVERIFY(loadSite() && m_pSite);
}

void tst_WDropSite::cleanup()
{
    delete m_pCanvas;
    m_pCanvas = nullptr;
    QVERIFY2(WidgetTest::qmlWarnings().isEmpty(), qPrintable(WidgetTest::qmlWarnings().join('\n')));
}

void tst_WDropSite::readsItsElementAndShowsTitleAsText()
{
    QCOMPARE(m_pSite->getControlType(), QStringLiteral("DropList"));
    QCOMPARE(m_pSite->title(), QStringLiteral("<b>x</b>"));
    QCOMPARE(m_pSite->rootProperty("textScale").toDouble(), 1.5);
    QCOMPARE(m_pSite->pixelRect(), QRectF(20, 120, 200, 60));
    // The markup of the file's title is shown as its characters, in italics.
    auto *caption = m_pSite->rootItem()->findChild<QQuickItem *>(QStringLiteral("caption"));
    QVERIFY(caption);
    // The title's own angle brackets are escaped, so the italics tags round it are the only markup
    // that the styled text item sees.
    QCOMPARE(caption->property("text").toString(), QStringLiteral("<i>&lt;b&gt;x&lt;/b&gt;</i>"));
    QCOMPARE(caption->property("textFormat").toInt(), 4 /* Text.StyledText */);
    QCOMPARE(m_pSite->rootProperty("enableDrop").toBool(), true);
    // False means that the site does not take this element as one of its own.
    QVERIFY(!m_pSite->processAttribute(QStringLiteral("xfract"), QStringLiteral("0.5")));
    QVERIFY(!m_pSite->rootProperty("selEnable").toBool());
}

void tst_WDropSite::takesAndGivesUpItsChild()
{
    // A null child on an empty site only clears the id.
    m_pSite->setWidgetId(77);
    m_pSite->setChild(nullptr);
    QCOMPARE(m_pSite->widgetId(), 0u);
    QCOMPARE(m_pSite->rootProperty("enableDrop").toBool(), true);

    CControl *child = loadChild();
    // The id is set before the handover, because the site's widgetId() is compared with it
    // afterwards.
    child->setId(4242);
    m_pSite->setChild(child);
    QCOMPARE(m_pSite->child(), child);
    QCOMPARE(m_pSite->widgetId(), 4242u);
    QCOMPARE(child->host(), m_pSiteControl);
    QCOMPARE(m_pSite->rootProperty("enableDrop").toBool(), false);
    QCOMPARE(m_pSite->rootProperty("enableProperties").toBool(), child->hasProperties());
    // The site's label follows its content: the child's caption while it is filled, its own
    // "Title" again once it is emptied.
    QCOMPARE(m_pSiteControl->findWidget(QStringLiteral("label"))->text(), QStringLiteral("Label"));
    // The flag decides whether the child's properties title is given; without it the tip is empty
    // even on a filled site.
    QCOMPARE(m_pSite->getToolTip(false), QString());
    QCOMPARE(m_pSite->getToolTip(true), child->propertiesTitle());

    m_pSite->setChild(nullptr);
    QCOMPARE(m_pSite->child(), nullptr);
    QCOMPARE(m_pSite->widgetId(), 0u);
    QCOMPARE(child->host(), nullptr);
    QVERIFY(!m_pCanvas->home->contains(child));
    QCOMPARE(m_pSite->rootProperty("enableDrop").toBool(), true);
    QCOMPARE(m_pSiteControl->findWidget(QStringLiteral("label"))->text(), QStringLiteral("Title"));
    QCOMPARE(m_pSite->getToolTip(true), QString());
    // Once given up, the child has no host and is not on the panel, so nothing else will delete
    // it.
    delete child;
}

void tst_WDropSite::movingTheSiteMovesTheChild()
{
    CControl *child = loadChild();
    m_pSite->setChild(child);
    // Taken after the handover, so that any move made by setChild() is already included.
    const QRectF before = child->bounds();
    // The child is carried: moving it alone does nothing, moving the site moves it.
    child->moveBy(QPointF(50, 0));
    QCOMPARE(child->bounds(), before);
    m_pSiteControl->moveBy(QPointF(15, -5));
    // The site starts at 20,120 in its file, and the shift of 15,-5 takes it to 35,115.
    QCOMPARE(m_pSite->pixelRect().topLeft(), QPointF(35, 115));
    QCOMPARE(child->bounds(), before.translated(15, -5));
}

void tst_WDropSite::writesChildOnlyWhileFilled()
{
    QByteArray xml = WidgetTest::widgetXml(m_pSite);
    QVERIFY(xml.startsWith("<dropsite>"));
    // The angle brackets of the title are expected as numeric character references.
    QCOMPARE(WidgetTest::elementTexts(xml, "title"), QStringList{"&#60;b&#62;x&#60;/b&#62;"});
    QCOMPARE(WidgetTest::elementTexts(xml, "type"), QStringList{"DropList"});
    QVERIFY(WidgetTest::elementTexts(xml, "child").isEmpty());

    CControl *child = loadChild();
    child->setId(5150);
    m_pSite->setChild(child);
    xml = WidgetTest::widgetXml(m_pSite);
    QCOMPARE(WidgetTest::elementTexts(xml, "child"), QStringList{"5150"});
    QCOMPARE(WidgetTest::elementTexts(xml, "id"), QStringList{"5150"});

    // Read back, the id names the child until the panel's pass hands it over.
    QVERIFY(m_pSite->processAttribute(QStringLiteral("child"), QStringLiteral("99999999999")));
    // The number does not fit a 32-bit id and becomes 0, yet the element still counts as handled.
    QCOMPARE(m_pSite->widgetId(), 0u);
    QVERIFY(m_pSite->processAttribute(QStringLiteral("child"), QStringLiteral("5150")));
    // Emptying the site also clears its id, so the child has to be named again before the panel's
    // pass.
    m_pSite->setChild(nullptr);
    QVERIFY(m_pSite->processAttribute(QStringLiteral("child"), QStringLiteral("5150")));
    // The child must be back on the panel before refresh(), which matches it to the site by its
    // id.
    m_pCanvas->home->addChild(child);
    m_pSiteControl->refresh();
    QCOMPARE(m_pSite->child(), child);
}

void tst_WDropSite::emptySiteIsDrawnWithItsTitle()
{
    // White and black put the two ends of the gradient as far apart in grey as possible, so the
    // comparison does not depend on the theme.
    m_pCanvas->intrf()->setProperty("canvasColor", QColor(Qt::white));
    m_pCanvas->intrf()->setProperty("fieldColor", QColor(Qt::black));
    QVERIFY(QTest::qWaitForWindowExposed(&m_pCanvas->env.frame));
    // Grabs the window anew on each call, so it sees the state after the child is added. The point
    // is scaled from logical to device pixels: at a ratio of 2, x = 6 is read at pixel 12 of a
    // root at the origin.
    const auto shade = [this](qreal y) {
        const QImage shot = m_pCanvas->env.frame.grabWindow();
        auto *root = qobject_cast<QQuickItem *>(m_pSite->rootItem());
        const QPointF p = root->mapToScene(QPointF(6, y)) * shot.devicePixelRatio();
        return qGray(shot.pixel(int(p.x()), int(p.y())));
    };
    // Empty: a gradient from the field colour down to the canvas colour.
    const int top = shade(3), bottom = shade(57);
    // The site is 60 high, so rows 3 and 57 lie just inside its two ends. Their greys, between 0
    // and 255, must differ by more than 100.
    QVERIFY2(top < bottom - 100, qPrintable(QStringLiteral("%1 %2").arg(top).arg(bottom)));
    CControl *child = loadChild();
    m_pSite->setChild(child);
    // Filled: frame and fill are gone.
    QCOMPARE(shade(3), shade(57));
}

QTEST_MAIN(tst_WDropSite)
#include "tst_WDropSite.moc"
