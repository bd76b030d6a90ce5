// The widget factory turns a widget key into a live widget drawn by its QML
// file; the delegate holds it and hands out control ids.
#include <QtTest>

#include "WFrame.h"
#include "WLabel.h"
#include "support/WidgetTestEnv.h"

#include <QDateTime>

// Asks the factory for widgets by key and checks the C++ class, the item and the property values
// that come out. Qt Test calls a function ending in _data once for its rows, then runs the
// function of the same name once per row, with init before and cleanup after each run. QML
// warnings collect in one list shared by the tests, so a test whose own checks pass still fails in
// cleanup when a warning was logged on the way.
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
    void valuesReadBeforeCompletionEndAsAfter_data();
    void valuesReadBeforeCompletionEndAsAfter();

private:
    // Made anew in init for each run, so a widget or a changed colour of one data row does not
    // reach the next.
    WidgetTest::Env *m_pEnv = nullptr;
};

void tst_WWidgetFactory::init()
{
    // Emptied before the environment is built, so that warnings raised while it is set up count
    // for the coming run and leftovers of the last one do not.
    WidgetTest::qmlWarnings().clear();
    m_pEnv = new WidgetTest::Env;
}

void tst_WWidgetFactory::cleanup()
{
    // Deleted before the list is read, so that warnings raised during teardown are reported too.
    // The check stands last because a failing QVERIFY2 returns at once, which would leave the
    // environment alive.
    delete m_pEnv;
    m_pEnv = nullptr;
    QVERIFY2(WidgetTest::qmlWarnings().isEmpty(), qPrintable(WidgetTest::qmlWarnings().join('\n')));
}

// className is the exact class of the widget object, rootClass a C++ class that the root item of
// its QML file must derive from. A new kind needs a row here with both.
void tst_WWidgetFactory::createsEachBuiltKindFromItsFile_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("rootClass");
    QTest::newRow("label") << "label"
                           << "WLabel"
                           << "QQuickText";
    QTest::newRow("frame") << "frame"
                           << "WFrame"
                           << "QQuickRectangle";
    // The keys bounds and frame share the class WFrame, so the class alone does not tell which key
    // a widget was made from.
    QTest::newRow("bounds") << "bounds"
                            << "WFrame"
                            << "QQuickRectangle";
    QTest::newRow("button") << "button"
                            << "WButton"
                            << "QQuickItem";
    QTest::newRow("region") << "region"
                            << "WRegion"
                            << "QQuickItem";
    QTest::newRow("panellink") << "panellink"
                               << "WPanelLink"
                               << "QQuickItem";
    QTest::newRow("slider") << "slider"
                            << "WSlider"
                            << "QQuickItem";
    QTest::newRow("levelbutton") << "levelbutton"
                                 << "WLevelButtons"
                                 << "QQuickItem";
    QTest::newRow("meter") << "meter"
                           << "WMeter"
                           << "QQuickItem";
    QTest::newRow("meterimage") << "meterimage"
                                << "WMeterImage"
                                << "QQuickItem";
    QTest::newRow("image") << "image"
                           << "WImage"
                           << "QQuickItem";
    QTest::newRow("dropsite") << "dropsite"
                              << "WDropSite"
                              << "QQuickRectangle";
    QTest::newRow("dialer") << "dialer"
                            << "WDialer"
                            << "QQuickItem";
    QTest::newRow("textlink") << "textlink"
                              << "WTextLink"
                              << "QQuickItem";
    QTest::newRow("cmdbutton") << "cmdbutton"
                               << "WCmdButton"
                               << "QQuickItem";
    QTest::newRow("textedit") << "textedit"
                              << "WTextEdit"
                              << "QQuickRectangle";
    QTest::newRow("droplist") << "droplist"
                              << "WDropList"
                              << "QQuickItem";
}

void tst_WWidgetFactory::createsEachBuiltKindFromItsFile()
{
    QFETCH(QString, key);
    QFETCH(QString, className);
    QFETCH(QString, rootClass);

    WWidget *widget = m_pEnv->factory->create(key);
    QVERIFY(widget);
    QCOMPARE(QString::fromLatin1(widget->metaObject()->className()), className);
    QCOMPARE(widget->objectName(), QStringLiteral("widget"));
    auto *root = qobject_cast<QQuickItem *>(widget->rootItem());
    QVERIFY(root);
    // Asked with inherits, not by name: a root defined in QML may carry a generated class name,
    // with the Qt Quick class as its base.
    QVERIFY(root->inherits(rootClass.toLatin1().constData()));
    QCOMPARE(root->parentItem(), m_pEnv->frame.contentItem());
    QVERIFY(root->findChildren<WWidget *>().contains(widget));
    // Hidden until its control shows it.
    QCOMPARE(root->isVisible(), false);
    // The widget is a QObject descendant of its root, as checked above, so this deletes both.
    // Neither pointer may be used afterwards.
    delete root;
}

