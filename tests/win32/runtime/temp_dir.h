// A scratch folder under the Windows Temp folder, removed with its contents.
#pragma once
#include <string>

class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    const std::string &path() const { return path_; }
    std::string at(const std::string &name) const { return path_ + "\\" + name; }

  private:
    std::string path_;
};

// Small file helpers for checking what the code under test left on disk.
void write_bytes(const std::string &path, const std::string &bytes);
std::string read_bytes(const std::string &path);
bool is_directory(const std::string &path);
bool exists(const std::string &path);
// Names directly inside a folder, "." and ".." left out.
int count_entries(const std::string &folder);
