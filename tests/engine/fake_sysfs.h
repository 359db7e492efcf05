// fake_sysfs.h — a throw-away folder laid out like /sys for the device temperature tests.
//
//   FakeSysfs   makes <temp dir>/moonforge_sysfs_<test><tag>_<pid> (unique per test and process,
//               as ctest runs tests side by side), writes files below it and removes it again.
//   READS_SYSFS whether this build reads the device temperature from sysfs at all.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace eng::test {

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
constexpr bool READS_SYSFS = true;
#else
constexpr bool READS_SYSFS = false;
#endif

class FakeSysfs {
public:
    // `tag` tells apart two folders of one test.
    explicit FakeSysfs(std::string_view tag = "") {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = info ? std::string(info->name()) : std::string("none");
        for (char& c : name)
            if (c == '/') c = '_';  // parameterised tests are named "Case/3"
        root_ = std::filesystem::path(::testing::TempDir()) /
                ("moonforge_sysfs_" + name + std::string(tag) + "_" + std::to_string(getpid()));
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
        std::filesystem::create_directories(root_);
    }
    ~FakeSysfs() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    FakeSysfs(const FakeSysfs&) = delete;
    FakeSysfs& operator=(const FakeSysfs&) = delete;

    std::string root() const { return root_.string(); }

    // Writes `content` to `relative` below the root, making the folders on the way.
    void Write(std::string_view relative, std::string_view content) const {
        const std::filesystem::path file = root_ / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << content;
    }
    void Battery(std::string_view supply, std::string_view content) const {
        Write("class/power_supply/" + std::string(supply) + "/temp", content);
    }
    void Zone(std::string_view zone, std::string_view content) const {
        Write("class/thermal/" + std::string(zone) + "/temp", content);
    }

private:
    std::filesystem::path root_;
};

}  // namespace eng::test
