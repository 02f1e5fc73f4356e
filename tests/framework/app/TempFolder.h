// A temporary folder for one test, removed with everything in it.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

class CTempFolder {
 public:
  CTempFolder() {
    // mkdtemp replaces the six X characters in place, so it needs a writable string rather than a
    // constant.
    std::string pattern = (std::filesystem::temp_directory_path() / "kvapp-XXXXXX").string();
    m_path = mkdtemp(pattern.data());
  }
  ~CTempFolder() {
    // With an error code remove_all does not throw for file system errors, which would end the
    // program inside a destructor.
    std::error_code error;
    std::filesystem::remove_all(m_path, error);
  }
  // A copy would delete the same folder a second time.
  CTempFolder(const CTempFolder&) = delete;
  CTempFolder& operator=(const CTempFolder&) = delete;

  const std::string& Path() const { return m_path; }
  std::string File(const std::string& name, const std::string& content = "") const {
    const std::string path = m_path + "/" + name;
    // The unnamed stream closes at the end of this statement, so the content is written before the
    // path is returned.
    std::ofstream(path) << content;
    return path;
  }

 private:
  std::string m_path;
};
