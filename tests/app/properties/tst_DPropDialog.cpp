// The panel base: reads and undoable writes by property id, the shared
// geometry, colour, border and alignment fields found by object name, the
// colour and image choosers through their seams, and the show pattern.

#include <QtTest>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "BCommandProcessor.h"
#include "CControl.h"
#include "DPropDialog.h"
#include "UColorDialog.h"
#include "UFileDialog.h"
#include "USettingsStores.h"
#include "support/CanvasFixture.h"
#include "support/LineEditInput.h"

namespace {

// A panel with every field the base knows, built in code as a form would.
class SharedPanel : public DPropDialog
{
public:
    // The fields must exist, with these names, before the first show, because showing the panel is
    // what runs loadFields. A field that is missing or renamed here is not found when the tests
    // look it up.
    SharedPanel(WWidget *target)
        : DPropDialog(nullptr, target)
    {
        // Setting the parent gives the panel ownership of the field and also makes it a
        // descendant, which is what findChild searches. Without it the field would leak and every
        // lookup by name would return null.
        auto add = [this](QWidget *field, const char *name) {
            field->setObjectName(QLatin1String(name));
            field->setParent(this);
        };
        for (const char *name : {"m_pXPosEdit", "m_pYPosEdit"}) {
            auto *edit = new QLineEdit;
            // The mask takes an optional sign or digit and then up to three optional digits, so
            // "-5", "13" and an emptied field are all valid input.
            edit->setInputMask(QStringLiteral("#000"));
            add(edit, name);
        }
        for (const char *name : {"m_pWidthEdit", "m_pHeightEdit"}) {
            auto *edit = new QLineEdit;
            // Sizes have no sign position, so a negative width or height cannot be typed, and four
            // digits is the limit.
            edit->setInputMask(QStringLiteral("0000"));
            add(edit, name);
        }
        auto *widths = new QComboBox;
        // The list has no 1.5, which borderWidthAndBorderBox relies on. Its first entry, 0.25, is
        // what that test then expects to see.
        widths->addItems({"0.25", "0.5", "1", "2", "3", "4"});
        add(widths, "m_pBorderWidth");
        add(new QCheckBox, "m_pBorder");
        add(new QLabel, "m_pFieldColor");
        add(new QLabel, "m_pBorderColor");
        add(new QPushButton(QStringLiteral("...")), "m_pFieldColorSet");
        add(new QPushButton(QStringLiteral("...")), "m_pBorderColorSet");
    }
    template<class T>
    T *field(const char *name) const
    {
        // The lookup needs both the name and the type to match and gives null otherwise. Callers
        // use the result unchecked, so a misspelt name crashes the test instead of failing a
        // comparison.
        return findChild<T *>(QLatin1String(name));
    }
    int loads = 0;

protected:
    void loadFields() override
    {
        // Counting the loads lets showPatternConnectsOnce prove that a second show reads the
        // target again.
        ++loads;
        loadGeometry();
        loadBorderWidth();
        loadBorder();
        loadColours();
    }
    void connectFields() override { connectShared(); }
};

// Rectangles are kept in single precision.
bool near(const QRectF &a, const QRectF &b)
{
    // The slack is needed because 12.6 kept in single precision comes back as about 12.6000004,
    // which does not equal the double in the expected rectangle.
    return qAbs(a.x() - b.x()) < 1e-4 && qAbs(a.y() - b.y()) < 1e-4
           && qAbs(a.width() - b.width()) < 1e-4 && qAbs(a.height() - b.height()) < 1e-4;
}

// Any name not listed falls through to Height, so a data row for another field needs its own case
// here, or its undo check reads the wrong property.
PropertyId idOf(const QString &field)
{
    return field == QLatin1String("m_pXPosEdit")    ? PropertyIds::X
           : field == QLatin1String("m_pYPosEdit")  ? PropertyIds::Y
           : field == QLatin1String("m_pWidthEdit") ? PropertyIds::Width
                                                    : PropertyIds::Height;
}

// A label paints its Window colour only when autoFillBackground is set, which is why the colour
// test checks that flag next to the colour itself.
QColor swatchColour(QLabel *label)
{
    return label->palette().color(QPalette::Window);
}

using LineEditInput::typeInto;

} // namespace

class tst_DPropDialog : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void geometryEditsRecordOnlyChanges_data();
    void geometryEditsRecordOnlyChanges();
    void controlInDropSiteHasGeometryDisabled();
    void colourPickerWritesOnlyAChosenNewColour_data();
    void colourPickerWritesOnlyAChosenNewColour();
    void borderWidthAndBorderBox();
    void imageChooserRemembersFolder();
    void showPatternConnectsOnce();
    void goneTargetReadsEmptyAndWritesNothing();

