#pragma once

#include "platform/host/messages.h"

#include <optional>
#include <string>
#include <string_view>

class cppStreamReader;

// Parses a Gerber RS-274X file and logs its comments and coordinates. The cellView it creates stays empty.
class io_GerberIn {
public:
    // 1 at the end of the file; 0, after an error message, when the library is missing, the file can't be opened or
    // the cellView can't be created. A malformed format statement raises a cppException.
    int read(const char* fileName, const char* libName, const char* cellName, const char* viewName);

private:
    enum class ZeroOmission { Leading, Trailing };

    void readBlock(cppStreamReader& file);
    void parseLine();
    void parseExtendedCmd(std::string_view block);
    void parseDataBlock(std::string_view block);
    bool takeCoordinatePair(std::string_view& rest) const;
    std::optional<double> numToFloat(std::string_view digits) const;

    bool isKnownCode(std::string_view code) const;

    const char* m_fileName = nullptr;
    std::string m_block;
    // Where the file is read, and where the block starts.
    long m_line = 1;
    long m_column = 0;
    long m_blockLine = 1;
    // Of the first damaged byte of the block, if any.
    std::optional<std::string> m_damage;
    long m_damageLine = 0;
    // For the faults that each block may repeat.
    mutable db::MessageCaps m_messages;
    bool m_isExtended = false;
    int m_integerDigits = 0;
    int m_decimalDigits = 0;
    ZeroOmission m_zeroOmission = ZeroOmission::Leading;
};
