/*
 * Edits a list of devices that lives twice, as entries in m_entries and as text rows in the list
 * widget, and row n of one must stay entry n of the other. Typing in the fields runs
 * onEntryTextChanged, which judges the input and alone decides whether Add is enabled, so the add
 * handler takes the fields without checking again. Adding, deleting, moving and loading a file end
 * in listChanged, which marks the list as unsaved. Only the Save button writes the settings.
 * Diagonals are held and exchanged in inches, and centimetres occur only in the field and in the
 * rows shown.
 */
#include "DCustomDevicesEditDialog.h"

#include "DDeviceList.h"
#include "UFileDialog.h"
#include "UFileNumbers.h"
#include "UMessageBox.h"
#include "USettingsStores.h"
#include "ui_DCustomDevicesEditDialog.h"

#include <QCloseEvent>
#include <QDoubleValidator>
#include <QFile>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSaveFile>

namespace {
const QByteArray kByteOrderMark("\xEF\xBB\xBF");
// Smallest accepted side of an aspect. It also keeps a width of zero from being used as a divisor.
constexpr float MinPortion = 0.01f;

// Changes the text role on a copy of the widget's palette and sets the copy back, so the other
// colours stay as they were. Text that is not red becomes plain black, whatever the palette held
// before.
void setTextColour(QWidget *widget, bool red)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::All, QPalette::Text, red ? Qt::red : Qt::black);
    widget->setPalette(palette);
}

QString fileCaption()
{
    return DCustomDevicesEditDialog::tr("Choose Device List File");
}
} // namespace

DCustomDevicesEditDialog::DCustomDevicesEditDialog(QWidget *parent, bool metric)
    : QDialog(parent)
    , m_pUi(std::make_unique<Ui::DCustomDevicesEditDialog>())
{
    m_pUi->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // Has to be set before loadFromSettings runs, because the row texts are made in this unit when
    // an entry is appended and are not made anew later.
    m_metric = metric;
    m_pUi->m_pUnitsLabel->setText(m_metric ? QStringLiteral("cm") : QStringLiteral("inches"));

    connect(m_pUi->m_pDialogButtonBox, &QDialogButtonBox::clicked, this,
            &DCustomDevicesEditDialog::onButtonBoxClicked);
    connect(m_pUi->m_pAddButton, &QPushButton::clicked, this,
            &DCustomDevicesEditDialog::onAddButtonClicked);
    connect(m_pUi->m_pDeleteSelectedButton, &QPushButton::clicked, this,
            &DCustomDevicesEditDialog::onDeleteSelectedButtonClicked);
    connect(m_pUi->m_pSaveToFileButton, &QPushButton::clicked, this,
            &DCustomDevicesEditDialog::onSaveToFileClicked);
    connect(m_pUi->m_pLoadFromFileButton, &QPushButton::clicked, this,
            &DCustomDevicesEditDialog::onLoadFromFileClicked);
    connect(m_pUi->m_pMoveUpButton, &QPushButton::clicked, this,
            &DCustomDevicesEditDialog::onMoveUpClicked);
    connect(m_pUi->m_pMoveDownButton, &QPushButton::clicked, this,
            &DCustomDevicesEditDialog::onMoveDownClicked);
    // One handler serves all four fields, since a change in one can alter the verdict on the whole
    // entry.
    for (QLineEdit *edit : {m_pUi->m_pNameEdit, m_pUi->m_pDiagonalLengthEdit, m_pUi->m_pHeightEdit,
                            m_pUi->m_pWidthEdit}) {
        connect(edit, &QLineEdit::textChanged, this, &DCustomDevicesEditDialog::onEntryTextChanged);
    }
    connect(m_pUi->m_pDeviceList, &QListWidget::currentRowChanged, this,
            &DCustomDevicesEditDialog::onDeviceListCurrentRowChanged);

    m_pSaveButton = m_pUi->m_pDialogButtonBox->button(QDialogButtonBox::Save);
    // Nothing differs from the settings yet; listChanged turns the button on with the first
    // change.
    m_pSaveButton->setEnabled(false);

    QLocale locale = m_locale;
    // Group separators are refused here and again by the validator in onEntryTextChanged. Keep the
    // two alike, or the field would let in text that can never be added.
    locale.setNumberOptions(locale.numberOptions() | QLocale::RejectGroupSeparator);
    m_pDiagonalValidator = new QDoubleValidator(
        double(DDeviceList::MinDiagonal), double(DDeviceList::MaxDiagonal), m_metric ? 2 : 3, this);
    m_pDiagonalValidator->setLocale(locale);
    m_pHeightValidator = new QDoubleValidator(0.1, 10000.0, 3, this);
    m_pWidthValidator = new QDoubleValidator(0.1, 10000.0, 3, this);
    m_pUi->m_pDiagonalLengthEdit->setValidator(m_pDiagonalValidator);
    m_pUi->m_pHeightEdit->setValidator(m_pHeightValidator);
    m_pUi->m_pWidthEdit->setValidator(m_pWidthValidator);
    // A comma would split the name's line in an exported file, a TAB or a
    // line break its stored line: every list saved here loads back whole.
    m_pUi->m_pNameEdit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[^,\\t\\r\\n]*")), m_pUi->m_pNameEdit));

    // The stored list does not count as a change: appendEntry leaves m_modified and the Save
    // button alone, which is why the callers that do change the list call listChanged themselves.
    loadFromSettings();
    m_modified = false;
    // Run once by hand so that Add and the text colours match the fields before the user types
    // anything.
    onEntryTextChanged();
    // No row is current at the start, so the buttons that act on one wait for
    // onDeviceListCurrentRowChanged.
    m_pUi->m_pDeleteSelectedButton->setEnabled(false);
    m_pUi->m_pMoveUpButton->setEnabled(false);
    m_pUi->m_pMoveDownButton->setEnabled(false);
}