private:
    // The count belongs to the shared command processor and is compared as an absolute number, so
    // every test needs the stack empty when its own edits begin.
    int undoCount() const { return BCommandProcessor::instance()->undoCount(); }
};

void tst_DPropDialog::init()
{
    // Runs before each test and each data row. The image chooser test expects its first dialog to
    // open on an empty folder, which a folder stored by an earlier run would spoil.
    USettingsStores::mainStore()->remove(QLatin1String(USettingsStores::PathImages));
}

void tst_DPropDialog::geometryEditsRecordOnlyChanges_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QRectF>("expected");
    QTest::addColumn<int>("entries");
    // The fractional x is deliberate. The field shows 12 while the control holds 12.6, so typing
    // 12 must count as no change and leave 12.6 in place, not cut it to 12.
    const QRectF start(12.6, 10, 60, 40);
    QTest::newRow("same x, shown truncated") << "m_pXPosEdit"
                                             << "12" << start << 0;
    QTest::newRow("new x") << "m_pXPosEdit"
                           << "13" << QRectF(13, 10, 60, 40) << 1;
    // An empty field is written as 0, so this row expects one entry and the control at the left
    // edge.
    QTest::newRow("emptied x") << "m_pXPosEdit"
                               << "" << QRectF(0, 10, 60, 40) << 1;
    // The expected x is still 12.6: an edit to one field must not write back the truncated text of
    // the others.
    QTest::newRow("negative y") << "m_pYPosEdit"
                                << "-5" << QRectF(12.6, -5, 60, 40) << 1;
    QTest::newRow("width") << "m_pWidthEdit"
                           << "80" << QRectF(12.6, 10, 80, 40) << 1;
    QTest::newRow("same height") << "m_pHeightEdit"
                                 << "40" << start << 0;
}

void tst_DPropDialog::geometryEditsRecordOnlyChanges()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QRectF, expected);
    QFETCH(int, entries);
    CanvasFixture app(QFINDTESTDATA("../commands/data/four-frames.tpl"));
    // The canvas is laid out before the control is placed.
    QVERIFY(app.showSelected({}));
    app.place("A", QRectF(12.6, 10, 60, 40));
    SharedPanel panel(app.widget("A"));
    panel.show();
    // 12.6 is cut to 12; rounding would show 13 and break the first data row.
    QCOMPARE(panel.field<QLineEdit>("m_pXPosEdit")->text(), QStringLiteral("12"));
    QVERIFY(panel.field<QLineEdit>("m_pXPosEdit")->isEnabled());

    auto *edit = panel.field<QLineEdit>(field.toLatin1().constData());
    // Taken before typing, since this is the text that Undo is measured against. For "new x" the
    // stored value goes from 12.6 to 13 and back to 12, not to 12.6.
    const QVariant shown = edit->text();
    typeInto(edit, typed);
    QVERIFY2(near(app.rect("A"), expected), qPrintable(QVariant(app.rect("A")).toString()));
    QCOMPARE(undoCount(), entries);
    if (entries) {
        // Undo writes back the whole number the field showed.
        const PropertyId id = idOf(field);
        app.action(ActionUndo)->trigger();
        QCOMPARE(app.widget("A")->propertyValue(id).toString(), shown.toString());
    }
}

void tst_DPropDialog::controlInDropSiteHasGeometryDisabled()
{
    CanvasFixture app(QFINDTESTDATA("../commands/data/four-frames.tpl"));
    QVERIFY(app.loaded);
    // A control held by a drop site takes its place from the site.
    app.control("A")->setHost(app.control("B"));
    // The host is set before the panel is shown, because the fields are enabled or disabled while
    // they load.
    SharedPanel panel(app.widget("A"));
    panel.show();
    for (const char *name : {"m_pXPosEdit", "m_pYPosEdit", "m_pWidthEdit", "m_pHeightEdit"}) {
        QVERIFY2(!panel.field<QLineEdit>(name)->isEnabled(), name);
        // A disabled field must still show its value, so the user can read the place the site
        // gives.
        QVERIFY2(!panel.field<QLineEdit>(name)->text().isEmpty(), name);
    }
    app.control("A")->setHost(nullptr);
}

