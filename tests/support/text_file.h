// A whole file read as bytes, for tests that check what the program wrote ("" when missing).
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace pelaso::test {

inline std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace pelaso::test