// Defined here, where the form's class is complete; the header only declares it, and the
// unique_ptr needs the full type to delete it.
DCustomDevicesEditDialog::~DCustomDevicesEditDialog() = default;

// Appends to what is already listed without clearing it, so a second call would list the stored
// devices twice.
void DCustomDevicesEditDialog::loadFromSettings()
{
    const QString stored = USettingsStores::mainStore()
                               ->value(QLatin1String(USettingsStores::CustomDevices))
                               .toString();
    // The saved text ends in a line break, which makes the last piece empty. Only pieces that
    // parse accepts as TAB-separated entries are listed; the others are passed over silently.
    for (const QString &piece : stored.split(QLatin1Char('\n'))) {
        CustomDeviceEntry entry;
        if (entry.parse(piece, QLatin1Char('\t')))
            appendEntry(entry);
    }
    if (!m_entries.isEmpty())
        m_pUi->m_pSaveToFileButton->setEnabled(true);
}

// Returns the typed text unchanged when the unit is inches. In metric mode it converts and rounds
// to three decimals: 25.4 cm times 0.3937 is 9.99998, which becomes "10". Unreadable text converts
// as 0 and gives "0", which is below the smallest diagonal.
QString DCustomDevicesEditDialog::diagonalText() const
{
    const QString text = m_pUi->m_pDiagonalLengthEdit->text();
    if (!m_metric)
        return text;
    return DDeviceList::formatNumber(DDeviceList::toInches(m_locale.toDouble(text)), 3);
}

// The one place where entries are added, so that m_entries and the rows grow together. Callers
// report the change through listChanged.
void DCustomDevicesEditDialog::appendEntry(const CustomDeviceEntry &entry)
{
    m_entries.append(entry);
    m_pUi->m_pDeviceList->addItem(entry.displayLine(m_metric));
}

// To be called after the change is complete, because the export button is set from the number of
// rows left.
void DCustomDevicesEditDialog::listChanged()
{
    m_pUi->m_pSaveToFileButton->setEnabled(m_pUi->m_pDeviceList->count() > 0);
    m_pSaveButton->setEnabled(true);
    m_modified = true;
}

