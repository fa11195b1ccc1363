// file_handle.h -- the one wrapper through which the engine opens, reads, writes and dates files
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace vizido {

// An owned standard-library file. Every operation on a closed handle returns its
// failure value (false or 0) and touches nothing. Short reads and writes are only
// reported through the returned count.
class FileHandle {
 public:
  enum class Access { Read, Write };
  enum class SeekFrom { Begin, Current };

  FileHandle() = default;
  ~FileHandle();
  FileHandle(FileHandle&& other) noexcept;
  FileHandle& operator=(FileHandle&& other) noexcept;
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;

  // Read opens an existing regular file; Write creates or truncates. Closes any
  // open file first; on failure the handle stays closed.
  bool Open(const std::string& path, Access access);
  void Close();
  bool IsOpen() const { return m_file != nullptr; }

  // Bytes transferred; 0 when closed, on error or when n <= 0.
  int32_t Read(void* buffer, int32_t n);
  int32_t Write(const void* buffer, int32_t n);

  // The file's length; 0 when closed, on error, or when it exceeds the int32 range
  // that the engine's file layouts can address.
  int32_t Size();
  bool Seek(int32_t distance, SeekFrom from);

  // Last-write time of the opened path in local time, "%04d/%02d/%02d %02d:%02d".
  // False leaves `text` unchanged.
  bool TimeText(std::string& text);
  // date = y*10000 + m*100 + d, time = h*10000 + min*100 + s; both 0 on failure.
  bool TimeNumbers(int32_t& date, int32_t& time);

  static bool RemoveFile(const std::string& path);

 private:
  std::FILE* m_file = nullptr;
  // Kept because the standard library dates files by path, not by open stream.
  std::string m_path;
};

}  // namespace vizido
