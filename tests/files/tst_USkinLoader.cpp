// Skin and accent files: their entries become properties of the object they
// are loaded into, missing skins fall back to "Light", the list files read as
// lines, and every image the files name is in the program.
#include <QtTest>

#include "USkinLoader.h"
#include "XSkinHandler.h"

#include <QXmlInputSource>
#include <QXmlSimpleReader>

// Each test that loads entries does so into a fresh QObject. The entries stay on their target as
// dynamic properties, so a shared target would still show those of an earlier load.
class tst_USkinLoader : public QObject
{
    Q_OBJECT

private slots:
    void missingSkinLoadsLight();
    void everySkinAndAccentSetsItsEntries_data();
    void everySkinAndAccentSetsItsEntries();
    void listsReadAsLines_data();
    void listsReadAsLines();
    void onlyStringEntriesAreSet_data();
    void onlyStringEntriesAreSet();
    void everyImageNamedIsCompiledIn();
};

// loadSkin takes the name by reference and overwrites it with the skin it really loaded. A
// fallback therefore still returns true, and the caller learns of it only from the changed name.
void tst_USkinLoader::missingSkinLoadsLight()
{
    QObject root;
    USkinLoader loader(&root);
    QString name = QStringLiteral("Purple");
    // Announced before the call, because ignoreMessage only takes messages that come later. The
    // test also fails if the warning never appears.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("No skin file for \"Purple\""));
    QVERIFY(loader.loadSkin(name));
    QCOMPARE(name, QStringLiteral("Light"));
    QCOMPARE(root.property("textColor").toString(), QStringLiteral("#231F20"));
    QCOMPARE(root.property("canvasColor").toString(), QStringLiteral("#FFFFFF"));
    // "Red" is an accent: accents and skins share one folder and one naming scheme, so the same
    // loader reads both.
    QCOMPARE(USkinLoader::skinPath(QStringLiteral("Red")), QStringLiteral(":/skins/Red.xml"));
}

using Entries = QList<QPair<QByteArray, QString>>;

void tst_USkinLoader::everySkinAndAccentSetsItsEntries_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<Entries>("entries");
    // Pairs the colours with colourKeys by position, so a new skin row must give all 13 strings in
    // that order. A shorter list would run past its end in at().
    auto skin = [](const QString &name, const QStringList &colours) {
        static const QList<QByteArray> colourKeys = {
            "textColor",        "canvasColor",        "nullRegionColor", "statusBarColor",
            "statusBarShadow",  "statusBarTextColor", "toolBarColor",    "toolBarShadow",
            "toolBarTextColor", "grooveColor1",       "borderColor",     "pageInActive",
            "linkInActive"};
        Entries entries;
        for (int i = 0; i < colourKeys.size(); ++i)
            entries << qMakePair(colourKeys.at(i), colours.at(i));
        // For "Light" the first image becomes "../../images/skins/Light/arrow_right.png".
        const QString images = QStringLiteral("../../images/skins/") + name + QLatin1Char('/');
        const QList<QPair<QByteArray, const char *>> files = {
            {"rightArrow", "arrow_right.png"}, {"leftArrow", "arrow_left.png"},
            {"setupButton", "menu.png"},       {"connectInd", "indicator_red.png"},
            {"muteOn", "mute_off.png"},        {"korvaneLogo", "logo_korvane.png"},
            {"mkbLogo", "logo_mkb.png"}};
        for (const auto &file : files)
            entries << qMakePair(file.first, images + QLatin1String(file.second));
        return entries;
    };
    QTest::newRow("Light") << "Light"
                           << skin("Light",
                                   {"#231F20", "#FFFFFF", "#4D231F20", "#F3F3F3", "#19231F20",
                                    "#000000", "#F6F6F6", "#19231F20", "#000000", "#A8AAAD",
                                    "#A8AAAD", "#A8AAAD", "#808285"});
    QTest::newRow("Dark") << "Dark"
                          << skin("Dark", {"#FFFFFF", "#464949", "#C0231F20", "#5D6061",
                                           "#59231F20", "#FFFFFF", "#5D6061", "#1A231F20",
                                           "#FFFFFF", "#FFFFFF", "#FFFFFF", "#A8AAAD", "#808285"});
    const QList<QPair<const char *, const char *>> accents = {
        {"Black", "#000000"}, {"Blue", "#1D98D5"},  {"Green", "#8BC34A"}, {"Pink", "#E91E63"},
        {"Red", "#D32F2F"},   {"White", "#FAFAFA"}, {"Yellow", "#FFC107"}};
    // An accent holds three entries, and none of their names occurs in a skin. A skin and an
    // accent can thus be loaded into one object without overwriting each other.
    for (const auto &accent : accents) {
        const QString images =
            QStringLiteral("../../images/skins/Accent/") + QLatin1String(accent.first);
        QTest::newRow(accent.first)
            << QString::fromLatin1(accent.first)
            << Entries{{"accentColor", QString::fromLatin1(accent.second)},
                       {"downArrow", images + QStringLiteral("/arrow_down.png")},
                       {"muteOff", images + QStringLiteral("/mute_on.png")}};
    }
}

