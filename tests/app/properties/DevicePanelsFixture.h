#pragma once

// The running builder of PanelsFixture with device controls read from the
// real templates onto the shown panel, as a drop places them, bound to a
// level block of a chassis in the design; or kept on the file's first panel
// for the controls it holds.

#include "CControl.h"
#include "HBlock.h"
#include "HChassis.h"
#include "HRoot.h"
#include "MainWindow.h"
#include "UColorDialog.h"
#include "UFileDialog.h"
#include "app/properties/PanelsFixture.h"
#include "support/LineEditInput.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QQmlProperty>
#include <QRadioButton>
#include <QSet>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QXmlAttributes>

namespace DeviceFields {

// How a row of a field table edits its field.
enum Action { Type, Choose, Colour, Tick, Radio, Slide, Spin, File, Path };

using LineEditInput::typeInto;

// What the panel shows for a field; a "..." button shows through its swatch
// or the line beside it.
inline QVariant shownValue(QWidget *panel, QString name)
{
    name.replace(QLatin1String("ColorSet"), QLatin1String("Color"));
    if (name.endsWith(QLatin1String("Button"))) {
        const QString beside = name.chopped(6) + QLatin1String("Edit");
        if (panel->findChild<QLineEdit *>(beside))
            name = beside;
    }
    QObject *field = panel->findChild<QObject *>(name);
    if (auto *edit = qobject_cast<QLineEdit *>(field))
        return edit->text();
    if (auto *combo = qobject_cast<QComboBox *>(field))
        return combo->currentText();
    if (auto *spin = qobject_cast<QSpinBox *>(field))
        return spin->value();
    if (auto *slider = qobject_cast<QSlider *>(field))
        return slider->value();
    if (auto *box = qobject_cast<QAbstractButton *>(field))
        return box->isChecked();
    if (auto *swatch = qobject_cast<QLabel *>(field))
        return swatch->palette().color(QPalette::Window);
    return QVariant();
}

// A number kept against the text shown ("0.5" and 0.5), a colour, a text.
inline bool same(QVariant actual, QVariant expected)
{
    // A flag or an enum the item keeps against the index, state or number
    // written (1, true; 4, AlignHCenter).
    for (QVariant *v : {&actual, &expected}) {
        if (v->metaType() == QMetaType::fromType<bool>()
            || (v->metaType().flags() & QMetaType::IsEnumeration))
            *v = v->toInt();
    }
    if (expected.metaType() == QMetaType::fromType<QColor>())
        return actual.value<QColor>() == expected.value<QColor>();
    bool numeric = false;
    const double number = expected.toString().toDouble(&numeric);
    bool actualNumeric = false;
    const double actualNumber = actual.toString().toDouble(&actualNumeric);
    if (numeric && actualNumeric)
        return qFuzzyCompare(1.0 + actualNumber, 1.0 + number);
    return actual.toString() == expected.toString();
}

// Does the row's edit on the field of the shown panel.
inline void edit(QWidget *panel, int action, const QString &name, const QVariant &input,
                 UColorDialog::TestHook &colours, UFileDialog::TestHook &files)
{
    switch (action) {
    case Type:
        typeInto(panel->findChild<QLineEdit *>(name), input.toString());
        break;
    case Choose:
        panel->findChild<QComboBox *>(name)->setCurrentText(input.toString());
        break;
    case Colour:
        colours.answer(input.value<QColor>());
        QTest::mouseClick(panel->findChild<QPushButton *>(name), Qt::LeftButton);
        break;
    case Tick:
    case Radio: {
        // On the box itself: a click beyond a short text misses it.
        auto *box = panel->findChild<QAbstractButton *>(name);
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        break;
    }
    case Slide:
        panel->findChild<QSlider *>(name)->setValue(input.toInt());
        break;
    case Spin: {
        auto *spin = panel->findChild<QSpinBox *>(name);
        spin->setFocus();
        spin->selectAll();
        QTest::keyClicks(spin, input.toString());
        QTest::keyClick(spin, Qt::Key_Return);
        break;
    }
    case File:
    case Path:
        // A path is "scene/panel" picked in the panel select dialog.
        if (action == File)
            files.answer(input.toString());
        else
            PanelsFixture::pickPanel(input.toString().section(QLatin1Char('/'), 0, 0),
                                     input.toString().section(QLatin1Char('/'), 1));
        QTest::mouseClick(panel->findChild<QPushButton *>(name), Qt::LeftButton);
        break;
    }
}

// Where a button kind's template lies and the control's name in it.
struct Template
{
    QString path;
    QString name;
};

inline Template templateOf(const QString &kind)
{
    if (kind == QLatin1String("mute"))
        return {QStringLiteral(":/data/NVA/Gain_0.xml"), QStringLiteral("Mute")};
    if (kind == QLatin1String("logic channel"))
        return {QStringLiteral(":/data/NVA/Logic_1.xml"), QStringLiteral("Toggle Channel")};
    if (kind == QLatin1String("set all"))
        return {QStringLiteral(":/data/NVA/Logic_1.xml"), QStringLiteral("Set All")};
    if (kind == QLatin1String("reset all"))
        return {QStringLiteral(":/data/NVA/Logic_1.xml"), QStringLiteral("Reset All")};
    if (kind == QLatin1String("virtual GPI"))
        return {QStringLiteral(":/data/NVA/VirtualGPI_0.xml"), QStringLiteral("Ch1")};
    if (kind == QLatin1String("virtual GPO"))
        return {QStringLiteral(":/data/NVA/VirtualGPO_0.xml"), QStringLiteral("Ch1")};
    if (kind == QLatin1String("setup"))
        return {QStringLiteral(":/data/Graphics/SettingsButton.xml"), QString()};
    return {QStringLiteral(":/data/Graphics/ConnectionIndicator.xml"), QString()};
}

inline QString imageFile(const QTemporaryDir &folder)
{
    const QString path = folder.filePath(QStringLiteral("dark.png"));
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::darkGray);
    image.save(path);
    return path;
}

