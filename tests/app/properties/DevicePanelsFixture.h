#pragma once

// The running builder of PanelsFixture with device controls read from the
// real templates onto the shown panel, as a drop places them, bound to a
// level block of a chassis in the design.

#include "CControl.h"
#include "HBlock.h"
#include "HChassis.h"
#include "HRoot.h"
#include "MainWindow.h"
#include "app/properties/PanelsFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSlider>
#include <QTemporaryDir>
#include <QXmlAttributes>

#include "UColorDialog.h"
#include "UFileDialog.h"

#include <QSpinBox>

namespace DeviceFields {

// How a row of a field table edits its field.
enum Action { Type, Choose, Colour, Tick, Radio, Slide, Spin, File };

// Return in a line edit, as the user ends an edit.
inline void typeInto(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    else
        QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

// What the panel shows for a field; a "..." button shows through its swatch.
inline QVariant shownValue(QWidget *panel, QString name)
{
    name.replace(QLatin1String("ColorSet"), QLatin1String("Color"));
    if (name.startsWith(QLatin1String("m_pImage")) && name.endsWith(QLatin1String("Button")))
        name.replace(QLatin1String("Button"), QLatin1String("Edit"));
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
    // A flag the item keeps against the index or state written (1, true).
    for (QVariant *v : {&actual, &expected}) {
        if (v->metaType() == QMetaType::fromType<bool>())
            *v = int(v->toBool());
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
    case Tick: {
        // On the box itself: a click beyond a short text misses it.
        auto *box = panel->findChild<QAbstractButton *>(name);
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        break;
    }
    case Radio: {
        auto *button = panel->findChild<QAbstractButton *>(name);
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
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
        files.answer(input.toString());
        QTest::mousePress(panel->findChild<QPushButton *>(name), Qt::LeftButton);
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

} // namespace DeviceFields

struct DevicePanelsFixture : PanelsFixture
{
    explicit DevicePanelsFixture(const QString &path)
        : PanelsFixture(path)
    {
        // The empty panel: nothing of the graphics lies under a device control.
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
        if (!control)
            return nullptr;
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
    void editUndoRedo(WWidget *widget, int how, const QString &field, const QVariant &input,
                      PropertyId id, const QVariant &expected, const QByteArray &qmlName,
                      const QVariant &shownAfter)
    {
        using namespace DeviceFields;
        UColorDialog::TestHook colours;
        UFileDialog::TestHook files;
        QPointer<QWidget> panel = selectWidget(widget);
        QVERIFY(panel);
        QVERIFY2(qobject_cast<DPropDialog *>(panel)->target() == widget,
                 panel->metaObject()->className());
        QVERIFY2(panel->findChild<QWidget *>(field), qPrintable(field));
        const QVariant old = widget->propertyValue(id);
        const QVariant oldShown = shownValue(panel, field);
        QVERIFY2(!same(old, expected), qPrintable(old.toString()));
        model->setModified(false);
        const int before = undoCount();
        edit(panel, how, field, input, colours, files);
        QVERIFY(rebuilt(panel));
        QVERIFY2(same(widget->propertyValue(id), expected),
                 qPrintable(widget->propertyValue(id).toString()));
        if (!qmlName.isEmpty())
            QVERIFY2(same(widget->rootProperty(qmlName.constData()), expected),
                     qPrintable(widget->rootProperty(qmlName.constData()).toString()));
        QVERIFY2(same(shownValue(shown(), field), shownAfter),
                 qPrintable(shownValue(shown(), field).toString()));
        QCOMPARE(undoCount(), before + 1);
        QCOMPARE(undoText(), QStringLiteral("Edit: ") + old.toString());
        QVERIFY(model->isModified());

        panel = shown();
        this->action(ActionUndo)->trigger();
        QVERIFY(rebuilt(panel));
        QVERIFY2(same(widget->propertyValue(id), old),
                 qPrintable(widget->propertyValue(id).toString()));
        QVERIFY2(same(shownValue(shown(), field), oldShown),
                 qPrintable(shownValue(shown(), field).toString()));
        QCOMPARE(undoCount(), before);

        panel = shown();
        this->action(ActionRedo)->trigger();
        QVERIFY(rebuilt(panel));
        QVERIFY(same(widget->propertyValue(id), expected));
        QCOMPARE(undoCount(), before + 1);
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
