/*
 * Makes a uniquely named folder under the system's temporary directory, points the program's
 * reported path into it, and undoes both on destruction.
 */
#include "tests/support/TempFolder.h"

#include "platform/Path.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "kvtestXXXXXX").string();
  // mkdtemp replaces the six X's in place, so pattern holds the real path afterwards.
  if (mkdtemp(pattern.data()) == nullptr) {
    // GoogleTest reports an exception from a fixture as the test's failure.
    throw std::runtime_error("cannot make a folder " + pattern + ": " + std::strerror(errno));
  }
  m_path = pattern;
  // Needs m_path set first, since File() builds on it.
  SetExecutableName("velt");
}

TempFolder::~TempFolder() {
  platform::SetModuleFileNameOverride("");
  std::error_code ec;
  // With ec, a failed removal is ignored instead of thrown from the destructor.
  std::filesystem::remove_all(m_path, ec);
}

void TempFolder::SetExecutableName(const std::string& name) const {
  platform::SetModuleFileNameOverride(File(name));
}

std::string TempFolder::Read(const std::string& name) const {
  std::ifstream in(File(name), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string TempFolder::Write(const std::string& name, const std::string& bytes) const {
  const std::string path = File(name);
  // The temporary stream closes as this statement ends, so the bytes are flushed before the caller
  // gets the path.
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

bool TempFolder::Exists(const std::string& name) const { return std::filesystem::exists(File(name)); }
