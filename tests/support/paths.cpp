/*
 * Joins names to folders that the build sets as string macros; whether the files exist is not
 * checked here.
 */
#include "support/paths.h"

namespace test {

std::string hostPath()
{
    return HOST_PATH;
}

std::string sourcePath(const std::string& relative)
{
    return SOURCE_DIR "/" + relative;
}

std::string corpusPath(const std::string& relative)
{
    return SHARED_DIR "/corpus/" + relative;
}

std::string toolPath(const std::string& name)
{
    return SHARED_DIR "/tools/" + name;
}

} // namespace test
