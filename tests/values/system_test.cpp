// What the values layer asks of the operating system.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "test_util.h"
#include "values/gbk.h"
#include "values/system.h"

namespace {

namespace fs = std::filesystem;
using values::CanCreateFileIn;
using values::ChooseDataDirectory;
using values::DataDirectory;
using values::DataPlaces;
using values::DirectoryOfPath;
using values::FileExists;
using values::ProgramDirectory;
using values_test::G;
using values_test::Hex;
using values_test::U;

struct DirectoryCase {
  const char* path;  // UTF-8 source, converted to GBK
  char separator;
  const char* directory;
};

const DirectoryCase kDirectoryCases[] = {
    // The example.
    {"D:\\工具\\app.exe", '\\', "D:\\工具"},
    // A file name with a double-byte character whose trail byte is 0x5C
    // (淺 is 9C 5C, 乗 is 81 5C).
    {"D:\\工具\\淺.exe", '\\', "D:\\工具"},
    {"D:\\淺\\乗.exe", '\\', "D:\\淺"},
    {"D:\\淺", '\\', "D:"},
    {"D:\\工具\\淺", '\\', "D:\\工具"},
    {"淺乗", '\\', ""},
    {"/usr/bin/app", '/', "/usr/bin"},
    {"/opt/加班/淺", '/', "/opt/加班"},
    {"/app", '/', ""},
    {"app", '/', ""},
    {"", '/', ""},
    {"a/b/", '/', "a/b"},
    {"a\\b/c", '/', "a\\b"},
    {"a\\b/c", '\\', "a"},
};

TEST(DirectoryOfPath, Table) {
  for (const auto& c : kDirectoryCases) {
    SCOPED_TRACE(std::string(c.path) + " by " + c.separator);
    EXPECT_EQ(Hex(DirectoryOfPath(G(c.path), c.separator)), Hex(G(c.directory)));
  }
}

TEST(DirectoryOfPath, TrailByte5CIsNotASeparator) {
  const std::string path = G("D:\\工具\\淺.exe");
  ASSERT_EQ(Hex(path.substr(8, 2)), "9C 5C");  // the check needs the 0x5C trail byte
  // A byte-wise search for the last backslash would cut inside 淺.
  EXPECT_EQ(path.rfind('\\'), 9u);
  EXPECT_EQ(DirectoryOfPath(path, '\\'), G("D:\\工具"));
}

TEST(DirectoryOfPath, DefaultSeparatorIsThePlatforms) {
  EXPECT_EQ(DirectoryOfPath(std::string("a") + values::kPathSeparator + "b"), "a");
}

TEST(ProgramDirectory, IsTheDirectoryOfTheExecutable) {
  const fs::path exe = fs::read_symlink("/proc/self/exe");
  const std::string dir = ProgramDirectory();
  EXPECT_EQ(dir, values::Utf8ToGbk(exe.parent_path().string()));
  EXPECT_FALSE(dir.empty());
  EXPECT_NE(dir.back(), '/');
  EXPECT_TRUE(FileExists(dir));
  EXPECT_TRUE(FileExists(dir + "/" + values::Utf8ToGbk(exe.filename().string())));
  EXPECT_EQ(ProgramDirectory(), dir);  // determined once
}

class FileExistsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string pattern = (fs::temp_directory_path() / "values_tests_XXXXXX").string();
    std::string buffer = pattern;
    ASSERT_NE(mkdtemp(buffer.data()), nullptr);
    root_ = buffer;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  // The GBK form of a path below the temporary directory.
  std::string GbkPath(const std::string& utf8_name) const {
    return values::Utf8ToGbk((root_ / fs::path(utf8_name)).string());
  }
  fs::path root_;
};

