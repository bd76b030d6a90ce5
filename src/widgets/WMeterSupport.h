#pragma once

#include "HNode.h"

#include <QString>

class CAttributes;
class QrmWebSocketModel;
class CControl;
class WWidget;
class XmlWriter;

// What the bar meter and the image meter share: poll rates, the level
// offset of some outputs, title placeholders and renames after a reload.
class WMeterSupport
{
public:
    // The poll interval of a rate text, or -1 for a text that is not one.
    static int pollInterval(const QString &rate);
    // Outputs of type 2 report their level 24 dB low.
    static double readingOffset(const HNode *node);
    // The port label that the number in a control's name picks on a link
    // node ("Level 3" picks index 2); false on any other node.
    static bool linkPortLabel(const HNode *node, const CControl *control, QString &label);
    // The title with its placeholder resolved for the widget's node; the
    // channel a placeholder names goes to channelName and the transform.
    static QString resolveTitle(const QString &title, WWidget *widget, QString &channelName,
                                int indexOffset);
    // The binding's card pin, and the meter's channel and index offset,
    // handed to the widget's transform for the meter replies.
    static void copyCardPin(WWidget *widget, const CAttributes *attributes);
    static void handOverChannel(WWidget *widget, const QString &channelName, int indexOffset);
    // The text after a reload renamed oldLabel to newLabel, or a null text
    // when the text does not start with the old label.
    static QString renamed(const QString &text, const QString &oldLabel, const QString &newLabel);
    // A number of an element, 0 for a text that is not one.
    static double readNumber(const QString &text);
    // Asks the widget's protocol for a reading of its active transform.
    static void requestReading(WWidget *widget);
    // Reads the channel elements into channelName and indexOffset; false
    // for any other element. An offset outside 0 to MaxIndexOffset reads as 0,
    // with a warning naming the widget's control.
    static constexpr int MaxIndexOffset = 0xffff;
    static bool processChannel(const QString &name, const QString &text, QString &channelName,
                               int &indexOffset, const WWidget *widget = nullptr);
    // Writes the channel elements that differ from their defaults.
    static void saveChannel(XmlWriter *writer, const QString &channelName, int indexOffset);
    // The stream fraction of the widget's amplifier channel: the digital or
    // analog input list or the output list, only when it holds the channel.
    // False, after its message, when it does not; analogMissing names the
    // analog case, which the two meters word differently.
    static bool streamFraction(WWidget *widget, const QrmWebSocketModel &model,
                               const char *analogMissing, const char *neither, double *pFraction);
    // Follows the renames of the meter's node after a reload, dropping those
    // of the node it followed before.
    template<class Meter>
    static void followRenames(Meter *meter, HNode *node, QMetaObject::Connection &connection)
    {
        QObject::disconnect(connection);
        if (node)
            connection = QObject::connect(node, &HNode::labelChangedByReload, meter,
                                          &Meter::onLabelChangedByReload);
    }
};