void tst_USkinLoader::everySkinAndAccentSetsItsEntries()
{
    QFETCH(QString, name);
    // The alias is needed here: the comma inside QPair would otherwise split the macro's
    // arguments.
    QFETCH(Entries, entries);
    QObject target;
    USkinLoader loader(&target);
    // A copy, since loadSkin may rewrite it; comparing it with the row's name afterwards rules out
    // a silent fallback to "Light".
    QString loaded = name;
    QVERIFY(loader.loadSkin(loaded));
    QCOMPARE(loaded, name);
    QList<QByteArray> expected;
    for (const auto &entry : entries) {
        // A property that was never set reads as an empty string, so a missing entry already fails
        // here.
        QCOMPARE(target.property(entry.first.constData()).toString(), entry.second);
        expected << entry.first;
    }
    // Nothing else is set.
    QList<QByteArray> set = target.dynamicPropertyNames();
    // Both lists are sorted because the order in which the properties were set is not what is
    // tested.
    std::sort(set.begin(), set.end());
    std::sort(expected.begin(), expected.end());
    QCOMPARE(set, expected);
}

void tst_USkinLoader::listsReadAsLines_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("read");
    QTest::addColumn<QStringList>("lines");
    // The carriage return must go with the line break, or the first name would read "Light" plus a
    // stray character and match no skin file.
    QTest::newRow("skins, CR LF") << ":/skins/SkinList.txt" << true << QStringList{"Light", "Dark"};
    // The break after the last name must not add an empty eighth entry.
    QTest::newRow("accents, final line break")
        << ":/skins/AccentList.txt" << true
        << QStringList{"Black", "Blue", "Green", "Pink", "Red", "White", "Yellow"};
    // The list is filled before the call to show that a failed read leaves its contents alone.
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
    // A null list is refused with false, whether or not the file exists.
    QVERIFY(!USkinLoader::readList(path, nullptr));
}

void tst_USkinLoader::onlyStringEntriesAreSet_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QStringList>("set");
    // The value inside the int section is passed over, and the string section after it is still
    // read.
    QTest::newRow("int section") << QByteArray(
        "<Skin><int><a>5</a></int><string><b>x</b></string></Skin>")
                                 << QStringList{"b"};
    QTest::newRow("other section")
        << QByteArray("<Skin><colour><a>5</a></colour></Skin>") << QStringList{};
    // An empty entry creates no property at all, which differs from a property set to an empty
    // string.
    QTest::newRow("empty entry") << QByteArray("<Skin><string><a></a><b>y</b></string></Skin>")
                                 << QStringList{"b"};
    QTest::newRow("outside Skin") << QByteArray("<Other><string><a>5</a></string></Other>")
                                  << QStringList{};
    // The end of the first string section does not end the reading.
    QTest::newRow("two sections") << QByteArray(
        "<Skin><string><a>1</a></string><string><b>2</b></string></Skin>")
                                  << QStringList{"a", "b"};
}

// Drives the handler with an XML reader directly, so that each row can give its own text instead
// of a resource file.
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
    // Parsing succeeds in every row: unknown sections and a foreign root element are skipped, not
    // treated as errors.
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
            // mid(6) drops the leading "../../", which from ":/qml/objects/" leads up to ":/". So
            // "../../images/skins/Light/menu.png" is looked up as ":/images/skins/Light/menu.png".
            QVERIFY2(QFile::exists(QStringLiteral(":/") + value.mid(6)),
                     qPrintable(name + ": " + value));
        }
        // An accent names two images and a skin seven. Without this bound a file that names none
        // would pass the loop unchecked.
        QVERIFY(images >= 2);
    }
}

QTEST_MAIN(tst_USkinLoader)
#include "tst_USkinLoader.moc"
