/*
 * Moves values between a widget's properties and the editors of a form, driven by a table of rows
 * that each pair an editor's object name with a property id and a kind. showEvent runs loadFields,
 * where load reads a property and fills its editor, and on the first show connectFields, where
 * connectField ties the editor's signal to write. write converts the shown value by kind and hands
 * it to setProperty, which runs an edit command on the target. Editors are found by name, so a
 * panel must build its form and set its table before it is first shown.
 */
#include "DPropDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>

#include <cmath>

#include "BEditPropCommand.h"
#include "CComposite.h"
#include "CControl.h"
#include "DPanelSelectDialog.h"
#include "UColorDialog.h"
#include "UFileDialog.h"
#include "USettingsStores.h"
#include "WWidget.h"

DPropDialog::DPropDialog(QWidget *parent, WWidget *target)
    : QWidget(parent)
    , m_pTarget(target)
    , m_fields(sharedFields())
{
}

DPropDialog::~DPropDialog() = default;

QVariant DPropDialog::getProperty(PropertyId id) const
{
    return getPropertyOn(m_pTarget, id);
}

QVariant DPropDialog::getPropertyOn(WWidget *widget, PropertyId id) const
{
    // An empty text converts to 0, false or an invalid colour, so load needs no case of its own
    // for a missing widget.
    return widget ? widget->propertyValue(id) : QVariant(QString());
}

void DPropDialog::setProperty(PropertyId id, const QVariant &value)
{
    setPropertyOn(m_pTarget, id, value);
}

void DPropDialog::setPropertyOn(WWidget *widget, PropertyId id, const QVariant &value)
{
    if (!widget)
        return;
    // The processor owns the command once it runs; an unchanged value
    // deletes it again without a history entry.
    auto *command = new BEditPropCommand(BCommand::Record);
    command->setPropertyId(int(id));
    command->setNewValue(value);
    command->setWidget(widget);
    command->captureContext();
    // The pointer is not used after this call, since an unchanged value may already have deleted
    // the command.
    command->activate(0);
}

const DPropDialog::Field DPropDialog::AlignField = {"m_pAlignEdit", PropertyIds::Alignment,
                                                    FieldKind::ComboText};
const DPropDialog::Field DPropDialog::BorderWidthField = {
    "m_pBorderWidth", PropertyIds::BorderWidth, FieldKind::Decimal};
const DPropDialog::Field DPropDialog::BorderField = {"m_pBorder", PropertyIds::BorderOn,
                                                     FieldKind::Check};
const DPropDialog::Field DPropDialog::FillColourField = {"m_pFieldColor", PropertyIds::FillColor,
                                                         FieldKind::Colour, "m_pFieldColorSet"};
const DPropDialog::Field DPropDialog::BorderColourField = {
    "m_pBorderColor", PropertyIds::BorderColor, FieldKind::Colour, "m_pBorderColorSet"};

// The geometry heads every table; the shared fields follow for a form without one.
const std::vector<DPropDialog::Field> &DPropDialog::geometryFields()
{
    static const std::vector<Field> fields = {
        {"m_pXPosEdit", PropertyIds::X, FieldKind::Number},
        {"m_pYPosEdit", PropertyIds::Y, FieldKind::Number},
        {"m_pWidthEdit", PropertyIds::Width, FieldKind::Number},
        {"m_pHeightEdit", PropertyIds::Height, FieldKind::Number},
    };
    return fields;
}

std::vector<DPropDialog::Field> DPropDialog::withGeometry(std::vector<Field> fields)
{
    // A panel that listed a geometry row itself would hold it twice, and connectTable would
    // connect it twice.
    fields.insert(fields.begin(), geometryFields().begin(), geometryFields().end());
    return fields;
}

const std::vector<DPropDialog::Field> &DPropDialog::sharedFields()
{
    // Built on the first call, because it copies the field constants above, which must be
    // initialised by then.
    static const std::vector<Field> fields = withGeometry(
        {AlignField, BorderWidthField, BorderField, FillColourField, BorderColourField});
    return fields;
}

void DPropDialog::setFields(std::vector<Field> fields)
{
    // The new table replaces the shared rows, so a panel repeats the ones it wants: {BorderField,
    // AlignField} gives four geometry rows and two more.
    m_fields = withGeometry(std::move(fields));
}

// The panel's own rows are searched first, so their accept and after win over a shared row of the
// same name. The shared rows then serve calls such as loadColours in a panel whose table leaves
// them out. A pointer into m_fields lasts until the next setFields.
const DPropDialog::Field *DPropDialog::fieldNamed(const char *name) const
{
    for (const auto *fields : {&m_fields, &sharedFields()}) {
        for (const Field &field : *fields) {
            if (qstrcmp(field.name, name) == 0)
                return &field;
        }
    }
    return nullptr;
}

