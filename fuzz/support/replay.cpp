// Stands in for libFuzzer: runs the target once on each file of the folder given.

#include "platform/utility/cppStreamReader.h"
#include "support/Sandbox.h"

#include <cstdio>
#include <filesystem>

int main(int argc, char** argv)
{
    if (argc != 2) return 2;
    int count = 0;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(argv[1])) {
        fprintf(stderr, "%s\n", entry.path().c_str());
        const std::string bytes = cppStreamReader(entry.path().c_str()).readAll();
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        ++count;
    }
    return count > 0 ? 0 : 1;
}
