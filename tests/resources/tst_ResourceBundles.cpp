// Every resource path that the menus, tool bar, project tree, start-up and
// QML shell name must resolve in the compiled-in bundles.

#include <QtTest>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTranslator>

// Reads the compiled-in Qt resources back through the ":/" prefix and checks them at three levels:
// single files open and hold plausible content, folders hold a fixed number of files, and two text
// lists give exact lines. Each check is a pair of slots, where the _data slot builds a table and
// QtTest then calls its partner once per row. No state is kept in the class, so rows and checks
// are independent of each other, and a failing row does not stop the rows after it.
class tst_ResourceBundles : public QObject
{
    Q_OBJECT
private slots:
    // QtTest pairs this slot with pathResolves by the _data suffix, so renaming one means renaming
    // both. It is not run as a test of its own.
    void pathResolves_data();
    void pathResolves();
    void foldersHoldTheirFiles_data();
    void foldersHoldTheirFiles();
    void skinListsReadAsLines_data();
    void skinListsReadAsLines();
};

// Builds one row per path, first from a literal list and then from generated dialer key names. The
// path doubles as the row name, so a failure report shows which resource is at fault.
void tst_ResourceBundles::pathResolves_data()
{
    // The column name and type must match the QFETCH in pathResolves; a mismatch shows up only
    // when the test runs, not at compile time.
    QTest::addColumn<QString>("path");
    const char *const paths[] = {
        // Menus and tool bar
        ":/images/OpenQVX.png",
        ":/images/NewRemoteAppFile.png",
        ":/images/OpenRemoteAppFile.png",
        ":/images/SaveFile.png",
        ":/images/SaveRemoteFileApp.png",
        ":/images/Undo.png",
        ":/images/Redo.png",
        ":/images/UndoList.png",
        ":/images/Cut.png",
        ":/images/Copy.png",
        ":/images/Paste.png",
        ":/images/Delete.png",
        ":/images/EditMode.png",
        ":/images/movefront.png",
        ":/images/moveforwards.png",
        ":/images/moveback.png",
        ":/images/movebackwards.png",
        ":/images/alignleft.png",
        ":/images/alignright.png",
        ":/images/aligntop.png",
        ":/images/alignbottom.png",
        ":/images/alignhcenter.png",
        ":/images/alignvcenter.png",
        ":/images/spaceacross.png",
        ":/images/spacedown.png",
        ":/images/GoOnline.png",
        ":/images/SendToDevice.png",
        ":/images/CanvasSetup.png",
        ":/images/IP.png",
        ":/images/PanelSetup.png",
        ":/images/about.png",
        ":/images/help.png",
        ":/images/SliderIcon.png",
        ":/images/ButtonIcon.png",
        ":/images/meterBlack.png",
        ":/images/AddImage.png",
        ":/images/ic_backspace.png",
        // Project tree, tabs and palette
        ":/images/AddLabel.png",
        ":/images/AddFrame.png",
        ":/images/polygon.png",
        ":/images/Collections.png",
        ":/images/CompletePanel.png",
        ":/images/CustomPanel.png",
        ":/images/TemplatePanel.png",
        ":/images/DropListIcon.png",
        ":/images/ParameterSetIcon.png",
        ":/images/ProjectTreeView.png",
        ":/images/PropertiesView.png",
        ":/images/Dialer.png",
        ":/images/AddCSC.png",
        ":/images/HealthDashboardIcon.png",
        // QML shell
        ":/qml/QmlInterface.qml",
        ":/qml/QmlDesktop.qml",
        ":/qml/objects/QmlAboutDialog.qml",
        ":/qml/objects/QmlControlObject.qml",
        ":/qml/objects/QmlMenuListDelegate.qml",
        ":/qml/objects/QmlMessageDialog.qml",
        ":/qml/objects/QmlMinToolBarObject.qml",
        ":/qml/objects/QmlPopupList.qml",
        ":/qml/objects/QmlPopupMenu.qml",
        ":/qml/objects/QmlStatusBarObject.qml",
        ":/qml/objects/QmlToolBarObject.qml",
        // Translation, graphic and link templates, device list, skin lists
        ":/Desktop/MNRT/translators/translate_en.qm",
        ":/data/Graphics/Label.xml",
        ":/data/Graphics/Image.xml",
        ":/data/Graphics/Frame.xml",
        ":/data/Graphics/Region.xml",
        ":/data/Graphics/SettingsButton.xml",
        ":/data/Graphics/ConnectionIndicator.xml",
        ":/data/Meridyn/Link.xml",
        ":/data/Meridyn/Devices.txt",
        ":/skins/SkinList.txt",
        ":/skins/AccentList.txt",
        // Control QML files, skin and accent files, LED images
        ":/qmlcontrol/QmlButton.qml",
        ":/qmlcontrol/QmlRegion.qml",
        ":/qmlcontrol/QmlPolygon.qml",
        ":/qmlcontrol/VertexHandle.qml",
        ":/qmlcontrol/QmlPanelLink.qml",
        ":/skins/Light.xml",
        ":/skins/Dark.xml",
        ":/skins/Black.xml",
        ":/skins/Blue.xml",
        ":/skins/Green.xml",
        ":/skins/Pink.xml",
        ":/skins/Red.xml",
        ":/skins/White.xml",
        ":/skins/Yellow.xml",
        ":/images/ledOn.png",
        ":/images/ledOffRed.png",
        ":/images/ledRed.png",
        ":/images/ledOffGreen.png",
        // Dialer pad files and images, and the telephone pictures of the interface
        ":/qmlcontrol/QmlDialer.qml",
        ":/qmlcontrol/QmlDialerButton.qml",
        ":/qmlcontrol/QmlLED.qml",
        ":/images/dialer/call.png",
        ":/images/dialer/end_call.png",
        ":/images/dialer/accept.png",
        ":/images/dialer/decline.png",
        ":/images/dialer/ignore_normal.png",
        ":/images/mute_on.png",
        ":/images/mute_off.png",
        ":/images/flash.png",
        ":/images/hold.png",
        ":/images/phone.png",
        // Device status dashboard
        ":/qml/objects/deviceStatusObjects/QmlDeviceStatusRootView.qml",
        ":/qml/objects/deviceStatusObjects/QmlDeviceStatusRootDeviceTypeCard.qml",
        ":/qml/objects/deviceStatusObjects/QmlDeviceDetailsContainerListView.qml",
        ":/qml/objects/deviceStatusObjects/QmlDeviceDetailsDeviceCard.qml",
        ":/qml/objects/deviceStatusObjects/QmlDeviceDetailsSplitDetailView.qml",
        ":/qml/objects/deviceStatusObjects/QmlDeviceDetailsDeviceFeaturesList.qml",
        ":/qml/objects/deviceStatusObjects/QmlDeviceFeaturesRowTypeErrorIndicator.qml",
        ":/qml/objects/deviceStatusObjects/QmlDeviceFeaturesRowTypeHeader.qml",
        ":/qml/objects/deviceStatusObjects/QmlDeviceFeaturesRowTypeTextIndicator.qml",
        ":/qml/objects/deviceStatusObjects/QmlDeviceFeaturesLedIndicator.qml",
        ":/qml/objects/deviceStatusObjects/QmlRebootAlertPopup.qml",
        ":/qml/objects/deviceStatusObjects/HorizontalSpacer.qml",
        ":/qml/objects/deviceStatusObjects/VerticalSpacer.qml",
        ":/images/loadingInfo.png",
        ":/images/warning.png",
        ":/images/errorRetrievingInfo.png",
    };
    for (const char *path : paths)
        QTest::newRow(path) << QString::fromLatin1(path);
    // These names are used as folder names below :/images/dialer, so spelling and lower case
    // matter: resource paths are case-sensitive.
    const QStringList colours = {"black", "blue", "green", "pink", "red", "white", "yellow"};
    // Left non-const because the digits are appended next, giving 7 named keys plus 10 digits, 17
    // in all.
    QStringList keys = {"asterisk", "pound", "backspace", "hold", "resume", "flash", "add"};
    for (int digit = 0; digit <= 9; ++digit)
        keys << QString::number(digit);
    // Makes 7 colours x 17 keys x 2 looks = 238 rows. One colour accounts for 34 files, the same
    // figure that foldersHoldTheirFiles_data expects for the pink folder. A new key or look
    // therefore changes that count too.
    for (const QString &colour : colours) {
        // as_const keeps the range-for from detaching the non-const list, which would copy it if
        // it were shared.
        for (const QString &key : std::as_const(keys)) {
            for (const char *look : {"_normal", "_pressed"}) {
                // For example "pink", "7" and "_pressed" give :/images/dialer/pink/7_pressed.png.
                const QString path =
                    QStringLiteral(":/images/dialer/%1/%2%3.png").arg(colour, key, look);
                QTest::newRow(qPrintable(path)) << path;
            }
        }
    }
}

