#pragma once
#include <QDialog>

#include <memory>

namespace Ui {
class DTKWReloadWarningDialog;
}

// Warns before a design file is opened while one is loaded, and offers not
// to warn again.
class DTKWReloadWarningDialog : public QDialog
{
    Q_OBJECT
public:
    explicit DTKWReloadWarningDialog(QWidget *parent = nullptr);
    ~DTKWReloadWarningDialog() override;

    bool doNotShow() const { return m_doNotShow; }

protected slots:
    void onDoNotShowCheckStateChanged(int state);

private:
    std::unique_ptr<Ui::DTKWReloadWarningDialog> m_pUi;
    bool m_doNotShow = false;
};
