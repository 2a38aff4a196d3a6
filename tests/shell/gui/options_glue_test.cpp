#include "shell/gui/options_glue.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "gui_test_support.h"
#include "shell/gui/sound.h"
#include "shell/options.h"
#include "shell/program_state.h"

namespace zandrel {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class OptionsGlueTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
      FDir = fs::temp_directory_path() / ("zandrel_options_glue_" + std::to_string(::getpid()));
      fs::remove_all(FDir);
      fs::create_directories(FDir);
      FSavedDir = ProgramDir;
      ProgramDir = FDir.string() + "/";
      FSavedError = ShowOptionsError;
      ShowOptionsError = [this](QWidget*, const QString& text) { Errors << text; };
      Language = 0;
  }
  void TearDown() override
  {
      ShowOptionsError = FSavedError;
      ProgramDir = FSavedDir;
      fs::remove_all(FDir);
      Language = 0;
  }
  fs::path FDir;
  std::string FSavedDir;
  std::function<void(QWidget*, const QString&)> FSavedError;
  QStringList Errors;
};

TEST_F(OptionsGlueTest, SavesTheProgramValuesAndLoadsThemBack)
{
    Language = 1;
    SoundOn = false;
    MusicOn = true;
    PlayerName = "Vlad";
    ASSERT_TRUE(SaveOptions(nullptr));
    EXPECT_TRUE(Errors.isEmpty());
    const std::string saved = ReadAll(FDir / kOptionsFileName);
    EXPECT_EQ(saved.substr(43, 8), "1\xEB\xE8#" + std::string(UniqueStartSent ? "R" : "#") +
                                       std::string(LikeSent ? "L" : "#") + "\r\n");

    Language = 0;
    SoundOn = true;
    PlayerName = "someone else";
    LoadOptions(nullptr);  // stops at the empty records line: no look-ups
    EXPECT_EQ(Language, 1);
    EXPECT_FALSE(SoundOn);
    EXPECT_EQ(PlayerName, "Vlad");
    EXPECT_EQ(PassportCity, "Moscow");
    SoundOn = true;
}

TEST_F(OptionsGlueTest, AFileThatCannotBeReplacedIsReportedAndLeftAsItWas)
{
    // Something that is not a file stands where the options go; no user, the superuser included, can
    // replace it by a file.
    fs::create_directories(FDir / kOptionsFileName / "inside");
    EXPECT_FALSE(SaveOptions(nullptr));
    ASSERT_EQ(Errors.size(), 1);
    EXPECT_EQ(Errors[0], QStringLiteral("Cann`t save options!"));
    EXPECT_TRUE(fs::is_directory(FDir / kOptionsFileName / "inside"));
    // Nothing half-written is left behind.
    int entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(FDir))
        ++entries;
    EXPECT_EQ(entries, 1);
}

TEST_F(OptionsGlueTest, AMissingFolderIsReportedInTheCurrentLanguage)
{
    ProgramDir = (FDir / "missing").string() + "/";
    Language = 1;
    EXPECT_FALSE(SaveOptions(nullptr));
    ASSERT_EQ(Errors.size(), 1);
    EXPECT_EQ(Errors[0], QStringLiteral("Не могу сохранить опции!"));
}

}  // namespace
}  // namespace zandrel
