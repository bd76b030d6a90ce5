#pragma once

#include "WWidget.h"

#include <QList>
#include <QPointer>
#include <QStringList>

// Shows one entry of a list of choices with a down arrow; a click outside
// edit mode opens the list over the canvas, and a chosen entry sends its
// value through the control's transform. Device replies select the entry
// whose value matches. The entries come from the panel file, a list file
// beside it, or the bound node (item list, label list, selector group,
// parameter-set list or the parameter sets beside the bound one).
class WDropList : public WWidget
{
    Q_OBJECT

public:
    explicit WDropList(QQuickItem *parent = nullptr);
    ~WDropList() override;

    void setAttributes(CAttributes *attributes) override;
    bool processAttribute(const QString &name, const QString &text) override;
    bool saveXml(XmlWriter *writer) override;
    void processQueryResponse() override;
    void setNode(HNode *node) override;
    void setTransform(TTransform *transform) override;
    void disconnectNode() override;
    QWidget *createPropertiesDialog(QWidget *parent) override;
    QVariant propertyValue(PropertyId id) const override;
    void setPropertyValue(PropertyId id, const QVariant &value) override;

    // List sources
    void setItemsFromText(const QString &text);
    void setItemsFromList(const QString &text);
    void setValuesFromText(const QString &text);
    void loadListFile(const QString &name);
    void setItemsFromGroup();
    void setItemsFromParameterSetList();
    void setItemsFromSiblings();
    void setItemsFromLabelList();
    void setAlignment(const QString &text);
    QString alignmentText() const;

    int currentIndex() const { return m_currentIndex; }
    const QList<int> &values() const { return m_values; }
    const QStringList &entries() const { return m_entries; }
    QObject *popup() const { return m_pPopup; }
    int index1ForQuery() const { return m_index1ForQuery; }
    bool isSourceList() const { return m_sourceList; }

signals:
    void titleChanged(QString title);

public slots:
    void outputCurrentIndex(int index);
    void popupList(QObject *pObject);
    void listSelect(int index);
    void onLabelChangedByReload(QString oldLabel, QString newLabel);
    void onListChangedByReload(QString newList);

private:
    bool isParameterSetList() const;
    void normalizeValues();
    void closePopup();
    QString ownerName() const;

    int m_currentIndex = -1;
    QList<int> m_values;
    QStringList m_entries;
    QPointer<QObject> m_pPopup;
    int m_index1ForQuery = -1;
    bool m_sourceList = false;
    // Set by the file's own mark: the index list that follows is this
    // builder's save and is not made one-based again.
    bool m_indexAsSaved = false;
    QMetaObject::Connection m_labelConnection;
    QMetaObject::Connection m_listConnection;
    QMetaObject::Connection m_replyConnection;
    QMetaObject::Connection m_hideConnection;
    QPointer<TTransform> m_pReplySource;
};
