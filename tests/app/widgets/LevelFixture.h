#pragma once
// A gain block bound to a protocol that records what it is asked to send,
// and a level control read from a real template onto it.

#include "CComposite.h"
#include "HBlock.h"
#include "HChassis.h"
#include "HRoot.h"
#include "CDocument.h"
#include "PProtocol.h"
#include "TTransform.h"
#include "support/WidgetTestEnv.h"

#include <QElapsedTimer>
#include <QXmlAttributes>

namespace LevelFixture {

// Records the value text of every transform it is asked to send.
class RecordingProtocol : public PProtocol
{
public:
    RecordingProtocol() { clock.start(); }
    bool sendValue(TTransform *transform) override
    {
        QString text;
        transform->valueText(text);
        sent << text;
        sentAt << clock.elapsed();
        return true;
    }
    bool requestValue(TTransform *) override
    {
        ++requests;
        return true;
    }

    QStringList sent;
    QList<qint64> sentAt;
    int requests = 0;
    QElapsedTimer clock;
};

// A design-file property with optional range texts.
inline QXmlAttributes property(const QString &name, const QString &value,
                               const QString &max = QString(), const QString &min = QString())
{
    QXmlAttributes attributes;
    attributes.append(QStringLiteral("name"), QString(), QStringLiteral("name"), name);
    attributes.append(QStringLiteral("value"), QString(), QStringLiteral("value"), value);
    if (!max.isNull())
        attributes.append(QStringLiteral("max"), QString(), QStringLiteral("max"), max);
    if (!min.isNull())
        attributes.append(QStringLiteral("min"), QString(), QStringLiteral("min"), min);
    return attributes;
}

struct Block
{
    Block(const QString &label = QStringLiteral("Mic 1"))
    {
        node = new HBlock;
        node->setLabel(label);
        // The gain range the design file gives a level block.
        node->setAttributes(property(QStringLiteral("level"), QString(), QStringLiteral("12"),
                                     QStringLiteral("-60")));
        chassis = new HChassis;
        chassis->setLabel(QStringLiteral("Main Rack"));
        root.addChild(chassis);
        chassis->addChild(node);
        node->setProtocol(&protocol);
    }
    ~Block() { node->setProtocol(nullptr); }

    // The named control of a template, read and bound as a drop reads it.
    CControl *load(const QString &templatePath,
                   const QString &controlName = QStringLiteral("Level"))
    {
        if (!panel.loadFile(templatePath, &root, node, controlName, &model) || panel.count() != 1)
            return nullptr;
        return panel.at(0);
    }

    RecordingProtocol protocol;
    HRoot root;
    HChassis *chassis = nullptr;
    HBlock *node = nullptr;
    CDocument model;
    CComposite panel;
};

} // namespace LevelFixture