// The text a line or a list shows as it is; a swatch, box, slider or spin
// box its value.
inline bool shows(QWidget *panel, const QString &name, const QVariant &value)
{
    const QVariant now = shownValue(panel, name);
    if (value.metaType() == QMetaType::fromType<QString>())
        return now.toString() == value.toString();
    return same(now, value);
}

// A grouped property of the item (anchors.leftMargin) reads through QML.
inline QVariant itemValue(WWidget *widget, const QByteArray &name)
{
    return name.contains('.') ? QQmlProperty::read(widget->rootItem(), QString::fromLatin1(name))
                              : widget->rootProperty(name.constData());
}

// A row of a field table: the edit, and what the widget, its item and the
// rebuilt panel hold after it.
struct FieldEdit
{
    int how = Type;
    QString field;
    QVariant input;
    PropertyId id = PropertyId(0);
    QVariant expected;
    QByteArray qmlName; // the item's property showing the edit, if any
    QVariant item;      // what that property holds, when not the expected value
    QVariant shownAfter;
    QVariant undone; // the widget's value and the field after Undo, when not the old ones
};

} // namespace DeviceFields

struct DevicePanelsFixture : PanelsFixture
{
    explicit DevicePanelsFixture(const QString &path, bool emptyPanel = true)
        : PanelsFixture(path)
    {
        // The empty panel: nothing of the graphics lies under a device control.
        if (emptyPanel)
            model->jumpToPanel(QStringLiteral("..\\Main\\Home"));
    }

    // A level block with that gain range in a chassis of that label.
    HBlock *block(const QString &chassisLabel, const QString &min = QStringLiteral("-60"),
                  const QString &max = QStringLiteral("12"))
    {
        auto *chassis = new HChassis;
        chassis->setLabel(chassisLabel);
        model->rootNode()->addChild(chassis);
        auto *node = new HBlock;
        node->setLabel(QStringLiteral("Mic 1"));
        QXmlAttributes level;
        const auto add = [&level](const char *name, const QString &value) {
            level.append(QLatin1String(name), QString(), QLatin1String(name), value);
        };
        add("name", QStringLiteral("level"));
        add("value", QString());
        add("max", max);
        add("min", min);
        node->setAttributes(level);
        chassis->addChild(node);
        return node;
    }

    // The template's control of that name (all of a one-control template
    // when empty), placed at the point, shown and selectable.
    CControl *place(const QString &path, const QString &name, HNode *node, QPointF at)
    {
        const int before = panel()->count();
        if (!panel()->loadXml(node ? model->rootNode() : nullptr, node, path, name)
            || panel()->count() != before + 1)
            return nullptr;
        CControl *control = panel()->at(before);
        control->moveBy(at - control->bounds().topLeft());
        control->setModel(model.get());
        control->setEditMode(true);
        control->connectWidgetsToModel();
        control->setVisible(true);
        return control;
    }
    template<class W = WWidget>
    W *widgetOf(CControl *control, const QString &key) const
    {
        return control ? qobject_cast<W *>(control->findWidget(key)) : nullptr;
    }
    // Clicks the control's widget of that key and waits for its panel.
    QWidget *selectWidget(WWidget *w) const
    {
        const QPointer<QWidget> before = shown();
        QQuickItem *item = w->selectionOverlay() ? w->selectionOverlay()
                                                 : qobject_cast<QQuickItem *>(w->rootItem());
        if (!item)
            return nullptr;
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(model->qmlFrame(), Qt::LeftButton, {}, centre.toPoint());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return isNew(shown(), before) ? shown() : nullptr;
    }

