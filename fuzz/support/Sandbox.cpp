#include "support/Sandbox.h"

#include "platform/host/messages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>

namespace fuzz {

Sandbox::Sandbox(const uint8_t* data, size_t size)
    : m_input(reinterpret_cast<const char*>(data), size), m_lib(db::createLib("work"))
{
    db::setMessageHandler([](const db::Message&) {});
}

Sandbox::~Sandbox()
{
    // Boxes are worked out on demand, so ask for them: whatever was read must stand that.
    for (const cdb::library* open : db::m_libs) cdb::cellView::optimiseTrees(open->cellViews());
    db::closeLibraries();
    for (const int descriptor : m_descriptors) close(descriptor);
}

std::string Sandbox::file(std::string_view content)
{
    const int descriptor = m_descriptors.emplace_back(memfd_create("input", MFD_CLOEXEC));
    if (write(descriptor, content.data(), content.size()) != static_cast<ssize_t>(content.size())) abort();
    return "/proc/self/fd/" + std::to_string(descriptor);
}

} // namespace fuzz