// Keys are matched by exact case: label gives a widget, Label gives null.
void tst_WWidgetFactory::answersNullForOtherKeys_data()
{
    QTest::addColumn<QString>("key");
    QTest::newRow("capitalised") << "Label";
    QTest::newRow("unknown") << "knob";
    QTest::newRow("empty") << "";
    QTest::newRow("kind of no file") << "keypad";
}

void tst_WWidgetFactory::answersNullForOtherKeys()
{
    QFETCH(QString, key);
    // Counted before and after, because null alone would not show whether a refused key left a
    // stray item under the window.
    const int before = m_pEnv->frame.contentItem()->childItems().size();
    QCOMPARE(m_pEnv->factory->create(key), nullptr);
    QCOMPARE(m_pEnv->frame.contentItem()->childItems().size(), before);
}

void tst_WWidgetFactory::createsNothingBeforeContextIsSet()
{
    WWidgetFactory factory;
    factory.setParentItem(m_pEnv->frame.contentItem());
    // The message must really come: ignoreMessage also fails the test when nothing matched. It
    // names the label's file, so the key has been resolved by the time the factory gives up.
    QTest::ignoreMessage(QtDebugMsg,
                         QRegularExpression("^Context and parent not ready.*QmlLabel\\.qml"));
    QCOMPARE(factory.create(QStringLiteral("label")), nullptr);

    // A parent that is no item is not taken.
    QObject notAnItem;
    // The content item set above is not kept as a fallback; the refused object leaves the factory
    // with no parent item.
    factory.setParentItem(&notAnItem);
    QCOMPARE(factory.parentItem(), nullptr);
}

void tst_WWidgetFactory::overlayFileLoadsCleanly()
{
    // The overlay is made through the model, not the factory; it must load
    // on its own without a warning all the same.
    QQmlComponent component(m_pEnv->frame.engine(),
                            QUrl(QStringLiteral("qrc:/qmlcontrol/QmlSelect.qml")));
    // create answers null when the file has an error, and the component then holds the reason. The
    // scoped pointer deletes the overlay at the end of the function, before cleanup takes the
    // engine away.
    QScopedPointer<QObject> overlay(component.create(m_pEnv->frame.rootContext()));
    QVERIFY2(overlay, qPrintable(component.errorString()));
    QCOMPARE(overlay->property("thumbsize").toInt(), 7);
    QCOMPARE(overlay->property("enableedit").toBool(), false);
    QCOMPARE(overlay->property("vis").toBool(), false);
}

void tst_WWidgetFactory::controlIdsFollowEachOther()
{
    WDelegate *delegate = WDelegate::instance();
    // The delegate is one shared instance, so the first id depends on what ran before. Only the
    // steps are checked: if the first is 5, the next two must be 6 and 7.
    const int first = delegate->nextId();
    QCOMPARE(delegate->nextId(), first + 1);
    QCOMPARE(delegate->nextId(), first + 2);
}

void tst_WWidgetFactory::compilesEachKindOnce()
{
    // A panel of many widgets compiles each kind's file once; every widget
    // still gets an item of its own.
    QQmlEngine *engine = m_pEnv->frame.engine();
    // The environment may already have components under the engine, so the test counts the growth,
    // not the total.
    const qsizetype before = engine->findChildren<QQmlComponent *>().size();
    QList<QObject *> roots;
    for (const char *key : {"label", "frame", "label", "label", "frame"}) {
        WWidget *widget = m_pEnv->factory->create(QString::fromLatin1(key));
        QVERIFY(widget);
        QVERIFY(widget->rootItem());
        QVERIFY(!roots.contains(widget->rootItem()));
        roots << widget->rootItem();
    }
    // Five widgets of two kinds add two components: one for label, one for frame. Three labels
    // must not add three.
    QCOMPARE(engine->findChildren<QQmlComponent *>().size(), before + 2);
    qDeleteAll(roots);
}

