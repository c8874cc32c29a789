// A fixture that gives each test an empty directory of its own, removed after the test.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <string>

namespace quavel::test {

class ScratchDirTest : public ::testing::Test {
 protected:
  std::filesystem::path dir;

  void SetUp() override;
  void TearDown() override;
  // The path of `name` inside the scratch directory.
  std::string P(const std::string& name) const;
  // How many entries the scratch directory holds.
  std::size_t FileCount() const;
};

}  // namespace quavel::test