void DPropDialog::load(const Field &field)
{
    QWidget *editor = findChild<QWidget *>(QLatin1String(field.name));
    if (!editor)
        return;
    const QVariant value = getProperty(field.id);
    auto *edit = qobject_cast<QLineEdit *>(editor);
    auto *spin = qobject_cast<QSpinBox *>(editor);
    auto *combo = qobject_cast<QComboBox *>(editor);
    // Number, Decimal, ComboText and ComboIndex use their cast untested, and Percent, Check and
    // RadioPair cast without a check, so a row's kind must match the class of its editor.
    switch (field.kind) {
    case FieldKind::Number:
        // The field shows the whole number.
        edit->setText(QString::number(value.toInt()));
        break;
    case FieldKind::Text:
    case FieldKind::Image:
    case FieldKind::PanelPath:
    case FieldKind::Integer:
        // The editor's class decides here, not the kind. A value of 256 is shown by a spin box as
        // a number, by a list as the entry "256" and by a line edit as plain text.
        if (spin)
            spin->setValue(value.toInt());
        else if (combo)
            combo->setCurrentText(QString::number(value.toInt()));
        else if (edit)
            edit->setText(value.toString());
        break;
    case FieldKind::Decimal:
    case FieldKind::ComboText:
        // A text that is no entry leaves the list as it is.
        combo->setCurrentText(value.toString());
        break;
    case FieldKind::ComboIndex:
        combo->setCurrentIndex(value.toInt());
        break;
    // 0.29 * 100 can come out just below 29; lround gives 29 where a plain cast would give 28.
    case FieldKind::Percent:
        // Rounded, so every position written reads back as the same position.
        static_cast<QSlider *>(editor)->setValue(int(std::lround(value.toDouble() * 100.0)));
        break;
    case FieldKind::Check:
        static_cast<QCheckBox *>(editor)->setChecked(value.toBool());
        break;
    case FieldKind::RadioPair:
        if (value.toInt() == 0)
            static_cast<QRadioButton *>(editor)->setChecked(true);
        else if (auto *second = findChild<QRadioButton *>(QLatin1String(field.button)))
            second->setChecked(true);
        break;
    case FieldKind::Colour:
        paintSwatch(editor, value.value<QColor>());
        break;
    }
}

void DPropDialog::loadField(const char *name)
{
    if (const Field *field = fieldNamed(name))
        load(*field);
}

void DPropDialog::loadTable()
{
    // Geometry has its own loader because that also enables or disables the edits. The loop then
    // starts at the fifth row, which relies on withGeometry putting the four geometry rows first.
    loadGeometry();
    for (auto field = m_fields.begin() + geometryFields().size(); field != m_fields.end(); ++field)
        load(*field);
}

void DPropDialog::loadGeometry()
{
    CControl *control = m_pTarget ? m_pTarget->control() : nullptr;
    // A control in a drop site takes its place from the site.
    const bool editable = control && !control->host();
    for (const Field &field : geometryFields()) {
        load(field);
        if (auto *edit = findChild<QLineEdit *>(QLatin1String(field.name)))
            edit->setEnabled(editable);
    }
}

void DPropDialog::loadColours()
{
    loadField(FillColourField.name);
    loadField(BorderColourField.name);
}

// The value must have the type the editor's signal carries, since write treats both alike: a check
// box gives its state as an int, a radio button a bool. A swatch label matches no cast and gives
// an empty QVariant, which the Colour case ignores.
QVariant DPropDialog::shownBy(const Field &field, QWidget *editor)
{
    if (auto *edit = qobject_cast<QLineEdit *>(editor))
        return edit->text();
    if (auto *spin = qobject_cast<QSpinBox *>(editor))
        return field.kind == FieldKind::Text ? QVariant(spin->text()) : QVariant(spin->value());
    if (auto *combo = qobject_cast<QComboBox *>(editor))
        return field.kind == FieldKind::ComboIndex ? QVariant(combo->currentIndex())
                                                   : QVariant(combo->currentText());
    if (auto *slider = qobject_cast<QSlider *>(editor))
        return slider->value();
    if (auto *box = qobject_cast<QCheckBox *>(editor))
        return int(box->checkState());
    if (auto *radio = qobject_cast<QRadioButton *>(editor))
        return radio->isChecked();
    return {};
}

