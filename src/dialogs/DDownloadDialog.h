#pragma once
#include "IIPAddress.h"

#include <QDialog>

#include <memory>

namespace Ui {
class DDownloadDialog;
}

// Asks for the IPv4 address of the mobile device that is to receive the
// current panel file. It only edits the address: reachability is the
// sender's business.
class DDownloadDialog : public QDialog
{
    Q_OBJECT
public:
    explicit DDownloadDialog(QWidget *parent = nullptr);
    ~DDownloadDialog() override;

    // Fills the four fields from address; once, before the dialog runs.
    void loadAddress();

    // Written by the caller before loadAddress, read after an accept.
    IIPAddress address;

public slots:
    void finalize();

private:
    void fitInstructions();

    std::unique_ptr<Ui::DDownloadDialog> m_pUi;
};
