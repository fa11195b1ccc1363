// file_handle_test.cpp -- FileHandle: reads, writes, positions, failure values and dates
#include "data/file_handle.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>

#include "support/test_support.h"

namespace vizido {
namespace {

using test::TempDir;

// What a handle says of its file's last write, asked with preset outputs.
struct Dates {
  // Preset outputs differ from what a call would write, so a test can see which outputs a failed
  // call leaves as they were.
  bool textRead = false;
  std::string text = "preset";
  bool numbersRead = false;
  int32_t date = 1, time = 1;
  bool operator==(const Dates&) const = default;
};

Dates DatesOf(FileHandle& file) {
  Dates dates;
  dates.textRead = file.TimeText(dates.text);
  dates.numbersRead = file.TimeNumbers(dates.date, dates.time);
  return dates;
}

// Lets the test framework print a Dates value when a comparison fails.
void PrintTo(const Dates& d, std::ostream* out) {
  *out << d.textRead << " \"" << d.text << "\" " << d.numbersRead << " " << d.date << " " << d.time;
}

TEST(FileHandleTest, WritesThenReadsBackWithSeeks) {
  TempDir dir;
  FileHandle file;
  ASSERT_TRUE(file.Open(dir / "a.dat", FileHandle::Access::Write));
  EXPECT_EQ(file.Write("hello world", 11), 11);
  EXPECT_EQ(file.Size(), 11);
  file.Close();
  EXPECT_FALSE(file.IsOpen());

  ASSERT_TRUE(file.Open(dir / "a.dat", FileHandle::Access::Read));
  EXPECT_EQ(file.Size(), 11);
  char buffer[16] = {};
  ASSERT_TRUE(file.Seek(6, FileHandle::SeekFrom::Begin));
  // Position 6 leaves 5 of the 11 bytes, so asking for 16 gives 5.
  EXPECT_EQ(file.Read(buffer, 16), 5);  // short read at the end is only a count
  EXPECT_EQ(std::string(buffer, 5), "world");
  ASSERT_TRUE(file.Seek(1, FileHandle::SeekFrom::Begin));
  ASSERT_TRUE(file.Seek(2, FileHandle::SeekFrom::Current));
  // Seeking to 1 and then 2 more from the current position puts the read at 3, "lo".
  EXPECT_EQ(file.Read(buffer, 2), 2);
  EXPECT_EQ(std::string(buffer, 2), "lo");
  // A negative position is refused.
  EXPECT_FALSE(file.Seek(-1, FileHandle::SeekFrom::Begin));
  EXPECT_EQ(file.Write("x", 1), 0);  // opened for reading only
}

TEST(FileHandleTest, WriteTruncatesAnExistingFile) {
  TempDir dir;
  test::WriteFile(dir / "a.dat", std::string("long old contents"));
  FileHandle file;
  ASSERT_TRUE(file.Open(dir / "a.dat", FileHandle::Access::Write));
  file.Write("new", 3);
  file.Close();
  EXPECT_EQ(test::ReadFile(dir / "a.dat"), "new");
}

TEST(FileHandleTest, ClosedOrFailedHandleReturnsFailureValues) {
  TempDir dir;
  FileHandle file;
  EXPECT_FALSE(file.Open(dir / "missing/a.dat", FileHandle::Access::Write));
  EXPECT_FALSE(file.IsOpen());
  EXPECT_FALSE(file.Open(dir / "missing.dat", FileHandle::Access::Read));
  // A folder cannot be opened for reading.
  EXPECT_FALSE(file.Open(dir.Path().string(), FileHandle::Access::Read));  // a folder
  EXPECT_FALSE(file.IsOpen());

  char buffer[4];
  EXPECT_EQ(file.Read(buffer, 4), 0);
  EXPECT_EQ(file.Write(buffer, 4), 0);
  EXPECT_EQ(file.Size(), 0);
  EXPECT_FALSE(file.Seek(0, FileHandle::SeekFrom::Begin));
  // The text is left alone; the numbers are zeroed.
  EXPECT_EQ(DatesOf(file), (Dates{false, "preset", false, 0, 0}));
}

TEST(FileHandleTest, DatesAreTheLastWriteInLocalTime) {
  TempDir dir;
  std::string path = dir / "Save001.dat";
  test::WriteFile(path, std::string("x"));
  std::tm local{};
  local.tm_year = 2007 - 1900;
  local.tm_mon = 9 - 1;
  local.tm_mday = 22;
  local.tm_hour = 3;
  local.tm_min = 1;
  local.tm_sec = 5;
  // -1 lets mktime decide whether daylight saving applies on that date.
  local.tm_isdst = -1;
  // Half a second in, so that a conversion between clocks off by microseconds stays in it.
  auto written =
      std::chrono::system_clock::from_time_t(std::mktime(&local)) + std::chrono::milliseconds(500);
#ifdef __EMSCRIPTEN__
  // The browser's C++ library has no file_clock::from_sys.
  auto stamp = std::filesystem::file_time_type::clock::now() +
               std::chrono::duration_cast<std::filesystem::file_time_type::duration>(
                   written - std::chrono::system_clock::now());
#else
  auto stamp = std::chrono::file_clock::from_sys(written);
#endif
  std::filesystem::last_write_time(path, stamp);

  FileHandle file;
  ASSERT_TRUE(file.Open(path, FileHandle::Access::Read));
  // The text form is "yyyy/mm/dd hh:mm" without seconds. The numbers are yyyymmdd and hhmmss as
  // integers, so 03:01:05 becomes 30105.
  EXPECT_EQ(DatesOf(file), (Dates{true, "2007/09/22 03:01", true, 20070922, 30105}));
}

TEST(FileHandleTest, RemoveFileDeletesFilesOnly) {
  TempDir dir;
  test::WriteFile(dir / "a.dat", std::string("x"));
  std::filesystem::create_directory(dir / "folder");
  EXPECT_TRUE(FileHandle::RemoveFile(dir / "a.dat"));
  EXPECT_FALSE(test::FileExists(dir / "a.dat"));
  // Removing a file that is already gone fails, and a folder is never removed.
  EXPECT_FALSE(FileHandle::RemoveFile(dir / "a.dat"));
  EXPECT_FALSE(FileHandle::RemoveFile(dir / "folder"));
  EXPECT_TRUE(test::FileExists(dir / "folder"));
}

TEST(FileHandleTest, MoveTransfersOwnership) {
  TempDir dir;
  test::WriteFile(dir / "a.dat", std::string("abc"));
  FileHandle first;
  ASSERT_TRUE(first.Open(dir / "a.dat", FileHandle::Access::Read));
  FileHandle second = std::move(first);
  // The moved-from handle is closed; the new one keeps the open file and answers size and date
  // queries.
  EXPECT_FALSE(first.IsOpen());
  EXPECT_EQ(second.Size(), 3);
  std::string text;
  EXPECT_TRUE(second.TimeText(text));
}

}  // namespace
}  // namespace vizido