void DPropDialog::write(const Field &field, const QVariant &shown)
{
    // A refusal leaves here, before the property is set and before after runs; the editor keeps
    // what the user entered.
    if (field.accept && !field.accept())
        return;
    switch (field.kind) {
    case FieldKind::Text:
    case FieldKind::ComboText:
        setProperty(field.id, shown.toString());
        break;
    case FieldKind::Number:
        // The mask's blanks are not part of the number.
        setProperty(field.id, shown.toString().remove(QLatin1Char(' ')));
        break;
    case FieldKind::Integer:
        // Going through text takes both a spin box's 256 and a list's "256"; a text that is no
        // number becomes 0.
        setProperty(field.id, shown.toString().toInt());
        break;
    case FieldKind::Decimal:
        setProperty(field.id, shown.toString().toFloat());
        break;
    case FieldKind::ComboIndex:
        setProperty(field.id, shown.toInt());
        break;
    case FieldKind::Percent:
        setProperty(field.id, shown.toInt() * 0.01);
        break;
    case FieldKind::Check:
        setProperty(field.id, shown.toInt() != Qt::Unchecked);
        break;
    case FieldKind::RadioPair:
        // The value is the first button's state: true writes 0, false means the second was chosen
        // and writes other.
        setProperty(field.id, shown.toBool() ? 0 : field.other);
        break;
    case FieldKind::Colour:
        // A cancelled picker skips after too. Otherwise each swatch in the panel's table is
        // repainted from its property, not just the one picked.
        if (!chooseColour(field.id))
            return;
        for (const Field &swatch : m_fields) {
            if (swatch.kind == FieldKind::Colour)
                load(swatch);
        }
        break;
    case FieldKind::Image:
        // A cancelled chooser hands back the current path, so the edit changes nothing and leaves
        // no history entry, yet after still runs.
        setProperty(field.id, chooseImageFile(getProperty(field.id).toString()));
        load(field);
        break;
    case FieldKind::PanelPath:
        choosePanelPath(field.id, findChild<QLineEdit *>(QLatin1String(field.name)));
        break;
    }
    if (field.after)
        field.after(shown);
}

void DPropDialog::writeField(const char *name)
{
    const Field *field = fieldNamed(name);
    QWidget *editor = field ? findChild<QWidget *>(QLatin1String(name)) : nullptr;
    if (editor)
        write(*field, shownBy(*field, editor));
}

void DPropDialog::writeValue(const char *name, const QVariant &shown)
{
    if (const Field *field = fieldNamed(name))
        write(*field, shown);
}

void DPropDialog::connectField(const Field &field)
{
    QWidget *editor = findChild<QWidget *>(QLatin1String(field.name));
    if (!editor)
        return;
    // The row is captured by copy, so a later setFields cannot leave the connection with a
    // dangling reference.
    const auto report = [this, field](const QVariant &shown) { write(field, shown); };
    if (field.button) {
        auto *button = findChild<QAbstractButton *>(QLatin1String(field.button));
        // The colour buttons act on the click, the choosers as the button goes down.
        if (field.kind == FieldKind::Colour && button)
            connect(button, &QAbstractButton::clicked, this, [report] { report({}); });
        else if (field.kind != FieldKind::RadioPair && button)
            connect(button, &QAbstractButton::pressed, this, [report] { report({}); });
    }
    // A line edit with a button shows what its chooser picked, and typing in it writes nothing. It
    // falls through the casts below, none of which match.
    if (auto *edit = qobject_cast<QLineEdit *>(editor); edit && !field.button) {
        connect(edit, &QLineEdit::editingFinished, this, [report, edit] { report(edit->text()); });
    } else if (auto *spin = qobject_cast<QSpinBox *>(editor)) {
        // Editing finished: the arrows and typed digits write nothing until
        // Enter or the focus leaves, then the final value once.
        connect(spin, &QSpinBox::editingFinished, this,
                [report, field, spin] { report(shownBy(field, spin)); });
    } else if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        if (field.kind == FieldKind::ComboIndex)
            connect(combo, &QComboBox::currentIndexChanged, this, report);
        else
            connect(combo, &QComboBox::currentTextChanged, this, report);
    } else if (auto *slider = qobject_cast<QSlider *>(editor)) {
        // Without tracking a slider reports its release, not each drag step.
        connect(slider, &QSlider::valueChanged, this, report);
    } else if (auto *box = qobject_cast<QCheckBox *>(editor)) {
        connect(box, &QCheckBox::stateChanged, this, report);
    } else if (auto *radio = qobject_cast<QRadioButton *>(editor)) {
        // The second button unchecks this one, whose signal carries both choices.
        connect(radio, &QRadioButton::toggled, this, report);
    }
}

