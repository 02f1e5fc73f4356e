// A fresh folder for one test, made to look like the executable's folder,
// with a fake clock at a fixed local time. Removed with what it holds.
#pragma once

#include "platform/Clock.h"
#include "platform/Path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// Each instance owns one folder on disk: the constructor makes it and the destructor removes it.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kvcoreXXXXXX").string();
    // mkdtemp overwrites the six X's in the buffer itself, so the pattern must be a writable
    // string; its result points into that buffer and is copied here.
    m_path = mkdtemp(pattern.data());
    platform::SetModuleFileNameOverride(m_path + "/velt");
  }
  ~TempFolder() {
    platform::SetModuleFileNameOverride("");
    std::error_code ec;
    // The error_code overload reports a failed removal without throwing, which would end the
    // program from a destructor.
    std::filesystem::remove_all(m_path, ec);
  }
  // A copy would remove the same folder a second time.
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& Path() const { return m_path; }
  std::string File(const std::string& name) const { return m_path + "/" + name; }
  // A file that cannot be opened reads as an empty string.
  std::string Read(const std::string& name) const {
    std::ifstream in(File(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  void Write(const std::string& name, const std::string& bytes) const {
    // The temporary stream closes at the end of this statement, so a following Read sees the
    // bytes.
    std::ofstream(File(name), std::ios::binary) << bytes;
  }
  bool Exists(const std::string& name) const { return std::filesystem::exists(File(name)); }

 private:
  std::string m_path;
};

inline SYSTEMTIME MakeLocalTime(WORD y, WORD mo, WORD d, WORD h, WORD mi, WORD s) {
  SYSTEMTIME st{};
  st.wYear = y;
  st.wMonth = mo;
  st.wDay = d;
  st.wHour = h;
  st.wMinute = mi;
  st.wSecond = s;
  return st;
}
