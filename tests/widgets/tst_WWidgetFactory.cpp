// The widget factory turns a widget key into a live widget drawn by its QML
// file; the delegate holds it and hands out control ids.
#include <QtTest>

#include "WFrame.h"
#include "WLabel.h"
#include "WidgetTestEnv.h"

#include <QDateTime>

// Checks the widget factory, the QML files behind it and the id counter of the delegate against a
// real frame. Qt Test runs the private slots, with init() and cleanup() around every test and
// every data row, so a row starts with a fresh Env and an empty warning list. A slot ending in
// _data fills the table that its namesake reads through QFETCH. The warning list is shared through
// WidgetTest::qmlWarnings(), and a test whose own checks pass still fails in cleanup() if a
// warning was recorded.
class tst_WWidgetFactory : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void createsEachBuiltKindFromItsFile_data();
    void createsEachBuiltKindFromItsFile();
    void answersNullForOtherKeys_data();
    void answersNullForOtherKeys();
    void createsNothingBeforeContextIsSet();
    void overlayFileLoadsCleanly();
    void controlIdsFollowEachOther();
    void compilesEachKindOnce();

private:
    // Owned by this class: made in init(), deleted in cleanup(), and null in between.
    WidgetTest::Env *m_pEnv = nullptr;
};

void tst_WWidgetFactory::init()
{
    WidgetTest::qmlWarnings().clear();
    m_pEnv = new WidgetTest::Env;
}

void tst_WWidgetFactory::cleanup()
{
    // The Env goes before the check, so warnings recorded while it is torn down count too.
    // QVERIFY2 returns on failure, so a delete placed after it would be skipped.
    delete m_pEnv;
    m_pEnv = nullptr;
    QVERIFY2(WidgetTest::qmlWarnings().isEmpty(), qPrintable(WidgetTest::qmlWarnings().join('\n')));
}

void tst_WWidgetFactory::createsEachBuiltKindFromItsFile_data()
{
    // Columns must be added before rows, and a row streams its values in the same order. Two keys,
    // "frame" and "bounds", share the class WFrame.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("rootClass");
    QTest::newRow("label") << "label" << "WLabel" << "QQuickLabel";
    QTest::newRow("frame") << "frame" << "WFrame" << "QQuickRectangle";
    QTest::newRow("bounds") << "bounds" << "WFrame" << "QQuickRectangle";
    QTest::newRow("button") << "button" << "WButton" << "QQuickItem";
    QTest::newRow("region") << "region" << "WRegion" << "QQuickItem";
    QTest::newRow("panellink") << "panellink" << "WPanelLink" << "QQuickItem";
    QTest::newRow("slider") << "slider" << "WSlider" << "QQuickItem";
    QTest::newRow("levelbutton") << "levelbutton" << "WLevelButtons" << "QQuickItem";
    QTest::newRow("meter") << "meter" << "WMeter" << "QQuickItem";
    QTest::newRow("meterimage") << "meterimage" << "WMeterImage" << "QQuickItem";
    QTest::newRow("image") << "image" << "WImage" << "QQuickItem";
    QTest::newRow("dropsite") << "dropsite" << "WDropSite" << "QQuickRectangle";
}

void tst_WWidgetFactory::createsEachBuiltKindFromItsFile()
{
    QFETCH(QString, key);
    QFETCH(QString, className);
    QFETCH(QString, rootClass);

    WWidget *widget = m_pEnv->factory->create(key);
    QVERIFY(widget);
    // The class name must match exactly, so a subclass would fail here.
    QCOMPARE(QString::fromLatin1(widget->metaObject()->className()), className);
    QCOMPARE(widget->objectName(), QStringLiteral("widget"));
    auto *root = qobject_cast<QQuickItem *>(widget->rootItem());
    QVERIFY(root);
    // inherits() also accepts base classes, so a root declared in QML, whose own class derives
    // from the C++ one, passes. "QQuickItem" therefore accepts an item of any kind.
    QVERIFY(root->inherits(rootClass.toLatin1().constData()));
    QCOMPARE(root->parentItem(), m_pEnv->frame.contentItem());
    QVERIFY(root->findChildren<WWidget *>().contains(widget));
    // Hidden until its control shows it.
    QCOMPARE(root->isVisible(), false);
    // The widget was found among the root's descendants, so this delete takes it along.
    delete root;
}

