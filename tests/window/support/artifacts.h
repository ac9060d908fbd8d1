// Pictures and logs a test leaves in test-artifacts/ for a person to look at.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace pelaso::test {

// test-artifacts/<name>, its folder created.
std::filesystem::path artifactPath(std::string_view name);

void writeArtifact(std::string_view name, const std::string& bytes);

// The whole X screen as a PNG (ImageMagick's import); returns false when that failed.
bool saveScreenArtifact(std::string_view name);

}  // namespace pelaso::test
