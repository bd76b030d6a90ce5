#pragma once
#include <QObject>
#include <QRectF>
#include <QString>

class CComposite;
class MModel;

// Placeholder with the interface the application core calls; the canvas
// model provides the real control.
class CControl : public QObject
{
    Q_OBJECT
public:
    CControl();
    ~CControl() override;

    QString name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    QString type() const { return m_type; }
    void setTypeName(const QString &type) { m_type = type; }
    void setType(const QString &kind);
    CComposite *parentComposite() const { return m_pParent; }
    void setParentComposite(CComposite *parent) { m_pParent = parent; }

    virtual QRectF bounds() const;
    virtual void setVisible(bool visible);
    virtual void setEditMode(bool on);
    virtual void scaleBy(float factor, double targetSize, bool multiply);
    virtual bool centerHorizontally(const QString &type, float width);
    virtual void reloadImages();
    virtual void setModel(MModel *model);

protected:
    CComposite *m_pParent = nullptr;
    MModel *m_pModel = nullptr;
    QString m_name;
    QString m_type;
    QString m_kind;
};
