#pragma once
#include <QObject>

class QStandardItemModel;

// Placeholder with the interface the application core calls; the device
// tree provides the real root.
class HRoot : public QObject
{
    Q_OBJECT
public:
    HRoot();
    ~HRoot() override;

    void clearUsed();
    bool deleteIfTemporary();
    void buildModel(QStandardItemModel *model);
};
