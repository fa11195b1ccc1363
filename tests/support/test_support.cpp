// test_support.cpp -- per-test temporary folders, file helpers and programs of the build
#include "support/test_support.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

namespace vizido::test {
namespace {

// "Suite.Name" of the running test, or `label`, reduced to characters safe in a file name
// (parameterised tests carry slashes).
std::string FolderLabel(std::string_view label) {
  // The label is used only when no test is running.
  std::string name(label);
  if (const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info())
    name = std::string(info->test_suite_name()) + "." + info->name();
  // An empty label outside a test gives "run".
  if (name.empty()) name = "run";
  // Parameterised names such as "Suite/P.Name/0" become "Suite_P.Name_0".
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '_') c = '_';
  // Cut to 120 characters to keep the folder name short.
  return name.substr(0, 120);
}

// Single-quotes for a POSIX shell; an embedded quote closes the quoting, adds an escaped quote and
// reopens: it's becomes 'it'\''s'.
std::string Quote(const std::string& word) {
  std::string quoted = "'";
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

// The pattern ends in six X's, replaced below by mkdtemp or by the numbered attempts.
TempDir::TempDir(std::string_view label) {
  std::string pattern =
      (std::filesystem::temp_directory_path() / ("vizido-" + FolderLabel(label) + "-XXXXXX"))
          .string();
#ifdef _WIN32
  // No mkdtemp: names are tried until one is made anew.
  const std::string stem = pattern.substr(0, pattern.size() - 6);
  for (unsigned attempt = 0; attempt < 1000; ++attempt) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "%06u", (std::rand() * 1000u + attempt) % 1000000u);
    std::error_code error;
    if (std::filesystem::create_directory(stem + suffix, error)) {
      m_path = stem + suffix;
      return;
    }
  }
  // After 1000 failed attempts the path keeps the literal X's and no folder was made.
  m_path = pattern;
#else
  char* made = ::mkdtemp(pattern.data());
  // When mkdtemp fails the unreplaced pattern is kept as the path.
  m_path = made ? made : pattern;
#endif
}

TempDir::~TempDir() {
  // The folder is kept when the test failed or VIZIDO_KEEP_TEST_FILES is set, and its path printed
  // to stderr.
  if (testing::Test::HasFailure() || std::getenv("VIZIDO_KEEP_TEST_FILES")) {
    std::cerr << "kept " << m_path.string() << "\n";
    return;
  }
  // Removal errors are ignored so the destructor does not throw.
  std::error_code ignored;
  std::filesystem::remove_all(m_path, ignored);
}

void WriteFile(const std::string& path, std::string_view bytes) {
  // Binary mode avoids newline translation; any earlier content is replaced.
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  WriteFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  // The whole file is copied into the string.
  text << in.rdbuf();
  return text.str();
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::string text = ReadFile(path);
  return std::vector<uint8_t>(text.begin(), text.end());
}

size_t CountOf(std::string_view text, std::string_view piece) {
  size_t count = 0;
  // Searching again from at + 1 counts overlapping matches: "aa" in "aaa" counts 2.
  for (size_t at = text.find(piece); at != std::string_view::npos; at = text.find(piece, at + 1))
    ++count;
  return count;
}

bool FileExists(const std::string& path) { return std::filesystem::exists(path); }

// Each environment entry becomes a NAME='value' prefix on the shell command, and every word is
// quoted.
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const TempDir& scratch, const std::vector<std::string>& environment) {
  std::string command;
  for (const std::string& setting : environment) {
    size_t equals = setting.find('=');
    command += setting.substr(0, equals + 1) + Quote(setting.substr(equals + 1)) + " ";
  }
  command += Quote(program);
  for (const std::string& argument : arguments) command += " " + Quote(argument);
  std::string err_path = scratch / "stderr.txt";
  // Standard error goes to a file in `scratch`, read back after the program ends; standard output
  // is read from the pipe.
  command += " 2>" + Quote(err_path);
  ProgramRun run;
#ifdef _WIN32
  std::FILE* pipe = ::_popen(command.c_str(), "rb");
#else
  std::FILE* pipe = ::popen(command.c_str(), "r");
#endif
  // If the pipe cannot open, the run keeps its default values.
  if (!pipe) return run;
  char buffer[4096];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, got);
#ifdef _WIN32
  // On Windows the status is _pclose's result as is.
  run.status = ::_pclose(pipe);
#else
  int status = ::pclose(pipe);
  // The status is the exit code, or -1 when the program did not exit normally, such as when a
  // signal ended it.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
  run.err = ReadFile(err_path);
  return run;
}

}  // namespace vizido::test