void DCustomDevicesEditDialog::onEntryTextChanged()
{
    const bool nameValid = !m_pUi->m_pNameEdit->text().isEmpty();

    // The judgement is always made in inches, since diagonalText has converted already. The
    // rounding there helps at the limits: 6.35 cm is 2.499995 inches, but arrives here as "2.5"
    // and is accepted.
    QLocale locale = m_locale;
    locale.setNumberOptions(locale.numberOptions() | QLocale::RejectGroupSeparator);
    QDoubleValidator judge(double(DDeviceList::MinDiagonal), double(DDeviceList::MaxDiagonal), 3);
    judge.setLocale(locale);
    // validate takes its text and position by reference to non-const, hence the local variables.
    QString diagonal = diagonalText();
    int position = 0;
    const bool canAdd = nameValid && judge.validate(diagonal, position) == QValidator::Acceptable;

    // Unreadable or empty text reads as 0 and so falls below MinPortion.
    const double height = m_locale.toDouble(m_pUi->m_pHeightEdit->text());
    const double width = m_locale.toDouble(m_pUi->m_pWidthEdit->text());
    const bool heightRed = height < double(MinPortion);
    const bool widthRed = width < double(MinPortion);
    double ratio = 0.0;
    QString ratioText;
    if (heightRed)
        ratioText = QStringLiteral("invalid");
    // Without a usable width there is no division. The ratio of 0 lies below MinRatio, which also
    // keeps Add disabled.
    if (widthRed) {
        ratioText = QStringLiteral("invalid");
        ratio = 0.0;
    } else {
        // Height over width, as the devices are described in portrait: 16 and 9 give 1.7778, shown
        // as "1.778", while 9 and 16 give 0.5625 and are refused for being under MinRatio.
        ratio = height / width;
        ratioText = DDeviceList::formatNumber(ratio, 3);
    }
    m_pUi->m_pAspectRatioEdit->setText(ratioText);
    const bool ratioRed =
        ratio < double(DDeviceList::MinRatio) || ratio > double(DDeviceList::MaxRatio);
    // The height needs no test of its own here: a height under MinPortion with a width of at least
    // MinPortion gives a ratio below 1, which ratioRed already covers.
    m_pUi->m_pAddButton->setEnabled(!ratioRed && canAdd);

    setTextColour(m_pUi->m_pDiagonalLengthEdit, !canAdd);
    setTextColour(m_pUi->m_pHeightEdit, heightRed);
    setTextColour(m_pUi->m_pWidthEdit, widthRed);
    setTextColour(m_pUi->m_pAspectRatioEdit, ratioRed);
}

// Relies on Add being enabled only for acceptable fields. Duplicates are not looked for, unlike
// when a file is loaded with that option checked.
void DCustomDevicesEditDialog::onAddButtonClicked()
{
    CustomDeviceEntry entry;
    entry.name = m_pUi->m_pNameEdit->text();
    // Taken through diagonalText, so the entry holds inches even when the field shows centimetres.
    entry.diagonal = m_locale.toFloat(diagonalText());
    // The ratio is kept as shown, to three decimals.
    entry.aspectRatio = m_locale.toFloat(m_pUi->m_pAspectRatioEdit->text());
    entry.heightPortion = m_locale.toFloat(m_pUi->m_pHeightEdit->text());
    entry.widthPortion = m_locale.toFloat(m_pUi->m_pWidthEdit->text());
    appendEntry(entry);
    listChanged();
}

void DCustomDevicesEditDialog::onDeleteSelectedButtonClicked()
{
    const int row = m_pUi->m_pDeviceList->currentRow();
    if (row < 0)
        return;
    m_entries.removeAt(row);
    // takeItem removes the item from the widget and hands its ownership to the caller, so it must
    // be deleted here.
    delete m_pUi->m_pDeviceList->takeItem(row);
    listChanged();
}

// Exchanges the current row with its neighbour, step being -1 for up and 1 for down. At either end
// of the list nothing happens and the list is not marked as changed.
void DCustomDevicesEditDialog::moveCurrentRow(int step)
{
    const int row = m_pUi->m_pDeviceList->currentRow();
    const int target = row + step;
    // The row is tested by itself because with no current row, -1 plus a step of 1 would give 0, a
    // valid target.
    if (row < 0 || target < 0 || target >= m_pUi->m_pDeviceList->count())
        return;
    m_entries.swapItemsAt(row, target);
    QListWidgetItem *moved = m_pUi->m_pDeviceList->item(row);
    QListWidgetItem *other = m_pUi->m_pDeviceList->item(target);
    // Only the texts are exchanged; the items stay in place, so no row is removed and the current
    // row does not jump in between.
    const QString text = moved->text();
    moved->setText(other->text());
    other->setText(text);
    // Keeps the moved device current, so repeated clicks carry it further. This runs
    // onDeviceListCurrentRowChanged, which reads m_entries, so the entries must have been swapped
    // before.
    m_pUi->m_pDeviceList->setCurrentRow(target);
    listChanged();
}

void DCustomDevicesEditDialog::onMoveUpClicked()
{
    moveCurrentRow(-1);
}

void DCustomDevicesEditDialog::onMoveDownClicked()
{
    moveCurrentRow(1);
}

