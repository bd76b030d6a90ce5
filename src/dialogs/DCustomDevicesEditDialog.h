#pragma once
#include "CustomDeviceEntry.h"

#include <QDialog>
#include <QList>
#include <QLocale>

#include <memory>

class QAbstractButton;
class QDoubleValidator;
class QPushButton;

namespace Ui {
class DCustomDevicesEditDialog;
}

// Keeps the user's own target devices: defines them by name, diagonal and
// portrait aspect, orders and deletes them, stores the list in the settings
// on this PC and exchanges it with other PCs through comma-separated files.
class DCustomDevicesEditDialog : public QDialog
{
    Q_OBJECT
public:
    DCustomDevicesEditDialog(QWidget *parent, bool metric);
    ~DCustomDevicesEditDialog() override;

    void loadFromSettings();
    // The diagonal as typed, in inches.
    QString diagonalText() const;
    static QString storageLine(const CustomDeviceEntry &entry) { return entry.storageLine(); }
    static QString displayLine(const CustomDeviceEntry &entry, bool metric)
    {
        return entry.displayLine(metric);
    }

    QList<CustomDeviceEntry> entries() const { return m_entries; }
    bool isModified() const { return m_modified; }

protected:
    void closeEvent(QCloseEvent *event) override;

private slots:
    void onAddButtonClicked();
    void onDeleteSelectedButtonClicked();
    void onSaveToFileClicked();
    void onLoadFromFileClicked();
    void onButtonBoxClicked(QAbstractButton *pButton);
    void onEntryTextChanged();
    void onDeviceListCurrentRowChanged(int row);
    void onMoveUpClicked();
    void onMoveDownClicked();

private:
    void appendEntry(const CustomDeviceEntry &entry);
    void moveCurrentRow(int step);
    void listChanged();
    bool confirmClose();
    // The reason a line of a device list file is refused; empty when none.
    static QString refusal(const QStringList &parts);

    std::unique_ptr<Ui::DCustomDevicesEditDialog> m_pUi;
    QPushButton *m_pSaveButton = nullptr;
    bool m_modified = false;
    bool m_metric = false;
    QDoubleValidator *m_pDiagonalValidator = nullptr;
    QDoubleValidator *m_pHeightValidator = nullptr;
    QDoubleValidator *m_pWidthValidator = nullptr;
    QLocale m_locale = QLocale::system();
    QList<CustomDeviceEntry> m_entries;
};
