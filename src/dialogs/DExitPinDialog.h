#pragma once
#include <QDialog>
#include <QRegularExpressionValidator>

#include <memory>

namespace Ui {
class DExitPinDialog;
}

// Sets the PIN the mobile runtime asks for before it exits. The PIN is
// masked unless the user asks to see it while the dialog is open.
class DExitPinDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr int MaxDigits = 9;

    explicit DExitPinDialog(QWidget *parent = nullptr);
    ~DExitPinDialog() override;

    QString enteredPin() const { return m_enteredPin; }

    void accept() override;

private slots:
    void onExitPinEditingFinished();

private:
    std::unique_ptr<Ui::DExitPinDialog> m_pUi;
    // Starts as the current PIN: an untouched field must not erase it.
    QString m_enteredPin;
    // A child, so it outlives the field that uses it.
    QRegularExpressionValidator *m_pValidator;
};