// Opens the resource, reads it whole and picks the content check by file suffix. A failed QVERIFY
// returns from the function at once, so later checks can rely on the earlier ones.
void tst_ResourceBundles::pathResolves()
{
    QFETCH(QString, path);
    QFile file(path);
    // The message carries the path, since the expression alone would not tell which file failed to
    // open.
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
    const QByteArray bytes = file.readAll();
    if (path.endsWith(QLatin1String(".png"))) {
        // Decoding the bytes catches a file that is present but empty or damaged, which opening it
        // would not.
        const QImage image = QImage::fromData(bytes, "PNG");
        QVERIFY(!image.isNull());
        // Both sides need at least 16 pixels, so a 16 x 16 icon passes and a 15 x 40 one fails.
        QVERIFY(image.width() >= 16 && image.height() >= 16);
        // Asks whether the image format carries alpha, not whether a pixel is actually
        // transparent.
        QVERIFY(image.hasAlphaChannel());
    } else if (path.endsWith(QLatin1String(".qm"))) {
        // The English catalogue is empty, but it is a catalogue.
        QTranslator translator;
        // The translator reads the resource by path itself; the bytes read above are not used in
        // this branch.
        QVERIFY(translator.load(path));
        QVERIFY(translator.isEmpty());
    } else {
        // QML, XML and text files are only required to have content; they are not parsed here.
        QVERIFY(!bytes.isEmpty());
    }
}

