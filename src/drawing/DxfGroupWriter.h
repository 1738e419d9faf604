#pragma once

#include "platform/utility/cppStreamWriter.h"

#include <dl_writer_ascii.h>

// The output that dxflib's records go through, in place of its own, which checks no write, follows the global locale
// and has a fixed buffer for numbers. A failed open, write or close raises a cppException.
class DxfGroupWriter final : public DL_WriterA {
public:
    explicit DxfGroupWriter(const char* fileName) : DL_WriterA("", DL_Codes::AC1015), m_file(fileName) {}

    void close() { m_file.close(); }

    void dxfReal(int code, double value) const override;
    void dxfInt(int code, int value) const override;
    void dxfHex(int code, int value) const override;
    void dxfString(int code, const char* value) const override { writeText(code, value); }
    void dxfString(int code, const std::string& value) const override { writeText(code, value); }

private:
    void writeText(int code, std::string_view text) const;
    cppStreamWriter& startGroup(int code) const;

    mutable cppStreamWriter m_file;
    mutable bool m_handleSeedFollows = false;
};
