/*
 * Chooses a protocol class from the device-type text and hands back a new object. familyOf reduces
 * the text to a family by testing its rules in order, and create turns the family into an
 * instance; text that fits no rule ends as a null pointer.
 */
#include "PProtocolFactory.h"
#include "PProtocol.h"
#include "PFileProtocol.h"
#include "PKVL40RProtocol.h"
#include "PQVXProtocol.h"

namespace {

enum class Family { None, Processor, Array, File };

Family familyOf(const QString &deviceType)
{
    if (deviceType.startsWith(QLatin1String("Meridyn"))
        || deviceType.startsWith(QLatin1String("NVA")))
        return Family::Processor;
    if (deviceType.startsWith(QLatin1String("KVL40R")))
        return Family::Array;
    if (deviceType.startsWith(QLatin1String("VT")) || deviceType.startsWith(QLatin1String("KD")))
        return Family::Processor;
    // Compared whole, so longer text that merely begins with File gets no protocol.
    if (deviceType == QLatin1String("File"))
        return Family::File;
    return Family::None;
}

} // namespace

PProtocolFactory::PProtocolFactory() = default;

PProtocolFactory::~PProtocolFactory() = default;

PProtocol *PProtocolFactory::create(const QString &deviceType)
{
    switch (familyOf(deviceType)) {
    case Family::Processor:
        return new PQVXProtocol();
    case Family::File:
        return new PFileProtocol();
    case Family::Array:
        return new PKVL40RProtocol();
    case Family::None:
        break;
    }
    return nullptr;
}
