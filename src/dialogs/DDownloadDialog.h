#pragma once
#include "IIPAddress.h"
#include "ui_DDownloadDialog.h"

#include <QDialog>

// Asks for the IPv4 address of the mobile device that is to receive the
// current panel file. It only edits the address: reachability is the
// sender's business.
class DDownloadDialog : public QDialog, public Ui_DDownloadDialog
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
};
