// Room-combining state replies ("GRC <group>,[rooms][rooms]...") against a
// state that knows two groups of four rooms, then a click on each room.
#include "FuzzSupport.h"
#include "HRCGroupInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::application();
    HRCGroupInfo state;
    for (int group : {1, 5}) {
        for (int room = 1; room <= 4; ++room)
            state.registerRoom(room, QStringLiteral("Room %1").arg(room), group, 0, 30 + room,
                               {room > 1 ? room - 1 : 4, room < 4 ? room + 1 : 1});
    }
    HRCGroupInfo::forgetLastReply();
    state.parseGrcResponse(QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size)));
    for (int group : {1, 5}) {
        state.comboColors(group);
        for (int room = 1; room <= 4; ++room) {
            QString message, color, failure;
            state.roomColor(group, room);
            state.handleRoomClick(room, group, 0, message, color, &failure);
        }
    }
    return 0;
}
