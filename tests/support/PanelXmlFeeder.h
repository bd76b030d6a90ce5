/*
 * Reads the XML in one forward pass. A stack of open element names tells where an element stands,
 * and pointers to the latest scene, panel and control tell what it belongs to. Texts go to the
 * control as they are met, the end of a group closes it, and finishLoad comes last.
 */
#pragma once

// Test stand-in for the panel-file reader: walks written canvas XML with
// QXmlStreamReader and makes the calls the reader makes on the composite
// it fills (scenes, panels, controls, ids, widget and attribute texts).

#include "CComposite.h"

#include <QStringList>
#include <QXmlStreamReader>

inline bool feedPanelXml(const QByteArray &xml, CComposite &target)
{
    QXmlStreamReader reader(xml);
    QStringList stack;
    QString property;
    CComposite *scene = nullptr;
    CComposite *panel = nullptr;
    CControl *control = nullptr;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            const QString name = reader.name().toString();
            // Taken before the push below, so the top of the stack is still the parent. value
            // gives an empty string when the stack is too short, as at the root.
            const QString parent = stack.value(stack.size() - 1);
            const QString grandParent = stack.value(stack.size() - 2);
            const QString nameAttribute =
                reader.attributes().value(QLatin1String("name")).toString();
            stack.append(name);
            if (name == QLatin1String("Scene") && parent == QLatin1String("Scenes")) {
                target.setControlType(QStringLiteral("Scenes"));
                scene = new CComposite;
                scene->setType(QStringLiteral("Scene"));
                scene->setName(nameAttribute);
                target.addChild(scene);
            } else if (name == QLatin1String("Panel") && parent == QLatin1String("Panels")) {
                panel = new CComposite;
                panel->setType(QStringLiteral("Panel"));
                panel->setName(nameAttribute);
                panel->setPanelKind(reader.attributes().value(QLatin1String("type")).toString());
                if (scene)
                    scene->addChild(panel);
            } else if (name == QLatin1String("Control") && parent == QLatin1String("Controls")) {
                // The control joins the latest panel, or the target itself when no panel has
                // begun.
                control = new CControl;
                control->setModel(target.model());
                control->setType(QStringLiteral("Control"));
                control->setName(nameAttribute);
                control->setControlType(
                    reader.attributes().value(QLatin1String("type")).toString());
                (panel ? panel : &target)->addChild(control);
            } else if (name == QLatin1String("Property")) {
                property = nameAttribute;
            } else if (control && name == QLatin1String("id")
                       && parent == QLatin1String("Control")) {
                bool ok = false;
                const uint id = reader.readElementText().toUInt(&ok);
                control->setId(ok ? id : 0);
                // readElementText has already consumed the end tag, so the end branch never sees
                // it and the name must come off the stack here.
                stack.removeLast();
            } else if (control && grandParent == QLatin1String("Property")) {
                // For an x of 10 in a button of the widget property this leads to
                // createWidget("button", "x", "10"). An element at this depth must hold text only,
                // since a child element makes readElementText raise an error.
                const QString text = reader.readElementText().simplified();
                if (!text.isEmpty()) {
                    if (property == QLatin1String("attributes"))
                        control->setAttribute(parent, name, text);
                    else if (property == QLatin1String("widget"))
                        control->createWidget(parent, name, text);
                }
                stack.removeLast();
            }
        } else if (reader.isEndElement()) {
            const QString name = stack.takeLast();
            const QString parent = stack.value(stack.size() - 1);
            // True at the end of a group such as button, list or range, once its texts have been
            // handed over.
            if (control && parent == QLatin1String("Property")) {
                if (property == QLatin1String("attributes"))
                    control->decimals();
                else
                    control->endWidget(name);
            }
        }
    }
    // atEnd also becomes true on an error. The target then keeps what was added so far, but
    // finishLoad is not called.
    if (reader.hasError())
        return false;
    target.finishLoad();
    return true;
}