// The counts are exact, so adding or removing a file in one of these folders means changing its
// number here.
void tst_ResourceBundles::foldersHoldTheirFiles_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<int>("files");
    // Subfolders are not counted: deviceStatusObjects lies inside this folder but has its own row
    // with 13.
    QTest::newRow("qml objects") << ":/qml/objects" << 9;
    QTest::newRow("Meridyn") << ":/data/Meridyn" << 13;
    QTest::newRow("NVA") << ":/data/NVA" << 49;
    QTest::newRow("VT") << ":/data/VT" << 9;
    QTest::newRow("KD") << ":/data/KD" << 9;
    QTest::newRow("Graphics") << ":/data/Graphics" << 6;
    // Two list files, two skins (Light and Dark) and seven accents make 11.
    QTest::newRow("skins and accents") << ":/skins" << 11;
    QTest::newRow("Light images") << ":/images/skins/Light" << 11;
    QTest::newRow("Dark images") << ":/images/skins/Dark" << 11;
    QTest::newRow("Red accent images") << ":/images/skins/Accent/Red" << 2;
    QTest::newRow("pink dialer keys") << ":/images/dialer/pink" << 34;
    // Only the five call pictures directly in the folder count; the key images sit in the colour
    // subfolders.
    QTest::newRow("dialer images") << ":/images/dialer" << 5;
    QTest::newRow("dashboard qml") << ":/qml/objects/deviceStatusObjects" << 13;
}

void tst_ResourceBundles::foldersHoldTheirFiles()
{
    QFETCH(QString, folder);
    QFETCH(int, files);
    // A missing folder gives an empty list, so it fails as 0 against the expected count.
    QCOMPARE(QDir(folder).entryList(QDir::Files).size(), files);
}

// Order is part of the expectation, as the lists are compared element by element.
void tst_ResourceBundles::skinListsReadAsLines_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("skins") << ":/skins/SkinList.txt" << QStringList{"Light", "Dark"};
    QTest::newRow("accents") << ":/skins/AccentList.txt"
                             << QStringList{"Black", "Blue",  "Green", "Pink",
                                            "Red",   "White", "Yellow"};
}

void tst_ResourceBundles::skinListsReadAsLines()
{
    QFETCH(QString, path);
    QFETCH(QStringList, lines);
    QFile file(path);
    // Text mode turns "\r\n" into "\n", so either line ending gives the same result.
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QStringList read;
    // readLine keeps the newline, which is stripped here. A last line without one is still read
    // whole, while an extra blank line would add an empty entry and fail the comparison.
    while (!file.atEnd())
        read << QString::fromUtf8(file.readLine()).remove(QLatin1Char('\n'));
    QCOMPARE(read, lines);
}

// Supplies main(). The moc include has to follow because the Q_OBJECT class is defined in this
// source file rather than in a header.
QTEST_MAIN(tst_ResourceBundles)
#include "tst_ResourceBundles.moc"
