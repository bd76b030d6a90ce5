#pragma once
#include <QDialog>

#include <memory>

class QAbstractButton;

namespace Ui {
class DIPAddressChangeDialog;
}

// Shows one device by name with its IPv4 address in four octet fields; the
// user accepts a changed address, skips this device or stops the whole run.
class DIPAddressChangeDialog : public QDialog
{
    Q_OBJECT
public:
    enum Choice : qint32 {
        NoChoice = 0, // closed without a button
        ChoiceOk = 1,
        RejectOne = 2, // Cancel: skip this device
        RejectAll = 3, // Cancel All: stop the run
    };

    explicit DIPAddressChangeDialog(QWidget *parent = nullptr);
    ~DIPAddressChangeDialog() override;

    void setBlockName(const QString &name);
    // "a.b.c.d"; anything but four dot-separated parts shows 0.0.0.0. An
    // octet outside 0-255 is limited to it, one that is no integer is 0.
    void setIpAddress(const QString &address);
    QString ipAddress() const;
    qint32 IPChoice() const { return m_choice; }

private slots:
    void onIPAddressField1Changed(int value);
    void onIPAddressField2Changed(int value);
    void onIPAddressField3Changed(int value);
    void onIPAddressField4Changed(int value);
    void onButtonClicked(QAbstractButton *button);

private:
    qint32 m_choice = NoChoice;
    std::unique_ptr<Ui::DIPAddressChangeDialog> m_pUi;
    qint32 m_octet1 = 0;
    qint32 m_octet2 = 0;
    qint32 m_octet3 = 0;
    qint32 m_octet4 = 0;
};
