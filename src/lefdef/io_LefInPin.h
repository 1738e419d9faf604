#pragma once

#include "lefdef/io_LefInGeometry.h"

// Makes a net and a pin of a PIN, with its ports on the "pin" purpose of their layers.
class io_LefInPin final : public io_LefInGeometry {
public:
    explicit io_LefInPin(io_LefIn& reader) : io_LefInGeometry(reader) {}

    void parse(cdb::cellView& macro, const LefDefParser::lefiPin& record);

private:
    void parseFlags(const LefDefParser::lefiPin& record);
    void parsePorts(const std::vector<LefDefParser::lefiGeometries>& ports);
    void warnOfNoPorts();
    short openLayer(const std::string& name) override;
    void shapeMade(cdb::shape& port) override;

    cdb::pin* m_pin = nullptr;
    // The number of the PORT being read.
    unsigned m_accessPoint = 0;
    // Its CLASS, which its shapes keep as the property "portClass".
    std::string m_portClass;
    bool m_labelPending = true;
    // Ten, and then the closing line in place of the eleventh.
    db::MessageCap m_pinsWithoutPorts{
        db::MessageCap::AtCap::Replaced, 11,
        db::MessageCap::Closing{db::Severity::Warning, "Further warnings will be suppressed.\n"}};
};
