// file_handle.cpp -- FileHandle over std::FILE and std::filesystem
#include "data/file_handle.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <limits>
#include <utility>

#include "platform/remote_files.h"

namespace vizido {

namespace {

// The last-write time of `path` broken down in local time.
bool LocalWriteTime(const std::string& path, std::tm& local) {
  std::error_code error;
  auto written = std::filesystem::last_write_time(path, error);
  if (error) return false;
#ifdef __EMSCRIPTEN__
  // The browser's C++ library has no file_clock::to_sys; both clocks run together there.
  auto system = std::chrono::system_clock::now() +
                std::chrono::duration_cast<std::chrono::system_clock::duration>(
                    written - std::filesystem::file_time_type::clock::now());
#else
  auto system = std::chrono::time_point_cast<std::chrono::system_clock::duration>(
      std::chrono::file_clock::to_sys(written));
#endif
  std::time_t seconds = std::chrono::system_clock::to_time_t(system);
#ifdef _WIN32
  return localtime_s(&local, &seconds) == 0;
#else
  return localtime_r(&seconds, &local) != nullptr;
#endif
}

}  // namespace

FileHandle::~FileHandle() { Close(); }

FileHandle::FileHandle(FileHandle&& other) noexcept
    : m_file(std::exchange(other.m_file, nullptr)), m_path(std::move(other.m_path)) {}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
  if (this != &other) {
    Close();
    m_file = std::exchange(other.m_file, nullptr);
    m_path = std::move(other.m_path);
  }
  return *this;
}

bool FileHandle::Open(const std::string& path, Access access) {
  Close();
  if (path.empty()) return false;
  if (access == Access::Read) {
    // fopen happily opens a folder for reading; only regular files are files here.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return false;
  }
  m_file = std::fopen(path.c_str(), access == Access::Read ? "rb" : "wb");
  if (!m_file) return false;
  m_path = path;
  return true;
}

void FileHandle::Close() {
  if (m_file) std::fclose(m_file);
  m_file = nullptr;
  m_path.clear();
}

int32_t FileHandle::Read(void* buffer, int32_t n) {
  if (!m_file || n <= 0 || !buffer) return 0;
  // In the page a game's large files arrive as they are read.
  if (long at = std::ftell(m_file); at >= 0)
    platform::PrepareRead(m_path, static_cast<uint64_t>(at), static_cast<uint64_t>(n));
  size_t got = std::fread(buffer, 1, static_cast<size_t>(n), m_file);
  std::clearerr(m_file);  // a short read at the end must not poison later reads after a seek
  return static_cast<int32_t>(got);
}

int32_t FileHandle::Write(const void* buffer, int32_t n) {
  if (!m_file || n <= 0 || !buffer) return 0;
  size_t put = std::fwrite(buffer, 1, static_cast<size_t>(n), m_file);
  return static_cast<int32_t>(put);
}

int32_t FileHandle::Size() {
  if (!m_file) return 0;
  long position = std::ftell(m_file);
  if (position < 0 || std::fseek(m_file, 0, SEEK_END) != 0) return 0;
  long end = std::ftell(m_file);
  if (std::fseek(m_file, position, SEEK_SET) != 0) return 0;
  if (end < 0 || end > std::numeric_limits<int32_t>::max()) return 0;
  return static_cast<int32_t>(end);
}

bool FileHandle::Seek(int32_t distance, SeekFrom from) {
  if (!m_file) return false;
  return std::fseek(m_file, distance, from == SeekFrom::Begin ? SEEK_SET : SEEK_CUR) == 0;
}

bool FileHandle::TimeText(std::string& text) {
  std::tm local{};
  if (!m_file || !LocalWriteTime(m_path, local)) return false;
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%04d/%02d/%02d %02d:%02d", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min);
  text = buffer;
  return true;
}

bool FileHandle::TimeNumbers(int32_t& date, int32_t& time) {
  date = 0;
  time = 0;
  std::tm local{};
  if (!m_file || !LocalWriteTime(m_path, local)) return false;
  date = (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
  time = local.tm_hour * 10000 + local.tm_min * 100 + local.tm_sec;
  return true;
}

bool FileHandle::RemoveFile(const std::string& path) {
  // std::remove also deletes empty folders; this removes files only.
  std::error_code error;
  if (path.empty() || std::filesystem::is_directory(path, error)) return false;
  return std::remove(path.c_str()) == 0;
}

}  // namespace vizido