void DCustomDevicesEditDialog::onDeviceListCurrentRowChanged(int row)
{
    const int count = m_pUi->m_pDeviceList->count();
    // During a delete m_entries is already one shorter than the widget, so a row reported from
    // within takeItem is checked against both sizes before at() is used.
    const bool current = row >= 0 && row < count && row < m_entries.size();
    m_pUi->m_pDeleteSelectedButton->setEnabled(current);
    m_pUi->m_pSaveToFileButton->setEnabled(current);
    m_pUi->m_pMoveUpButton->setEnabled(current && row > 0);
    m_pUi->m_pMoveDownButton->setEnabled(current && row < count - 1);
    // With no current row the fields keep their text, so a half-typed device is not lost.
    if (!current)
        return;
    // Copies the device into the fields as a starting point for a new one. Editing them does not
    // alter the listed entry; Add appends another. Each setText that changes a field also runs
    // onEntryTextChanged, and the last one judges the complete set.
    const CustomDeviceEntry entry = m_entries.at(row);
    m_pUi->m_pNameEdit->setText(entry.name);
    // Two decimals for centimetres and three for inches, the same as the field's validator allows:
    // 10 inches are 25.4001 cm and show as "25.4".
    m_pUi->m_pDiagonalLengthEdit->setText(
        m_metric ? DDeviceList::formatNumber(DDeviceList::toCentimetres(entry.diagonal), 2)
                 : DDeviceList::formatNumber(entry.diagonal, 3));
    m_pUi->m_pHeightEdit->setText(DDeviceList::formatNumber(entry.heightPortion, 3));
    m_pUi->m_pWidthEdit->setText(DDeviceList::formatNumber(entry.widthPortion, 3));
}

bool DCustomDevicesEditDialog::confirmClose()
{
    return UMessageBox::question(this, tr("Close Custom Device List"),
                                 tr("Changes have not been saved. Continue?"),
                                 UMessageBox::Buttons(QMessageBox::Ok | QMessageBox::Cancel))
           == QMessageBox::Ok;
}

void DCustomDevicesEditDialog::onButtonBoxClicked(QAbstractButton *pButton)
{
    // Told apart by role, not text: a theme may add mnemonics to the texts.
    switch (m_pUi->m_pDialogButtonBox->standardButton(pButton)) {
    case QDialogButtonBox::Close:
        // Cancelling the question leaves the dialog open with the list as it is.
        if (m_modified && !confirmClose())
            return;
        accept();
        break;
    case QDialogButtonBox::Save: {
        // Every entry is followed by a line break, the last one too. The whole stored list is
        // replaced, so deletions and the new order take effect with this one write.
        QString lines;
        for (const CustomDeviceEntry &entry : std::as_const(m_entries))
            lines += entry.storageLine() + QLatin1Char('\n');
        USettingsStores::mainStore()->setValue(QLatin1String(USettingsStores::CustomDevices),
                                               lines);
        m_pUi->m_pSaveToFileButton->setEnabled(!m_entries.isEmpty());
        m_pSaveButton->setEnabled(false);
        // The dialog stays open after saving, and closing it now asks nothing until the next
        // change.
        m_modified = false;
        break;
    }
    default:
        break;
    }
}

// Covers closing by the window frame, which does not pass through the button box; without it
// unsaved changes would go unasked.
void DCustomDevicesEditDialog::closeEvent(QCloseEvent *event)
{
    if (m_modified && !confirmClose()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Exports the list as it stands in the dialog, saved or not. The settings and m_modified are
// untouched, so an export does not replace Save.
void DCustomDevicesEditDialog::onSaveToFileClicked()
{
    const QString path = UFileDialog::getSaveFileName(
        this, fileCaption(), QStringLiteral("deviceList.txt"), tr("Text (*.txt)"));
    if (path.isEmpty())
        return;
    QByteArray bytes;
    for (const CustomDeviceEntry &entry : std::as_const(m_entries)) {
        QString line = entry.storageLine();
        // A file line is the stored line with commas for TABs. The diagonal therefore goes out in
        // inches, whichever unit the dialog shows.
        line.replace(QLatin1Char('\t'), QLatin1Char(','));
        bytes += line.toUtf8() + '\n';
    }
    // Written aside and put in place whole, so a failed export leaves the
    // previous file as it was.
    QSaveFile file(path);
    // Opening, writing fewer bytes than given and failing to commit all end in the same warning.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        UMessageBox::warning(this, tr("Save Device List"),
                             tr("Unable to open file '") + path + QStringLiteral("'."));
    }
}

