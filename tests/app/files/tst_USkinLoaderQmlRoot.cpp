// Skin and accent files loaded into the window's own QML root: each sets its
// own entries as the root's typed properties and leaves the other's alone.
#include <QtTest>

#include "MQmlInterface.h"
#include "USkinLoader.h"
#include "VQmlFrame.h"

#include <QColor>

class tst_USkinLoaderQmlRoot : public QObject
{
    Q_OBJECT

private slots:
    void skinThenAccentSetTheirOwnEntries();

private:
    static QColor color(QObject *root, const char *name)
    {
        return root->property(name).value<QColor>();
    }
};

void tst_USkinLoaderQmlRoot::skinThenAccentSetTheirOwnEntries()
{
    VQmlFrame frame;
    frame.registerTypes();
    QObject *root = frame.interface();
    QVERIFY(root);
    USkinLoader loader(root);
    QString skin = QStringLiteral("Dark");
    QVERIFY(loader.loadSkin(skin));
    QCOMPARE(skin, QStringLiteral("Dark"));
    QCOMPARE(color(root, "textColor"), QColor("#FFFFFF"));
    QCOMPARE(color(root, "canvasColor"), QColor("#464949"));
    QCOMPARE(color(root, "nullRegionColor"), QColor("#C0231F20"));
    QCOMPARE(root->property("connectInd").toString(),
             QStringLiteral("../../images/skins/Dark/indicator_red.png"));

    QVERIFY(loader.loadSkin(QStringLiteral("Green")));
    QCOMPARE(color(root, "accentColor"), QColor("#8BC34A"));
    QCOMPARE(root->property("downArrow").toString(),
             QStringLiteral("../../images/skins/Accent/Green/arrow_down.png"));
    // The accent leaves the skin's entries alone.
    QCOMPARE(color(root, "textColor"), QColor("#FFFFFF"));
    QCOMPARE(color(root, "canvasColor"), QColor("#464949"));
}

QTEST_MAIN(tst_USkinLoaderQmlRoot)
#include "tst_USkinLoaderQmlRoot.moc"
