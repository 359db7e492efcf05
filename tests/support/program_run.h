// program_run.h — runs the moonforge executable from a test and keeps what it printed.
//
// RunMoonforge starts "<env> <binary> <args>" through the shell (the tests' own fixed command
// lines), reads its standard output to the end and its standard error from a temporary file,
// and returns both with the exit code. TempPath names files of this test process, since ctest
// runs tests side by side.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace test_support {

struct ProgramRun {
    int exitCode = -1;  // -1: it did not start or did not exit normally
    std::string out;    // stdout
    std::string err;    // stderr
};

inline std::string TempPath(const std::string& stem) {
    return ::testing::TempDir() + stem + "_" + std::to_string(getpid());
}

inline ProgramRun RunMoonforge(const std::string& binary, const std::string& env,
                               const std::string& args) {
    const std::string errPath = TempPath("moonforge_stderr.txt");
    const std::string cmd = env + " " + binary + " " + args + " 2>" + errPath;
    ProgramRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    const int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream err(errPath);
    r.err.assign(std::istreambuf_iterator<char>(err), {});
    return r;
}

}  // namespace test_support