    // The row's edit through the widget's panel: it reaches the widget and
    // its item, is one "Edit: <old value>" entry, Undo restores the widget
    // and the rebuilt panel, Redo applies it again.
    void editUndoRedo(WWidget *widget, const DeviceFields::FieldEdit &row)
    {
        using namespace DeviceFields;
        UColorDialog::TestHook colours;
        UFileDialog::TestHook files;
        QPointer<QWidget> panel = selectWidget(widget);
        QVERIFY(panel);
        QVERIFY2(qobject_cast<DPropDialog *>(panel)->target() == widget,
                 panel->metaObject()->className());
        QVERIFY2(panel->findChild<QWidget *>(row.field), qPrintable(row.field));
        const QVariant old = widget->propertyValue(row.id);
        const QVariant oldShown = shownValue(panel, row.field);
        QVERIFY2(!same(old, row.expected), qPrintable(old.toString()));
        model->setModified(false);
        QCOMPARE(undoCount(), 0);
        edit(panel, row.how, row.field, row.input, colours, files);
        // A colour or file chooser opens one dialog per click, though a base
        // may have a slot of the same name; other fields open none.
        QCOMPARE(colours.shown().size(), row.how == Colour ? 1 : 0);
        QCOMPARE(files.shown().size(), row.how == File ? 1 : 0);
        QVERIFY(rebuilt(panel));
        const QVariant now = widget->propertyValue(row.id);
        QVERIFY2(same(now, row.expected), qPrintable(now.toString()));
        if (!row.qmlName.isEmpty()) {
            const QVariant item = itemValue(widget, row.qmlName);
            QVERIFY2(same(item, row.item.isValid() ? row.item : row.expected),
                     qPrintable(item.toString()));
        }
        QVERIFY2(shows(shown(), row.field, row.shownAfter),
                 qPrintable(shownValue(shown(), row.field).toString()));
        QCOMPARE(undoCount(), 1);
        QCOMPARE(undoText(), QStringLiteral("Edit: ") + old.toString());
        QVERIFY(model->isModified());

        panel = shown();
        this->action(ActionUndo)->trigger();
        QVERIFY(rebuilt(panel));
        QCOMPARE(widget->propertyValue(row.id), row.undone.isValid() ? row.undone : old);
        QCOMPARE(shownValue(shown(), row.field), row.undone.isValid() ? row.undone : oldShown);
        QCOMPARE(undoCount(), 0);

        panel = shown();
        this->action(ActionRedo)->trigger();
        QVERIFY(rebuilt(panel));
        QCOMPARE(widget->propertyValue(row.id), now);
        QCOMPARE(undoCount(), 1);
    }

    // Every field shown lies inside the panel's 245 pixels, and the grab of
    // the real window shows the panel drawn; the picture is kept by name.
    void fitsTheTab(QWidget *panel, const QString &name) const
    {
        QVERIFY(panel);
        QCOMPARE(panel->width(), 245);
        QWidget *window = main->mainWindow();
        const QImage shot = window->grab().toImage();
        QVERIFY(!shot.isNull());
        for (QWidget *child : panel->findChildren<QWidget *>()) {
            if (!child->isVisibleTo(panel))
                continue;
            const QRect rect(child->mapTo(panel, QPoint(0, 0)), child->size());
            QVERIFY2(rect.left() >= 0 && rect.right() < 245 && rect.top() >= 0
                         && rect.bottom() < panel->height(),
                     qPrintable(QString(name + QLatin1Char(' ') + child->objectName())));
        }
        const QImage area = shot.copy(QRect(panel->mapTo(window, QPoint(0, 0)), panel->size()));
        QSet<QRgb> colours;
        for (int y = 0; y < area.height(); y += 3)
            for (int x = 0; x < area.width(); x += 3)
                colours.insert(area.pixel(x, y));
        QVERIFY2(colours.size() > 2, qPrintable(name));
        shot.save(QStringLiteral("properties-%1.png").arg(name));
    }
};
