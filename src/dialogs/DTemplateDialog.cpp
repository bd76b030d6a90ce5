/*
 * Fills a list from the folder, tracks the chosen name and turns it into a full path on
 * acceptance. initDialog lists and preselects, the click slots update the name, and pass joins
 * folder, name and extension before it reports success. As pass extends the path in place, the
 * folder must be set again before another run.
 */
#include "DTemplateDialog.h"
#include "ui_DTemplateDialog.h"

#include <QDir>
#include <QListWidget>

DTemplateDialog::DTemplateDialog(QWidget *parent)
    : DModalDialog(parent)
    , m_pUi(std::make_unique<Ui::DTemplateDialog>())
{
    m_pUi->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
}

DTemplateDialog::~DTemplateDialog() = default;

QListWidget *DTemplateDialog::fileList() const
{
    return m_pUi->m_pFileList;
}

void DTemplateDialog::initDialog()
{
    QListWidget *list = m_pUi->m_pFileList;
    QStringList others;
    const QStringList entries = QDir(m_path).entryList();
    for (QString name : entries) {
        if (!m_extension.isEmpty())
            name.remove(m_extension, Qt::CaseSensitive);
        // Also keeps "." and ".." out.
        if (name.size() <= 4)
            continue;
        if (name.at(0).isLetter())
            list->addItem(name);
        else
            others << name;
    }
    // Only names that start with a letter are in the list at this point. The others are sorted
    // apart and added below, so "2Room" comes after "Zone A".
    list->sortItems(Qt::AscendingOrder);
    others.sort(Qt::CaseSensitive);
    list->addItems(others);
    list->setCurrentRow(0);
    // Accepting without a click must still give a name, so the first row counts as chosen.
    if (list->count() > 0)
        m_chosenName = list->item(0)->text();

    connect(this, &QDialog::accepted, this, &DTemplateDialog::pass, Qt::UniqueConnection);
    connect(this, &QDialog::rejected, this, &DTemplateDialog::fail, Qt::UniqueConnection);
    connect(list, &QListWidget::itemDoubleClicked, this, &DTemplateDialog::itemDoubleClicked,
            Qt::UniqueConnection);
    connect(list, &QListWidget::itemClicked, this, &DTemplateDialog::itemClicked,
            Qt::UniqueConnection);
    setWindowTitle(tr("Select a Template"));
    setStatus(StatusOpen);
}

void DTemplateDialog::itemClicked(QListWidgetItem *item)
{
    if (item)
        m_chosenName = item->text();
}

void DTemplateDialog::itemDoubleClicked(QListWidgetItem *item)
{
    if (item)
        m_chosenName = item->text();
    // Ends in pass through the accepted signal, so the name must be set before.
    accept();
}

void DTemplateDialog::pass()
{
    m_path += m_chosenName + m_extension;
    setStatus(StatusPassed);
}

void DTemplateDialog::fail()
{
    setStatus(StatusFailed);
}
