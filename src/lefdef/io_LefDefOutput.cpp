/*
 * Opens the text file that a writer fills and puts the common heading at its top; a caller opens
 * the stream first, then passes it on for the heading.
 */
#include "lefdef/io_LefDefOutput.h"

#include "platform/host/application.h"
#include "platform/utility/cppException.h"
#include "platform/utility/cppSystem.h"

std::unique_ptr<cppStreamWriter> io_openOutput(const char* fileName, const char* description)
{
    CPP_CHECK_NULL(fileName);
    try {
        return std::make_unique<cppStreamWriter>(fileName);
    } catch (cppException* caught) {
        // The exception arrives as a pointer, so it is owned here and freed after its text has
        // gone into the new message.
        const std::unique_ptr<cppException> reason(caught);
        cppRaise(cppFormat("NULL Pointer: %s\n%s", description, reason->what()));
    }
}

void io_writeHeader(cppStreamWriter& out)
{
    // A line end in the name would end the comment.
    std::string name = out.fileName();
    std::erase(name, '\n');
    out.print("# %s\n# Created by %s\n", name.c_str(), db::m_version);
    out.print("# Run by %s on host %s at %s\n", cppGetUserName().c_str(), cppGetHostName().c_str(),
              cppGetCurrentTime().c_str());
    out << "VERSION 5.8 ;\n";
}
