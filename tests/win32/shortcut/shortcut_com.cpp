// COM for the whole test program, as the launcher starts it once per run.
#include <gtest/gtest.h>
#include <objbase.h>

namespace {

class ComEnvironment : public ::testing::Environment {
  public:
    void SetUp() override { ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr))); }
    void TearDown() override { CoUninitialize(); }
};

::testing::Environment *const com = ::testing::AddGlobalTestEnvironment(new ComEnvironment);

} // namespace
