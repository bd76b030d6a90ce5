#include "DPropDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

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
{
}

DPropDialog::~DPropDialog() = default;

QVariant DPropDialog::getProperty(PropertyId id) const
{
    return getPropertyOn(m_pTarget, id);
}

QVariant DPropDialog::getPropertyOn(WWidget *widget, PropertyId id) const
{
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
    command->activate(0);
}

void DPropDialog::loadGeometry()
{
    CControl *control = m_pTarget ? m_pTarget->control() : nullptr;
    // A control in a drop site takes its place from the site.
    const bool editable = control && !control->host();
    static const struct
    {
        const char *name;
        PropertyId id;
    } fields[] = {
        {"m_pXPosEdit", PropertyIds::X},
        {"m_pYPosEdit", PropertyIds::Y},
        {"m_pWidthEdit", PropertyIds::Width},
        {"m_pHeightEdit", PropertyIds::Height},
    };
    for (const auto &field : fields) {
        auto *edit = findChild<QLineEdit *>(QLatin1String(field.name));
        if (!edit)
            continue;
        edit->setText(QString::number(getProperty(field.id).toInt()));
        edit->setEnabled(editable);
    }
}

void DPropDialog::loadAlignment()
{
    if (auto *combo = findChild<QComboBox *>(QStringLiteral("m_pAlignEdit")))
        combo->setCurrentText(getProperty(PropertyIds::Alignment).toString());
}

void DPropDialog::loadBorderWidth()
{
    if (auto *combo = findChild<QComboBox *>(QStringLiteral("m_pBorderWidth")))
        combo->setCurrentText(getProperty(PropertyIds::BorderWidth).toString());
}

void DPropDialog::loadBorder()
{
    if (auto *box = findChild<QCheckBox *>(QStringLiteral("m_pBorder")))
        box->setChecked(getProperty(PropertyIds::BorderOn).toBool());
}

void DPropDialog::loadColours()
{
    if (auto *swatch = findChild<QLabel *>(QStringLiteral("m_pFieldColor")))
        paintSwatch(swatch, getProperty(PropertyIds::FillColor).value<QColor>());
    if (auto *swatch = findChild<QLabel *>(QStringLiteral("m_pBorderColor")))
        paintSwatch(swatch, getProperty(PropertyIds::BorderColor).value<QColor>());
}

void DPropDialog::paintSwatch(QWidget *swatch, const QColor &color)
{
    swatch->setPalette(QPalette(color));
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

void DPropDialog::geometryChanged(PropertyId id)
{
    auto *edit = qobject_cast<QLineEdit *>(sender());
    if (!edit)
        return;
    // The mask's blanks are not part of the number.
    setProperty(id, edit->text().remove(QLatin1Char(' ')));
}

void DPropDialog::xPosChanged()
{
    geometryChanged(PropertyIds::X);
}

void DPropDialog::yPosChanged()
{
    geometryChanged(PropertyIds::Y);
}

void DPropDialog::widthChanged()
{
    geometryChanged(PropertyIds::Width);
}

void DPropDialog::heightChanged()
{
    geometryChanged(PropertyIds::Height);
}

void DPropDialog::alignChanged(const QString &text)
{
    setProperty(PropertyIds::Alignment, text);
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

void DPropDialog::fieldColorSet()
{
    if (chooseColour(PropertyIds::FillColor))
        loadColours();
}

void DPropDialog::borderColorSet()
{
    if (chooseColour(PropertyIds::BorderColor))
        loadColours();
}

void DPropDialog::borderWidthChanged(const QString &text)
{
    setProperty(PropertyIds::BorderWidth, text.toFloat());
}

void DPropDialog::borderSet(int state)
{
    if (!qobject_cast<QCheckBox *>(sender()))
        return;
    setProperty(PropertyIds::BorderOn, state != Qt::Unchecked);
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
    if (pathEdit)
        pathEdit->setText(getProperty(id).toString());
}

void DPropDialog::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    loadFields();
    if (m_connected)
        return;
    m_connected = true;
    connectFields();
}

void DPropDialog::connectShared()
{
    static const struct
    {
        const char *name;
        void (DPropDialog::*slot)();
    } geometry[] = {
        {"m_pXPosEdit", &DPropDialog::xPosChanged},
        {"m_pYPosEdit", &DPropDialog::yPosChanged},
        {"m_pWidthEdit", &DPropDialog::widthChanged},
        {"m_pHeightEdit", &DPropDialog::heightChanged},
    };
    for (const auto &field : geometry) {
        if (auto *edit = findChild<QLineEdit *>(QLatin1String(field.name)))
            connect(edit, &QLineEdit::editingFinished, this, field.slot);
    }
    if (auto *button = findChild<QPushButton *>(QStringLiteral("m_pFieldColorSet")))
        connect(button, &QPushButton::clicked, this, &DPropDialog::fieldColorSet);
    if (auto *button = findChild<QPushButton *>(QStringLiteral("m_pBorderColorSet")))
        connect(button, &QPushButton::clicked, this, &DPropDialog::borderColorSet);
    if (auto *combo = findChild<QComboBox *>(QStringLiteral("m_pAlignEdit")))
        connect(combo, &QComboBox::currentTextChanged, this, &DPropDialog::alignChanged);
    if (auto *combo = findChild<QComboBox *>(QStringLiteral("m_pBorderWidth")))
        connect(combo, &QComboBox::currentTextChanged, this, &DPropDialog::borderWidthChanged);
    if (auto *box = findChild<QCheckBox *>(QStringLiteral("m_pBorder")))
        connect(box, &QCheckBox::stateChanged, this, &DPropDialog::borderSet);
}