// Elements is a list of pairs, not a map: order is kept and a name may come twice, as face does
// with bold and underline.
void tst_WWidgetFactory::valuesReadBeforeCompletionEndAsAfter_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<WidgetTest::Elements>("elements");
    // Colours and sizes over properties that bind to the interface object,
    // the text and the values its handlers derive from.
    QTest::newRow("label") << "label"
                           << WidgetTest::Elements{{"x", "12"},         {"y", "30"},
                                                   {"width", "90"},     {"height", "26"},
                                                   {"z", "4"},          {"text", "Level 1"},
                                                   {"align", "CENTER"}, {"color", "#FF102030"},
                                                   {"face", "bold"},    {"face", "underline"},
                                                   {"scale", "1.2"},    {"rotation", "15"},
                                                   {"edit", "false"}};
    QTest::newRow("label, autosize")
        << "label"
        << WidgetTest::Elements{
               {"height", "40"}, {"autosize", "true"}, {"text", "Gain"}, {"select", "false"}};
    QTest::newRow("frame") << "frame"
                           << WidgetTest::Elements{{"x", "8"},
                                                   {"width", "120"},
                                                   {"height", "30"},
                                                   {"fieldcolor", "#40808080"},
                                                   {"bordercolor", "#ff808080"},
                                                   {"borderwidth", "2.5"},
                                                   {"hasBorder", "0"}};
    QTest::newRow("bounds") << "bounds" << WidgetTest::Elements{{"width", "50"}, {"height", "60"}};
}

// Builds the same widget along two paths and expects equal items. The first takes its values while
// its item is still incomplete, the second after completion. A binding or handler that overwrites
// a value at completion shows up as a difference between them.
void tst_WWidgetFactory::valuesReadBeforeCompletionEndAsAfter()
{
    QFETCH(QString, key);
    QFETCH(WidgetTest::Elements, elements);

    // As a file is read: the item completes when its element ends.
    CControl read;
    WWidget *early = WidgetTest::feedWidget(read, key, elements);
    QVERIFY(early);
    // Every value written into an item that is already complete.
    CControl written;
    WWidget *late = m_pEnv->factory->create(key);
    QVERIFY(late);
    late->setControl(&written);
    late->setTypeKey(key);
    for (const auto &element : elements)
        late->processAttribute(element.first, element.second);

    const QMetaObject *meta = early->rootItem()->metaObject();
    // Equal counts come first, since the loop below walks the properties of the first item and
    // looks each up by name on the second.
    QCOMPARE(late->rootItem()->metaObject()->propertyCount(), meta->propertyCount());
    int compared = 0;
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        const QVariant a = early->rootItem()->property(property.name());
        const QVariant b = late->rootItem()->property(property.name());
        // What refers to the item itself (pointers, children, anchor
        // lines, script objects) differs between two items by nature.
        const QByteArray type(a.metaType().name());
        // A pointer value differs although both items are right, so comparing it would fail for no
        // reason.
        if ((a.metaType().flags() & (QMetaType::PointerToQObject | QMetaType::IsPointer))
            || type.startsWith("QQmlListProperty") || type == "QQuickAnchorLine"
            || type == "QJSValue")
            continue;
        QVERIFY2(a == b,
                 qPrintable(QStringLiteral("%1: %2 against %3")
                                .arg(QLatin1String(property.name()), a.toString(), b.toString())));
        ++compared;
    }
    // Guards the filter above: if it came to skip nearly everything, the loop would pass without
    // having compared much.
    QVERIFY(compared > 20);
    QCOMPARE(WidgetTest::widgetXml(early), WidgetTest::widgetXml(late));

    // Colours the file gave stay with the item when the interface's change.
    QObject *intrf = m_pEnv->intrf();
    QVERIFY(intrf);
    // One interface colour at a time turns magenta and is put back at the end of the pass, so the
    // next colour starts from the original state.
    for (const char *name : {"textColor", "fieldColor", "borderColor"}) {
        const QVariant before = intrf->property(name);
        QVERIFY(intrf->setProperty(name, QColor(Qt::magenta)));
        for (WWidget *widget : {early, late}) {
            // Not both kinds have all three colours; an item without the property gives an invalid
            // QVariant and is passed over.
            if (widget->rootItem()->property(name).isValid())
                QCOMPARE(widget->rootItem()->property(name), late->rootItem()->property(name));
        }
        intrf->setProperty(name, before);
    }
    // Deleted by hand while its control still exists, as the local controls go out of scope only
    // when the function returns.
    delete late->rootItem();
}

QTEST_MAIN(tst_WWidgetFactory)
#include "tst_WWidgetFactory.moc"
