#pragma once

#include <string>

namespace test {

std::string hostPath();
// Below the top of the source tree.
std::string sourcePath(const std::string& relative);
// Real files and the tools that judge them; only *CorpusTest.cpp may use these.
std::string corpusPath(const std::string& relative);
std::string toolPath(const std::string& name);

} // namespace test