void tst_DPropDialog::colourPickerWritesOnlyAChosenNewColour_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("id");
    QTest::addColumn<QColor>("answer");
    QTest::addColumn<int>("entries");
    const QColor red(0xff, 0, 0);
    // The partial alpha makes the comparisons fail if transparency is lost on the way to the
    // property or the swatch.
    const QColor translucent(0x10, 0x20, 0x30, 0x40);
    QTest::newRow("fill, new") << "m_pFieldColorSet" << int(PropertyIds::FillColor) << translucent
                               << 1;
    QTest::newRow("fill, same") << "m_pFieldColorSet" << int(PropertyIds::FillColor) << red << 0;
    // An invalid colour in the answer column stands for a cancelled dialog; the test turns it into
    // cancel() on the hook.
    QTest::newRow("fill, cancelled")
        << "m_pFieldColorSet" << int(PropertyIds::FillColor) << QColor() << 0;
    QTest::newRow("border, new") << "m_pBorderColorSet" << int(PropertyIds::BorderColor)
                                 << translucent << 1;
    QTest::newRow("border, cancelled")
        << "m_pBorderColorSet" << int(PropertyIds::BorderColor) << QColor() << 0;
}

void tst_DPropDialog::colourPickerWritesOnlyAChosenNewColour()
{
    QFETCH(QString, button);
    QFETCH(int, id);
    QFETCH(QColor, answer);
    QFETCH(int, entries);
    CanvasFixture app(QFINDTESTDATA("../commands/data/four-frames.tpl"));
    QVERIFY(app.loaded);
    WWidget *frame = app.widget("A");
    const QColor before = frame->propertyValue(PropertyId(id)).value<QColor>();
    // The "same" row answers with pure red and expects no entry, which only means something if the
    // frame starts out red.
    QCOMPARE(before, QColor(0xff, 0, 0));
    SharedPanel panel(frame);
    panel.show();
    auto *swatch =
        panel.field<QLabel>(id == PropertyIds::FillColor ? "m_pFieldColor" : "m_pBorderColor");
    QCOMPARE(swatchColour(swatch), before);
    QVERIFY(swatch->autoFillBackground());

    // The hook has to be in place before the click, as it supplies the answer and records what the
    // chooser was asked to show.
    UColorDialog::TestHook colours;
    if (answer.isValid())
        colours.answer(answer);
    else
        colours.cancel();
    QTest::mouseClick(panel.field<QPushButton>(button.toLatin1().constData()), Qt::LeftButton);
    QCOMPARE(colours.shown().size(), 1);
    QCOMPARE(colours.shown().first().initial, before);
    QCOMPARE(colours.shown().first().title, QStringLiteral("Select Color"));
    QCOMPARE(undoCount(), entries);
    const QColor now = answer.isValid() ? answer : before;
    QCOMPARE(frame->propertyValue(PropertyId(id)).value<QColor>(), now);
    QCOMPARE(swatchColour(swatch), now);
    if (entries) {
        // The description carries the value being replaced, not the new one, so for the red frame
        // it reads "Edit: #ff0000".
        QCOMPARE(BCommandProcessor::instance()->undoCommandAt(0)->description(),
                 QStringLiteral("Edit: ") + QVariant(before).toString());
        app.action(ActionUndo)->trigger();
        QCOMPARE(frame->propertyValue(PropertyId(id)).value<QColor>(), before);
    }
}

void tst_DPropDialog::borderWidthAndBorderBox()
{
    CanvasFixture app(QFINDTESTDATA("../commands/data/four-frames.tpl"));
    QVERIFY(app.loaded);
    WWidget *frame = app.widget("A");
    SharedPanel panel(frame);
    panel.show();
    auto *widths = panel.field<QComboBox>("m_pBorderWidth");
    QCOMPARE(widths->currentText(), QStringLiteral("1"));
    QVERIFY(panel.field<QCheckBox>("m_pBorder")->isChecked());

    // On a list that cannot be edited, setCurrentText selects a matching entry and ignores a text
    // it does not hold, so the value used here must be in the list.
    widths->setCurrentText(QStringLiteral("2"));
    QCOMPARE(frame->propertyValue(PropertyIds::BorderWidth).toDouble(), 2.0);
    QCOMPARE(undoCount(), 1);
    QTest::mouseClick(panel.field<QCheckBox>("m_pBorder"), Qt::LeftButton);
    QCOMPARE(frame->propertyValue(PropertyIds::BorderOn).toBool(), false);
    QCOMPARE(undoCount(), 2);

    // A width the list lacks leaves the first entry shown and writes nothing.
    frame->setPropertyValue(PropertyIds::BorderWidth, 1.5);
    // A second panel is built because the first loaded its fields before the width became 1.5. The
    // direct write adds no undo entry, so the count must stay at 2.
    SharedPanel other(frame);
    other.show();
    QCOMPARE(other.field<QComboBox>("m_pBorderWidth")->currentText(), QStringLiteral("0.25"));
    QCOMPARE(undoCount(), 2);
    QCOMPARE(frame->propertyValue(PropertyIds::BorderWidth).toDouble(), 1.5);
}

