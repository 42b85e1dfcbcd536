// A runtime package folder "ZAR" beside the program. This program is built into a folder of its
// own, so that the folder it makes there is seen by no other test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "MediaTestUtils.h"
#include "media/FileUtils.h"
#include "media/RuntimeData.h"
#include "media/UserSettings.h"

using namespace media_test;

TEST(PackageBesideProgram, IsFoundAndWrittenBack) {
  TTempFolder config;
  setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
  const std::string zar = GetExeFolder() + "ZAR";
  std::filesystem::remove_all(zar);
  EXPECT_EQ(GetRuntimePackagePath(), "");
  std::filesystem::create_directory(zar);

  EXPECT_EQ(GetRuntimePackagePath(), zar + "/");
  const std::string store = config / "Veltrano/Plover2003.ini";
  EXPECT_EQ(ReadIniString(store, "", "RuntimePackagePath", ""), zar);
  // Later runs find it in the setting, even when the folder has gone.
  std::filesystem::remove_all(zar);
  EXPECT_EQ(GetRuntimePackagePath(), zar + "/");

  // A setting that cannot be written does not stop the lookup.
  std::filesystem::create_directory(zar);
  WriteBytes(config / "blocked", {'x'});
  setenv("XDG_CONFIG_HOME", (config / "blocked").c_str(), 1);
  EXPECT_EQ(GetRuntimePackagePath(), zar + "/");
  std::filesystem::remove_all(zar);
}