void tst_WWidgetFactory::answersNullForOtherKeys_data()
{
    QTest::addColumn<QString>("key");
    QTest::newRow("capitalised") << "Label";
    QTest::newRow("unknown") << "knob";
    QTest::newRow("empty") << "";
    // A kind whose file is not in the program yet.
    QTest::newRow("not yet built") << "dialer";
}

void tst_WWidgetFactory::answersNullForOtherKeys()
{
    QFETCH(QString, key);
    // The child count is taken first to show that a refused key leaves no stray item in the frame.
    const int before = m_pEnv->frame.contentItem()->childItems().size();
    QCOMPARE(m_pEnv->factory->create(key), nullptr);
    QCOMPARE(m_pEnv->frame.contentItem()->childItems().size(), before);
}

void tst_WWidgetFactory::createsNothingBeforeContextIsSet()
{
    WWidgetFactory factory;
    factory.setParentItem(m_pEnv->frame.contentItem());
    // The message must be announced before create() runs, and the test fails if it never arrives.
    // The key is a valid one, so the null answer comes from the missing context.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Context and parent not ready.*QmlLabel\\.qml"));
    QCOMPARE(factory.create(QStringLiteral("label")), nullptr);

    // A parent that is no item is not taken.
    QObject notAnItem;
    // A valid parent was set above, so the null shows that a wrong object clears it instead of
    // leaving the old one in place.
    factory.setParentItem(&notAnItem);
    QCOMPARE(factory.parentItem(), nullptr);
}

void tst_WWidgetFactory::overlayFileLoadsCleanly()
{
    // The overlay is made through the model, not the factory; it must load
    // on its own without a warning all the same.
    QQmlComponent component(m_pEnv->frame.engine(), QUrl(QStringLiteral("qrc:/qmlcontrol/QmlSelect.qml")));
    // create() hands ownership to the caller. On failure it gives null, and the component's error
    // string then explains why.
    QScopedPointer<QObject> overlay(component.create(m_pEnv->frame.rootContext()));
    QVERIFY2(overlay, qPrintable(component.errorString()));
    QCOMPARE(overlay->property("thumbsize").toInt(), 7);
    QCOMPARE(overlay->property("enableedit").toBool(), false);
    QCOMPARE(overlay->property("vis").toBool(), false);
}

void tst_WWidgetFactory::controlIdsFollowEachOther()
{
    WDelegate *delegate = WDelegate::instance();
    // The first id is read, not assumed, as only the steps matter: if it is 5, the next two must
    // be 6 and 7.
    const int first = delegate->nextId();
    QCOMPARE(delegate->nextId(), first + 1);
    QCOMPARE(delegate->nextId(), first + 2);
}

void tst_WWidgetFactory::compilesEachKindOnce()
{
    // A panel of many widgets compiles each kind's file once; every widget
    // still gets an item of its own.
    QQmlEngine *engine = m_pEnv->frame.engine();
    const qsizetype before = engine->findChildren<QQmlComponent *>().size();
    QList<QObject *> roots;
    // Five widgets of two kinds: the first "label" and the first "frame" add a component each, the
    // three repeats add none, hence before + 2.
    for (const char *key : {"label", "frame", "label", "label", "frame"}) {
        WWidget *widget = m_pEnv->factory->create(QString::fromLatin1(key));
        QVERIFY(widget);
        QVERIFY(widget->rootItem());
        QVERIFY(!roots.contains(widget->rootItem()));
        // The roots stay alive until the end, so a new item cannot reuse a freed address and look
        // like a duplicate.
        roots << widget->rootItem();
    }
    QCOMPARE(engine->findChildren<QQmlComponent *>().size(), before + 2);
    qDeleteAll(roots);
}

QTEST_MAIN(tst_WWidgetFactory)
#include "tst_WWidgetFactory.moc"
