// A fresh folder for one test, made to look like the executable's folder
// (so settings files and daily logs land in it), removed with what it holds
// when the test ends, also after a failed assertion. A folder that cannot
// be made fails the test before its body runs.
#pragma once

#include <string>

class TempFolder {
 public:
  TempFolder();
  // Points the executable back at its real path and removes the folder.
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // The executable's file name inside the folder ("velt" at first).
  void SetExecutableName(const std::string& name) const;

  const std::string& Path() const { return m_path; }
  std::string File(const std::string& name) const { return m_path + "/" + name; }
  // The file's bytes; "" when it cannot be read.
  std::string Read(const std::string& name) const;
  // Creates or replaces the file; its path.
  std::string Write(const std::string& name, const std::string& bytes = "") const;
  bool Exists(const std::string& name) const;

 private:
  std::string m_path;
};
