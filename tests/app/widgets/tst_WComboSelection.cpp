// Combination selectors: the group's colours, the framed square that follows
// the group's selection, the margins, the minimum size and the element.
#include <QtTest>

#include "support/CanvasTestEnv.h"
#include "support/RoomNodes.h"
#include "WComboSelection.h"

using WidgetTest::Canvas;
using WidgetTest::FakeGroup;

class tst_WComboSelection : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void withoutNodeShowsBuiltInNames();
    void nodeColoursReplaceBuiltIns();
    void pressFramesTheSquare_data();
    void pressFramesTheSquare();
    void sideMargins_data();
    void sideMargins();
    void heightAndMinimumSize();
    void elementRoundTrip();

private:
    // Loads the template control, finds the selector in it and hands it the node last, so the
    // selector first exists with its built-in colours. Gives null when the control or the selector
    // is missing, which the tests check before going on. A FakeGroup passed here is a local of the
    // test, so it is destroyed before cleanup() deletes the canvas.
    WComboSelection *loadSelector(HNode *node = nullptr)
    {
        // The row spans its parent as it spans a panel.
        m_pCanvas->env.frame.contentItem()->setSize(QSizeF(400, 400));
        m_pControl = m_pCanvas->load(QStringLiteral(":/data/Meridyn/RCGroup_0.xml"),
                                     QStringLiteral("Combination Control"));
        if (!m_pControl)
            return nullptr;
        auto *selector = qobject_cast<WComboSelection *>(
            m_pControl->findWidget(QStringLiteral("comboselector")));
        if (selector && node)
            selector->setNode(node);
        return selector;
    }
    QQuickItem *root(WWidget *w) { return qobject_cast<QQuickItem *>(w->rootItem()); }
    QQuickItem *find(WWidget *w, const QString &name)
    {
        return WidgetTest::findItem(root(w), name);
    }

    Canvas *m_pCanvas = nullptr;
    // Set by loadSelector() and not reset in cleanup(), so it may be used only after
    // loadSelector() in the same test.
    CControl *m_pControl = nullptr;
};

void tst_WComboSelection::init()
{
    WidgetTest::qmlWarnings().clear();
    m_pCanvas = new Canvas;
}

void tst_WComboSelection::cleanup()
{
    // Deleted before the check, so that warnings from the teardown count as well.
    delete m_pCanvas;
    m_pCanvas = nullptr;
    QVERIFY2(WidgetTest::qmlWarnings().isEmpty(), qPrintable(WidgetTest::qmlWarnings().join('\n')));
}

void tst_WComboSelection::withoutNodeShowsBuiltInNames()
{
    WComboSelection *selector = loadSelector();
    QVERIFY(selector);
    QCOMPARE(selector->comboColors(),
             (QStringList{"crimson", "orange", "yellow", "lime", "skyblue", "orchid", "sienna"}));
    QCOMPARE(selector->count(), 7);
    QCOMPARE(selector->selectedIndex(), 0);
    QSignalSpy spy(selector, &WComboSelection::selectedIndexChanged);
    // Without a node there is nobody to take the selection, so a click neither moves the index nor
    // signals.
    selector->selectorClicked(3);
    QCOMPARE(spy.count(), 0);
    QCOMPARE(selector->selectedIndex(), 0);
    // Seven names make 0 to 6 the valid indexes; one past the end and a negative index both give
    // an empty string.
    QCOMPARE(selector->getComboColor(6), QStringLiteral("sienna"));
    QCOMPARE(selector->getComboColor(7), QString());
    QCOMPARE(selector->getComboColor(-1), QString());
}

void tst_WComboSelection::nodeColoursReplaceBuiltIns()
{
    FakeGroup group;
    group.colors = {QStringLiteral("crimson"), QStringLiteral("orange")};
    WComboSelection *selector = loadSelector(&group);
    QVERIFY(selector);
    // At once, without waiting for a signal of the group.
    QCOMPARE(selector->comboColors(), group.colors);
    // Squares are numbered from 0, so two colours give square0 and square1, and square1 is the
    // orange one. The items may appear later than the list changes, hence the wait.
    QTRY_VERIFY(find(selector, QStringLiteral("square1")));
    QVERIFY(!find(selector, QStringLiteral("square2")));
    QCOMPARE(find(selector, QStringLiteral("square1"))->property("color").value<QColor>(),
             QColor("orange"));

    // A combination added at the group rebuilds the row.
    group.colors << QStringLiteral("yellow");
    // The signal makes the selector read the group's list again; count() is right as soon as the
    // emit returns, while the square has to be waited for.
    emit group.updateComboColorList();
    QCOMPARE(selector->count(), 3);
    QTRY_VERIFY(find(selector, QStringLiteral("square2")));

    // A group without combinations gives an empty row.
    group.colors.clear();
    emit group.updateComboColorList();
    QCOMPARE(selector->count(), 0);
}

