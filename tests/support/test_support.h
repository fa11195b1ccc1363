// test_support.h -- per-test temporary folders, small file helpers and programs of the build
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vizido::test {

// A fresh folder under the system's temporary folder, named after the running test
// (suite and name) with a unique suffix; outside a test, after `label`. It is removed
// when the object goes away, unless the test has failed by then or VIZIDO_KEEP_TEST_FILES
// is set in the environment: then it stays for a look and its path is printed.
class TempDir {
 public:
  explicit TempDir(std::string_view label = "");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& Path() const { return m_path; }
  std::string operator/(const std::string& name) const { return (m_path / name).string(); }

 private:
  std::filesystem::path m_path;
};

void WriteFile(const std::string& path, std::string_view bytes);
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);
// The whole file; empty when it cannot be read.
std::string ReadFile(const std::string& path);
std::vector<uint8_t> ReadBytes(const std::string& path);
bool FileExists(const std::string& path);
// How many times `piece` stands in `text` (overlapping ones counted).
size_t CountOf(std::string_view text, std::string_view piece);

// A program of the build run through the shell: its exit status (-1 when it did not
// exit normally), standard output and standard error.
struct ProgramRun {
  int status = -1;
  std::string out;
  std::string err;
};
// `program` is a path; each argument is quoted for the shell; `environment` holds
// NAME=value words set for the program alone. Standard error passes through a file
// in `scratch`.
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const TempDir& scratch, const std::vector<std::string>& environment = {});

}  // namespace vizido::test