void tst_DPropDialog::imageChooserRemembersFolder()
{
    CanvasFixture app(QFINDTESTDATA("../commands/data/four-frames.tpl"));
    SharedPanel panel(app.widget("A"));
    UFileDialog::TestHook files;
    files.cancel();
    // A cancelled choice hands back the path passed in and must not create the folder setting.
    QCOMPARE(panel.chooseImageFile(QStringLiteral("file:///old.png")),
             QStringLiteral("file:///old.png"));
    QVERIFY(!USettingsStores::mainStore()->contains(QLatin1String(USettingsStores::PathImages)));
    files.answer(QStringLiteral("/pictures/lobby/wall.png"));
    QCOMPARE(panel.chooseImageFile(QString()), QStringLiteral("/pictures/lobby/wall.png"));
    QCOMPARE(
        USettingsStores::mainStore()->value(QLatin1String(USettingsStores::PathImages)).toString(),
        QStringLiteral("/pictures/lobby/"));
    // This call only serves to record which folder the chooser opens on once one is remembered;
    // its result is not used.
    panel.chooseImageFile(QString());
    const QList<UFileDialog::Shown> shown = files.shown();
    QCOMPARE(shown.size(), 3);
    QCOMPARE(shown[0].folder, QString());
    QCOMPARE(shown[0].caption, QStringLiteral("Image File"));
    QCOMPARE(shown[0].filter, QStringLiteral("Image Files (*.png *.jpg *.bmp *.jpeg *.gif)"));
    QCOMPARE(shown[2].folder, QStringLiteral("/pictures/lobby/"));
}

void tst_DPropDialog::showPatternConnectsOnce()
{
    CanvasFixture app(QFINDTESTDATA("../commands/data/four-frames.tpl"));
    QVERIFY(app.loaded);
    WWidget *frame = app.widget("A");
    SharedPanel panel(frame);
    panel.show();
    // Loading fills the fields before they are connected: nothing is written.
    QCOMPARE(undoCount(), 0);
    // Written past the panel while it is showing, so only the reload on the next show can bring 3
    // into the list.
    frame->setPropertyValue(PropertyIds::BorderWidth, 3.0);
    panel.hide();
    panel.show();
    QCOMPARE(panel.loads, 2);
    QCOMPARE(panel.field<QComboBox>("m_pBorderWidth")->currentText(), QStringLiteral("3"));
    QCOMPARE(undoCount(), 0);

    UColorDialog::TestHook colours;
    colours.answer(Qt::blue);
    QTest::mouseClick(panel.field<QPushButton>("m_pFieldColorSet"), Qt::LeftButton);
    // Were the buttons connected again by the second show, this one click would ask for a colour
    // twice.
    QCOMPARE(colours.shown().size(), 1);
    QCOMPARE(undoCount(), 1);
}

void tst_DPropDialog::goneTargetReadsEmptyAndWritesNothing()
{
    CanvasFixture app(QFINDTESTDATA("../commands/data/four-frames.tpl"));
    QVERIFY(app.loaded);
    // The guarded pointer turns null when the widget is destroyed, which gives the test something
    // to wait for after the control is removed.
    QPointer<WWidget> frame = app.widget("A");
    SharedPanel panel(frame);
    QCOMPARE(panel.target(), frame.data());
    app.panel()->removeChild(app.control("A"), true);
    // Waits with events running, so the check also holds when the widget is deleted later and not
    // inside removeChild.
    QTRY_VERIFY(frame.isNull());
    QCOMPARE(panel.target(), nullptr);
    QCOMPARE(panel.getProperty(PropertyIds::X), QVariant(QString()));
    QCOMPARE(panel.getPropertyOn(nullptr, PropertyIds::X), QVariant(QString()));
    panel.setProperty(PropertyIds::X, QStringLiteral("5"));
    QCOMPARE(undoCount(), 0);
    UColorDialog::TestHook colours;
    // Shown for the first time with the target already gone, so loading and connecting both have
    // to cope with a null target.
    panel.show();
    QVERIFY(!panel.field<QLineEdit>("m_pXPosEdit")->isEnabled());
    // A valid colour is prepared so that, if the chooser is reached at all, there is something to
    // write; the undo count then shows that nothing was.
    colours.answer(Qt::blue);
    QTest::mouseClick(panel.field<QPushButton>("m_pFieldColorSet"), Qt::LeftButton);
    QCOMPARE(undoCount(), 0);
}

QTEST_MAIN(tst_DPropDialog)
#include "tst_DPropDialog.moc"