void tst_WComboSelection::pressFramesTheSquare_data()
{
    QTest::addColumn<bool>("keeps");
    QTest::addColumn<int>("framed");
    // The flag goes to FakeGroup::keepsSelection. With true the group ends up at the clicked index
    // 2; with false it stays at 0.
    QTest::newRow("group takes the selection") << true << 2;
    QTest::newRow("group keeps its old one") << false << 0;
}

void tst_WComboSelection::pressFramesTheSquare()
{
    QFETCH(bool, keeps);
    QFETCH(int, framed);
    FakeGroup group;
    group.colors = {QStringLiteral("crimson"), QStringLiteral("orange"), QStringLiteral("lime")};
    group.keepsSelection = keeps;
    WComboSelection *selector = loadSelector(&group);
    QVERIFY(selector);
    QVERIFY(QTest::qWaitForWindowExposed(&m_pCanvas->env.frame));
    QTRY_VERIFY(find(selector, QStringLiteral("square2")));
    // Before any press the frame is already around square 0, the group's initial selection.
    QCOMPARE(find(selector, QStringLiteral("frame0"))
                 ->property("border")
                 .value<QObject *>()
                 ->property("width")
                 .toInt(),
             2);
    QSignalSpy spy(selector, &WComboSelection::selectedIndexChanged);
    // The press goes through the square's own mouse area.
    QQuickItem *square = find(selector, QStringLiteral("square2"));
    // The click is sent to the window, so the centre of the square is mapped to scene coordinates
    // first.
    const QPointF centre = square->mapToScene(QPointF(square->width() / 2, square->height() / 2));
    QTest::mouseClick(&m_pCanvas->env.frame, Qt::LeftButton, {}, centre.toPoint());
    // One signal comes in both rows, even where the group refuses the new index.
    QCOMPARE(spy.count(), 1);
    QCOMPARE(group.selected, framed);
    // Exactly one square may be framed, and it is the one the group reports, not the one that was
    // clicked.
    for (int i = 0; i < 3; ++i) {
        QObject *border =
            find(selector, QStringLiteral("frame%1").arg(i))->property("border").value<QObject *>();
        QCOMPARE(border->property("width").toInt(), i == framed ? 2 : 0);
    }
}

void tst_WComboSelection::sideMargins_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("margins");
    QTest::newRow("integer") << "12" << 12;
    // A negative integer is kept as it is, whereas text that is not an integer gives 0 and does
    // not leave the previous 20 in place.
    QTest::newRow("negative") << "-5" << -5;
    QTest::newRow("not an integer") << "1.5" << 0;
    QTest::newRow("words") << "wide" << 0;
}

void tst_WComboSelection::sideMargins()
{
    QFETCH(QString, text);
    QFETCH(int, margins);
    WComboSelection *selector = loadSelector();
    QVERIFY(selector);
    // The template's value.
    QCOMPARE(selector->sideMargins(), 20);
    QSignalSpy spy(selector, &WComboSelection::sideMarginsChanged);
    QVERIFY(selector->processAttribute(QStringLiteral("sideMargins"), text));
    QCOMPARE(selector->sideMargins(), margins);
    // The same text goes in by the file's way first and then by the property's way. The second
    // write repeats the value, yet two signals are expected in all.
    selector->setPropertyValue(PropertyIds::SideMargins, text);
    QCOMPARE(selector->propertyValue(PropertyIds::SideMargins).toInt(), margins);
    QCOMPARE(spy.count(), 2);
    QCOMPARE(root(selector)->property("anchors").value<QObject *>()->property("leftMargin").toInt(),
             margins);
}

void tst_WComboSelection::heightAndMinimumSize()
{
    WComboSelection *selector = loadSelector();
    QVERIFY(selector);
    // 20 is below the row's own least height, so the item goes to 35.
    root(selector)->setHeight(20);
    QCOMPARE(root(selector)->height(), 35.0);
    QVERIFY(m_pControl->minimumWidth() >= 15);
    QVERIFY(m_pControl->minimumHeight() >= 40);
}

void tst_WComboSelection::elementRoundTrip()
{
    FakeGroup group;
    // Teal is not among the built-in names, so finding it in the output could only mean that the
    // group's list was written. Looking for "crimson" covers the built-in list.
    group.colors = {QStringLiteral("teal")};
    WComboSelection *selector = loadSelector(&group);
    QVERIFY(selector);
    const QByteArray xml = WidgetTest::widgetXml(selector);
    QVERIFY(xml.startsWith("<comboselector>"));
    QCOMPARE(WidgetTest::elementTexts(xml, QStringLiteral("sideMargins")),
             QStringList{QStringLiteral("20")});
    // The colours come from the group, never from the file.
    QVERIFY(!xml.contains("teal"));
    QVERIFY(!xml.contains("crimson"));
}

QTEST_MAIN(tst_WComboSelection)
#include "tst_WComboSelection.moc"
