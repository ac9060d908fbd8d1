/*
 * Puts files into the PELASO_TEST_ARTIFACTS folder, either from bytes in memory or by running
 * ImageMagick's import on the root window.
 */
#include "tests/window/support/artifacts.h"

#include <chrono>
#include <fstream>

#include "tests/support/process.h"

namespace pelaso::test {

std::filesystem::path artifactPath(std::string_view name) {
  std::filesystem::path dir(PELASO_TEST_ARTIFACTS);
  std::filesystem::create_directories(dir);
  return dir / name;
}

void writeArtifact(std::string_view name, const std::string& bytes) {
  std::ofstream(artifactPath(name), std::ios::binary) << bytes;
}

bool saveScreenArtifact(std::string_view name) {
  Process import(Launch{.argv = {"import", "-window", "root", artifactPath(name).string()}});
  auto end = import.waitFor(std::chrono::seconds(20));
  // A timeout, a death by signal and a nonzero status all give false.
  return end && end->exited && end->code == 0;
}

}  // namespace pelaso::test
