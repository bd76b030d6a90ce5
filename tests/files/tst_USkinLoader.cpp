// Skin and accent files: their entries become properties of the object they
// are loaded into, missing skins fall back to "Light", the list files read as
// lines, and every image the files name is in the program.
#include <QtTest>

#include "USkinLoader.h"
#include "XSkinHandler.h"

#include <QXmlInputSource>
#include <QXmlSimpleReader>

class tst_USkinLoader : public QObject
{
    Q_OBJECT

private slots:
    void missingSkinLoadsLight();
    void listsReadAsLines_data();
    void listsReadAsLines();
    void onlyStringEntriesAreSet_data();
    void onlyStringEntriesAreSet();
    void everyImageNamedIsCompiledIn();
};

void tst_USkinLoader::missingSkinLoadsLight()
{
    QObject root;
    USkinLoader loader(&root);
    QString name = QStringLiteral("Purple");
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("No skin file for \"Purple\""));
    QVERIFY(loader.loadSkin(name));
    QCOMPARE(name, QStringLiteral("Light"));
    QCOMPARE(root.property("textColor").toString(), QStringLiteral("#231F20"));
    QCOMPARE(root.property("canvasColor").toString(), QStringLiteral("#FFFFFF"));
    QCOMPARE(USkinLoader::skinPath(QStringLiteral("Red")), QStringLiteral(":/skins/Red.xml"));
}

void tst_USkinLoader::listsReadAsLines_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("read");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("skins, CR LF") << ":/skins/SkinList.txt" << true << QStringList{"Light", "Dark"};
    QTest::newRow("accents, final line break")
        << ":/skins/AccentList.txt" << true
        << QStringList{"Black", "Blue", "Green", "Pink", "Red", "White", "Yellow"};
    QTest::newRow("missing") << ":/skins/None.txt" << false << QStringList{"kept"};
}

void tst_USkinLoader::listsReadAsLines()
{
    QFETCH(QString, path);
    QFETCH(bool, read);
    QFETCH(QStringList, lines);
    QStringList list;
    if (!read)
        list << QStringLiteral("kept");
    QCOMPARE(USkinLoader::readList(path, &list), read);
    QCOMPARE(list, lines);
    QVERIFY(!USkinLoader::readList(path, nullptr));
}

void tst_USkinLoader::onlyStringEntriesAreSet_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QStringList>("set");
    QTest::newRow("int section") << QByteArray(
        "<Skin><int><a>5</a></int><string><b>x</b></string></Skin>")
                                 << QStringList{"b"};
    QTest::newRow("other section")
        << QByteArray("<Skin><colour><a>5</a></colour></Skin>") << QStringList{};
    QTest::newRow("empty entry") << QByteArray("<Skin><string><a></a><b>y</b></string></Skin>")
                                 << QStringList{"b"};
    QTest::newRow("outside Skin") << QByteArray("<Other><string><a>5</a></string></Other>")
                                  << QStringList{};
    QTest::newRow("two sections") << QByteArray(
        "<Skin><string><a>1</a></string><string><b>2</b></string></Skin>")
                                  << QStringList{"a", "b"};
}

void tst_USkinLoader::onlyStringEntriesAreSet()
{
    QFETCH(QByteArray, xml);
    QFETCH(QStringList, set);
    QObject target;
    XSkinHandler handler;
    handler.setTarget(&target);
    QXmlSimpleReader reader;
    reader.setContentHandler(&handler);
    reader.setErrorHandler(&handler);
    QXmlInputSource source;
    source.setData(xml);
    QVERIFY(reader.parse(&source));
    QStringList names;
    for (const QByteArray &name : target.dynamicPropertyNames())
        names << QString::fromLatin1(name);
    names.sort();
    QCOMPARE(names, set);
}

void tst_USkinLoader::everyImageNamedIsCompiledIn()
{
    QStringList names;
    QVERIFY(USkinLoader::readList(QStringLiteral(":/skins/SkinList.txt"), &names));
    QVERIFY(USkinLoader::readList(QStringLiteral(":/skins/AccentList.txt"), &names));
    for (const QString &name : std::as_const(names)) {
        QObject target;
        USkinLoader loader(&target);
        QString loaded = name;
        QVERIFY(loader.loadSkin(loaded));
        QCOMPARE(loaded, name);
        int images = 0;
        for (const QByteArray &property : target.dynamicPropertyNames()) {
            const QString value = target.property(property.constData()).toString();
            if (!value.endsWith(QLatin1String(".png")))
                continue;
            ++images;
            // Paths are relative to the QML files in ":/qml/objects/".
            QVERIFY2(value.startsWith(QLatin1String("../../images/")), qPrintable(value));
            QVERIFY2(QFile::exists(QStringLiteral(":/") + value.mid(6)),
                     qPrintable(name + ": " + value));
        }
        QVERIFY(images >= 2);
    }
}

QTEST_MAIN(tst_USkinLoader)
#include "tst_USkinLoader.moc"