// Expects exactly four parts, which the caller has checked. The tests run in order and the first
// failure gives the message. "Phone,6.1,1.778,16:9" passes, while a diagonal of 30 is refused for
// exceeding 24.
QString DCustomDevicesEditDialog::refusal(const QStringList &parts)
{
    const float diagonal = UFileNumbers::finiteFloat(parts.at(1)).value_or(0.0f);
    const float ratio = UFileNumbers::finiteFloat(parts.at(2)).value_or(0.0f);
    if (parts.at(0).isEmpty())
        return tr("Name cannot be empty.");
    if (diagonal < DDeviceList::MinDiagonal)
        return tr("Diagonal length must be at least %1.").arg(double(DDeviceList::MinDiagonal));
    if (diagonal > DDeviceList::MaxDiagonal)
        return tr("Diagonal length must be at most %1.").arg(double(DDeviceList::MaxDiagonal));
    if (ratio < DDeviceList::MinRatio)
        return tr("Aspect ratio must be at least %1.").arg(double(DDeviceList::MinRatio));
    if (ratio > DDeviceList::MaxRatio)
        return tr("Aspect ratio must be at most %1.").arg(double(DDeviceList::MaxRatio));
    // The line still carries its line break at this point, and trimming takes it off before the
    // second number is read.
    const QString aspect = parts.at(3).trimmed();
    const QStringList portions = aspect.split(QLatin1Char(':'));
    // The shortest possible aspect has three characters, such as "4:3". An unreadable side counts
    // as 0 and fails against MinPortion.
    if (aspect.size() <= 2 || portions.size() != 2
        || UFileNumbers::finiteFloat(portions.at(0)).value_or(0.0f) < MinPortion
        || UFileNumbers::finiteFloat(portions.at(1)).value_or(0.0f) < MinPortion) {
        return tr("Invalid aspect ratio text. The required format is '<number>:<number>'.");
    }
    return QString();
}

// Adds the file's devices after those already listed. They reach the settings only when the user
// saves.
void DCustomDevicesEditDialog::onLoadFromFileClicked()
{
    const QString path = UFileDialog::getOpenFileName(
        this, fileCaption(), QStringLiteral("deviceList.txt"), tr("Text (*.txt)"));
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        UMessageBox::warning(this, tr("Load Device List"),
                             tr("Unable to open file '") + path + QStringLiteral("'."));
        return;
    }
    bool firstLine = true;
    while (!file.atEnd()) {
        QByteArray bytes = file.readLine();
        // Some editors put a byte-order mark before the first name.
        if (firstLine && bytes.startsWith(kByteOrderMark))
            bytes.remove(0, kByteOrderMark.size());
        firstLine = false;
        const QString line = QString::fromUtf8(bytes);
        const QStringList parts = line.split(QLatin1Char(','), Qt::KeepEmptyParts);
        // Lines of another shape, such as blank lines or headings, are skipped without a message.
        // Only a line that looks like a device but breaks a limit is put to the user.
        if (parts.size() != 4 || !UFileNumbers::finiteFloat(parts.at(1))
            || !UFileNumbers::finiteFloat(parts.at(2))) {
            continue;
        }
        const QString reason = refusal(parts);
        if (!reason.isEmpty()) {
            const UMessageBox::Button answer = UMessageBox::warning(
                this, tr("Custom Device Load"), tr("Invalid line:\n\n%1\n%2").arg(line, reason),
                UMessageBox::Buttons(QMessageBox::Ok | QMessageBox::Abort), QMessageBox::Abort);
            // Abort stops reading but keeps the devices added so far; OK drops just this line and
            // goes on.
            if (answer == QMessageBox::Abort)
                break;
            continue;
        }
        CustomDeviceEntry entry;
        if (!entry.parse(line, QLatin1Char(',')))
            continue;
        // Duplicates are judged by the text shown, in the current unit, so two devices whose rows
        // read the same count as one. Rows added earlier in this loop are searched too, which also
        // catches repeats within the file.
        if (m_pUi->m_pIgnoreDuplicates->isChecked()
            && !m_pUi->m_pDeviceList->findItems(entry.displayLine(m_metric), Qt::MatchExactly)
                    .isEmpty()) {
            continue;
        }
        appendEntry(entry);
    }
    file.close();
    listChanged();
}
