/*
 * Maps a widget's type key to a function that builds the matching property panel. create looks the
 * key up and calls the function it finds, while hasPanel asks the same table without building
 * anything, so the two agree on which keys have a panel. A further kind needs one more table line
 * and the include of its panel.
 */
#include "DPropPanelMaker.h"

#include <QHash>

#include "DPropActiveRoomComboDialog.h"
#include "DPropButtonDialog.h"
#include "DPropCmdButtonDialog.h"
#include "DPropComboSelectionDialog.h"
#include "DPropDialerDialog.h"
#include "DPropDropListDialog.h"
#include "DPropFrameDialog.h"
#include "DPropImageDialog.h"
#include "DPropLabelDialog.h"
#include "DPropLevelButtonDialog.h"
#include "DPropMeterDialog.h"
#include "DPropMeterImageDialog.h"
#include "DPropPanelLinkDialog.h"
#include "DPropRegionDialog.h"
#include "DPropRoomSelectDialog.h"
#include "DPropSliderDialog.h"
#include "DPropTextLinkDialog.h"
#include "WWidget.h"

namespace {

using Maker = QWidget *(*)(QWidget *parent, WWidget *widget);

// Gives each panel class the same plain function signature, so one table can hold them all; Panel
// needs a constructor taking the parent and the target.
template<class Panel>
QWidget *make(QWidget *parent, WWidget *widget)
{
    return new Panel(parent, widget);
}

// One line per widget key (the factory key, also the XML element name).
const QHash<QString, Maker> &makers()
{
    // Built on the first call and then shared by create and hasPanel.
    static const QHash<QString, Maker> table = {
        {QStringLiteral("label"), make<DPropLabelDialog>},
        {QStringLiteral("frame"), make<DPropFrameDialog>},
        {QStringLiteral("bounds"), make<DPropFrameDialog>},
        {QStringLiteral("image"), make<DPropImageDialog>},
        {QStringLiteral("region"), make<DPropRegionDialog>},
        {QStringLiteral("panellink"), make<DPropPanelLinkDialog>},
        {QStringLiteral("textlink"), make<DPropTextLinkDialog>},
        {QStringLiteral("cmdbutton"), make<DPropCmdButtonDialog>},
        {QStringLiteral("droplist"), make<DPropDropListDialog>},
        {QStringLiteral("dialer"), make<DPropDialerDialog>},
        {QStringLiteral("roomselector"), make<DPropRoomSelectDialog>},
        {QStringLiteral("activeroomcombo"), make<DPropActiveRoomComboDialog>},
        {QStringLiteral("comboselector"), make<DPropComboSelectionDialog>},
        {QStringLiteral("slider"), make<DPropSliderDialog>},
        {QStringLiteral("levelbutton"), make<DPropLevelButtonDialog>},
        {QStringLiteral("button"), make<DPropButtonDialog>},
        {QStringLiteral("meter"), make<DPropMeterDialog>},
        {QStringLiteral("meterimage"), make<DPropMeterImageDialog>},
    };
    return table;
}

} // namespace

QWidget *DPropPanelMaker::create(WWidget *widget, QWidget *parent)
{
    if (!widget)
        return nullptr;
    // value() yields a null pointer for a key that is not in the table, so an unknown kind ends in
    // nullptr below instead of a call.
    const Maker maker = makers().value(widget->typeKey());
    return maker ? maker(parent, widget) : nullptr;
}

bool DPropPanelMaker::hasPanel(const QString &typeKey)
{
    return makers().contains(typeKey);
}