// Must run once per panel: lambda connections add up, so a second call would make one edit write
// twice.
void DPropDialog::connectTable()
{
    for (const Field &field : m_fields)
        connectField(field);
}

// The shared rows include the geometry, so a panel that also ran connectTable would connect those
// edits twice.
void DPropDialog::connectShared()
{
    for (const Field &field : sharedFields())
        connectField(field);
}

DPropDialog::Field DPropDialog::modeField(QString *mode, std::function<void()> rule)
{
    // The row keeps the mode pointer, so the string must outlive it, as a member of the panel
    // does. load does not run after, so a panel has to set the mode itself when it loads.
    return {"m_pModeEdit",
            PropertyIds::DisplayMode,
            FieldKind::ComboText,
            nullptr,
            {},
            [mode, rule](const QVariant &shown) {
                *mode = shown.toString();
                rule();
            }};
}

void DPropDialog::applyTextMode(const QString &mode, QWidget *text,
                                std::initializer_list<QWidget *> images)
{
    const bool textMode = mode == QLatin1String("Text");
    text->setEnabled(textMode);
    for (QWidget *field : images)
        field->setEnabled(!textMode);
}

void DPropDialog::hideXAndWidth()
{
    for (const char *name : {"widthLabel", "m_pWidthEdit", "xposLabel", "m_pXPosEdit"}) {
        if (auto *field = findChild<QWidget *>(QLatin1String(name)))
            field->hide();
    }
}

void DPropDialog::paintSwatch(QWidget *swatch, const QColor &color)
{
    swatch->setPalette(QPalette(color));
    // Without this a label does not paint its own background, and the palette's colour would not
    // show.
    swatch->setAutoFillBackground(true);
}

QString DPropDialog::chooseImageFile(const QString &current)
{
    const QString folder =
        USettingsStores::mainStore()->value(QLatin1String(USettingsStores::PathImages)).toString();
    const QString chosen = UFileDialog::getOpenFileName(
        nullptr, tr("Image File"), folder, tr("Image Files (*.png *.jpg *.bmp *.jpeg *.gif)"));
    if (chosen.isEmpty())
        return current;
    const QString path = QDir::fromNativeSeparators(chosen);
    USettingsStores::mainStore()->setValue(QLatin1String(USettingsStores::PathImages),
                                           USettingsStores::folderOf(path));
    return path;
}

void DPropDialog::writeGeometry(const char *name)
{
    // Only an edit's own signal writes its text.
    if (qobject_cast<QLineEdit *>(sender()))
        writeField(name);
}

void DPropDialog::xPosChanged()
{
    writeGeometry("m_pXPosEdit");
}

void DPropDialog::yPosChanged()
{
    writeGeometry("m_pYPosEdit");
}

void DPropDialog::widthChanged()
{
    writeGeometry("m_pWidthEdit");
}

void DPropDialog::heightChanged()
{
    writeGeometry("m_pHeightEdit");
}

bool DPropDialog::chooseColour(PropertyId id)
{
    const QColor current = getProperty(id).value<QColor>();
    const QColor chosen = UColorDialog::getColor(current, this, tr("Select Color"));
    if (!chosen.isValid())
        return false;
    setProperty(id, chosen);
    return true;
}

void DPropDialog::borderSet(int state)
{
    if (qobject_cast<QCheckBox *>(sender()))
        writeValue(BorderField.name, state);
}

void DPropDialog::choosePanelPath(PropertyId id, QLineEdit *pathEdit)
{
    CControl *control = m_pTarget ? m_pTarget->control() : nullptr;
    DPanelSelectDialog dialog;
    dialog.setModel(control ? control->model() : nullptr);
    dialog.setPath(getProperty(id).toString());
    dialog.setRefreshOnAccept(false);
    if (!dialog.doModal() || !dialog.selection())
        return;
    CComposite *panel = dialog.selection();
    const QString path = panel->root()->pathOf(panel);
    setProperty(id, path);
    // Read back through the property, so the edit shows what the widget holds even if it did not
    // take the path unchanged.
    if (pathEdit)
        pathEdit->setText(getProperty(id).toString());
}

void DPropDialog::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Loading comes before the first connection, so setting a check box or list here reaches no
    // handler yet. Later shows reload but skip the connecting; otherwise the third show would
    // leave three writes per edit.
    loadFields();
    if (m_connected)
        return;
    m_connected = true;
    connectFields();
}
