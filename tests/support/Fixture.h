#pragma once

#include "platform/cdb/cdb.h"
#include "platform/host/messages.h"
#include "support/paths.h"

#include <gmock/gmock.h>

#include <functional>
#include <string>
#include <vector>

namespace cdb {
void PrintTo(const Point& p, std::ostream* out);
void PrintTo(const Rect& box, std::ostream* out);
} // namespace cdb

namespace test {

// What the library has said, joined by severity; `infos` includes the plain messages.
struct Messages {
    std::string infos;
    std::string warnings;
    std::string errors;
    std::string all;
};

struct ProgramResult {
    int status;
    std::string out;
    std::string err;
};

// Gives a test an empty library "work", a scratch folder and the library's messages, and clears all away after it.
class Fixture : public testing::Test {
protected:
    Fixture();
    ~Fixture() override;

    // The path of a file in the scratch folder.
    std::string path(const std::string& name) const { return m_folder + "/" + name; }
    // Writes such a file and returns its path.
    std::string writeFile(const std::string& name, std::string_view content) const;

    // Run in the scratch folder, so its files go by their bare names. A signal gives status 128 + its number.
    ProgramResult runProgram(const std::string& program, const std::vector<std::string>& arguments) const;
    // For tests/app, which is built after the host.
    ProgramResult runHost(const std::vector<std::string>& arguments) const { return runProgram(hostPath(), arguments); }

    cdb::library* lib;
    Messages messages;

private:
    std::string m_folder;
    db::MessageHandler m_previousHandler;
    int m_previousCap = db::m_MaxErrCount;
};

// Unpacks gzip.
std::string readFile(const std::string& path);

// The text of the cppException that the action raises; empty when it raises none.
std::string raisedBy(const std::function<void()>& action);

size_t countOf(std::string_view text, std::string_view piece);

} // namespace test