TEST_F(FileExistsTest, FindsFilesAndDirectories) {
  std::ofstream(root_ / "加班.edb") << "x";
  fs::create_directory(root_ / "工具");
  std::ofstream(root_ / "淺.txt") << "x";

  EXPECT_TRUE(FileExists(GbkPath("加班.edb")));
  EXPECT_TRUE(FileExists(GbkPath("工具")));
  EXPECT_TRUE(FileExists(GbkPath("淺.txt")));
  EXPECT_TRUE(FileExists(values::Utf8ToGbk(root_.string())));
  EXPECT_FALSE(FileExists(GbkPath("加班2.edb")));
  EXPECT_FALSE(FileExists(GbkPath("工具/加班.edb")));
}

TEST_F(FileExistsTest, OddPathsAreNotFound) {
  EXPECT_FALSE(FileExists(""));
  EXPECT_FALSE(FileExists(GbkPath("x") + "\xFF"));   // not GBK
  EXPECT_FALSE(FileExists(std::string(5000, 'a')));  // too long: no exception
}

TEST_F(FileExistsTest, CanCreateFileInAWritableDirectoryLeavesNothingBehind) {
  fs::create_directory(root_ / "程序");
  EXPECT_TRUE(CanCreateFileIn(GbkPath("程序")));
  EXPECT_TRUE(fs::is_empty(root_ / "程序"));

  std::ofstream(root_ / "文件") << "x";
  EXPECT_FALSE(CanCreateFileIn(GbkPath("文件")));  // not a directory
  EXPECT_FALSE(CanCreateFileIn(GbkPath("没有")));  // missing
  EXPECT_FALSE(CanCreateFileIn(""));
  EXPECT_FALSE(CanCreateFileIn(GbkPath("x") + "\xFF"));  // not GBK

  // Permission bits bind everyone but the superuser.
  if (geteuid() != 0) {
    fs::create_directory(root_ / "只读");
    fs::permissions(root_ / "只读", fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_FALSE(CanCreateFileIn(GbkPath("只读")));
  }
}

// Where the record file lives: beside a program that may write its own
// directory, in the user's data folder otherwise.
class DataDirectoryTest : public FileExistsTest {
 protected:
  mode_t ModeOf(const fs::path& path) const {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
  }
};

TEST_F(DataDirectoryTest, Table) {
  enum class Expect { ProgramDirectory, Folder };
  struct Case {
    const char* name;
    bool writable;                   // a file can be created beside the program
    bool installedHere;              // the program runs from the install directory
    std::optional<std::string> xdg;  // below root_ when it starts with '/'
    std::optional<std::string> home;
    Expect expect;
    const char* folder;  // below root_, for Expect::Folder
    bool recordFileBeside = false;  // the program's directory holds a record file
  };
  const Case cases[] = {
      {"portable copy", true, false, "/xdg", "/家", Expect::ProgramDirectory, ""},
      {"portable copy with its records on a read-only medium", false, false, "/xdg", "/家",
       Expect::ProgramDirectory, "", true},
      {"records beside a program in the install directory", true, true, "/xdg", "/家",
       Expect::ProgramDirectory, "", true},
      {"read-only program directory, XDG_DATA_HOME set", false, false, "/xdg", "/家",
       Expect::Folder, "xdg/VandrelQuorvin"},
      {"read-only program directory, XDG_DATA_HOME unset", false, false, std::nullopt, "/家",
       Expect::Folder, "家/.local/share/VandrelQuorvin"},
      {"XDG_DATA_HOME empty", false, false, "", "/家", Expect::Folder,
       "家/.local/share/VandrelQuorvin"},
      {"XDG_DATA_HOME relative is ignored", false, false, "xdg", "/家", Expect::Folder,
       "家/.local/share/VandrelQuorvin"},
      {"XDG_DATA_HOME with a character GBK lacks is ignored", false, false, "/x\U0001F600", "/家",
       Expect::Folder, "家/.local/share/VandrelQuorvin"},
      {"run from the install directory, writable or not", true, true, std::nullopt, "/家",
       Expect::Folder, "家/.local/share/VandrelQuorvin"},
      {"no home and no XDG_DATA_HOME", false, false, std::nullopt, std::nullopt,
       Expect::ProgramDirectory, ""},
      {"relative home", false, false, std::nullopt, "家", Expect::ProgramDirectory, ""},
      {"a file where a parent folder should be", false, false, "/文件/share", "/家",
       Expect::ProgramDirectory, ""},
      {"a file where the folder should be", false, false, "/文件夹", "/家",
       Expect::ProgramDirectory, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path root = root_ / c.name;
    fs::create_directories(root / "bin");
    std::ofstream(root / "文件") << "x";
    fs::create_directories(root / "文件夹");
    std::ofstream(root / "文件夹" / "VandrelQuorvin") << "x";
    const auto below = [&](const std::string& value) {
      return value.starts_with('/') ? (root / value.substr(1)).string() : value;
    };
    DataPlaces places;
    places.programDirectory = values::Utf8ToGbk((root / "bin").string());
    places.recordFileBesideProgram = c.recordFileBeside;
    places.installedDirectory =
        c.installedHere ? places.programDirectory : values::Utf8ToGbk((root / "usr").string());
    if (c.xdg) places.xdgDataHome = below(*c.xdg);
    if (c.home) places.home = below(*c.home);
    std::string asked;
    const auto writable = [&](std::string_view directory) {
      asked = directory;
      return c.writable;
    };

    const values::Text chosen = ChooseDataDirectory(places, writable);
    if (c.expect == Expect::ProgramDirectory) {
      EXPECT_EQ(U(chosen), U(places.programDirectory));
      EXPECT_FALSE(fs::exists(root / "xdg")) << "no data folder is made";
      EXPECT_FALSE(fs::exists(root / "家")) << "no data folder is made";
      continue;
    }
    if (!c.installedHere) {
      EXPECT_EQ(U(asked), U(places.programDirectory));
    }
    const fs::path folder = root / fs::path(c.folder);
    EXPECT_EQ(U(chosen), folder.string());
    ASSERT_TRUE(fs::is_directory(folder));
    // The folder and every parent it needed are the owner's alone.
    for (fs::path p = folder; p != root; p = p.parent_path()) {
      EXPECT_EQ(ModeOf(p), 0700u) << p;
    }
  }
}

TEST_F(DataDirectoryTest, AnExistingFolderIsUsedAsItIs) {
  const fs::path folder = root_ / "share" / "VandrelQuorvin";
  fs::create_directories(folder);
  fs::permissions(root_ / "share", fs::perms(0755));
  fs::permissions(folder, fs::perms(0750));
  std::ofstream(folder / "加班.edb") << "x";
  DataPlaces places;
  places.programDirectory = values::Utf8ToGbk((root_ / "bin").string());
  places.xdgDataHome = (root_ / "share").string();

  const values::Text chosen = ChooseDataDirectory(places, [](std::string_view) { return false; });
  EXPECT_EQ(U(chosen), folder.string());
  EXPECT_EQ(ModeOf(root_ / "share"), 0755u);
  EXPECT_EQ(ModeOf(folder), 0750u);
  EXPECT_TRUE(fs::exists(folder / "加班.edb"));
}

TEST_F(DataDirectoryTest, TheOwnersRightsSurviveARestrictiveUmask) {
  const mode_t previous = ::umask(0277);
  DataPlaces places;
  places.programDirectory = values::Utf8ToGbk((root_ / "bin").string());
  places.home = root_.string();
  const values::Text chosen = ChooseDataDirectory(places, [](std::string_view) { return false; });
  ::umask(previous);
  EXPECT_EQ(U(chosen), (root_ / ".local/share/VandrelQuorvin").string());
  EXPECT_EQ(ModeOf(root_ / ".local/share/VandrelQuorvin"), 0700u);
}

TEST(DataDirectory, AProgramInItsBuildFolderKeepsItsDataBesideItself) {
  EXPECT_EQ(DataDirectory(values::Utf8ToGbk("加班.edb")), ProgramDirectory());
}

}  // namespace
