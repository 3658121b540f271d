// The program as a command: its arguments, and what it does without a terminal.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/command_run.h"
#include "e2e/reaction_session.h"
#include "support/scratch_folder.h"

namespace rt::e2e {
namespace {

const std::string noTerminal =
    "reaction-test: needs an interactive terminal on standard input and output\n";

TEST(CommandLine, ArgumentsAndTheirAnswers) {
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string outStart;  // the start of standard output
    std::string err;
  };
  const Case cases[] = {
      {{"--help"},
       0,
       "Usage: reaction-test [--help | --version | --log FILE | --stats FILE]\nA reaction-time "
       "tester",
       ""},
      {{"--version"}, 0, "reaction-test 24.02.98\n", ""},
      {{"--help", "--"},
       0,
       "Usage: reaction-test [--help | --version | --log FILE | --stats FILE]\n",
       ""},
      {{"-h"}, 2, "", "reaction-test: unknown argument '-h' (try --help)\n"},
      {{"1"}, 2, "", "reaction-test: unknown argument '1' (try --help)\n"},
      {{""}, 2, "", "reaction-test: unknown argument '' (try --help)\n"},
      {{"--version", "--help"},
       2,
       "",
       "reaction-test: unexpected argument '--help' after --version (try --help)\n"},
      {{"--version", "--", "x"},
       2,
       "",
       "reaction-test: unexpected argument 'x' after --version (try --help)\n"},
      // `--` ends the options: alone it leaves the program to run, and nothing may follow it.
      {{"--", "x"}, 2, "", "reaction-test: unknown argument 'x' (try --help)\n"},
      {{"--", "--help"}, 2, "", "reaction-test: unknown argument '--help' (try --help)\n"},
      {{"--", "--"}, 2, "", "reaction-test: unknown argument '--' (try --help)\n"},
      {{"--"}, 1, "", noTerminal},
      {{}, 1, "", noTerminal},
  };
  for (const Case& c : cases) {
    std::string name = c.arguments.empty() ? "no arguments" : "";
    for (const std::string& argument : c.arguments) name += "'" + argument + "' ";
    const Finished finished = runWithoutTerminal(c.arguments);
    EXPECT_EQ(finished.status, c.status) << name;
    EXPECT_EQ(finished.out.substr(0, c.outStart.size()), c.outStart) << name;
    EXPECT_EQ(finished.out.empty(), c.outStart.empty()) << name << ": " << finished.out;
    EXPECT_EQ(finished.err, c.err) << name;
  }
}

TEST(CommandLine, TheHelpNamesTheKeysTheLevelsAndTheManualPage) {
  const std::string help = runWithoutTerminal({"--help"}).out;
  for (const char* line :
       {"type 1, 2 or 3 and Enter", "H for help, Q to quit", "Ctrl-C", "Level 1: press any key",
        "Level 2: press A for a red square", "Level 3: press the key shown", "--version",
        "\nThe manual page: man 6 reaction-test\n"}) {
    EXPECT_NE(help.find(line), std::string::npos) << line;
  }
}

// The GNU form: name and version, the copyright, the licence in one line.
TEST(CommandLine, TheVersionNamesTheCopyrightAndTheLicence) {
  EXPECT_EQ(runWithoutTerminal({"--version"}).out,
            "reaction-test 24.02.98\n"
            "Copyright (C) 2026 The reaction-test developers.\n"
            "License MIT: <https://opensource.org/licenses/MIT>. This is free software: you are "
            "free to change and redistribute it. There is NO WARRANTY, to the extent permitted by "
            "law.\n");
}

// An answer that cannot be written is an error, not a silent success.
TEST(CommandLine, AnAnswerThatCannotBeWrittenFails) {
  struct Case {
    std::string redirect;
    std::string err;
  };
  const Case cases[] = {
      {">/dev/full", "reaction-test: write error: No space left on device\n"},
      {">&-", "reaction-test: write error: Bad file descriptor\n"},
  };
  for (const Case& c : cases) {
    for (const char* request : {"--help", "--version"}) {
      const Finished finished =
          run({"/bin/sh", "-c", "exec \"$0\" \"$1\" " + c.redirect, REACTION_TEST_BINARY, request});
      EXPECT_EQ(finished.status, 1) << request << " " << c.redirect;
      EXPECT_EQ(finished.err, c.err) << request << " " << c.redirect;
    }
  }
}

// Half a terminal is no terminal: the program says so on standard error and leaves the terminal
// alone, without a single byte of its own on it.
TEST(CommandLine, WithoutATerminalOnBothSidesItSaysSoAndTouchesNothing) {
  const test::ScratchFolder scratch{"reaction-command-line-e2e"};
  const std::string output = (scratch.path() / "output").string();
  const std::string redirects[] = {"< /dev/null", "> " + output, "< /dev/null > " + output,
                                   "< /dev/zero"};
  for (const std::string& redirect : redirects) {
    std::filesystem::remove(output);
    ReactionSession terminal("exec \"$0\" " + redirect, {});
    EXPECT_EQ(terminal.waitExit(10s), 1) << redirect;
    // Standard error is the terminal, which turns the newline into CR LF.
    EXPECT_EQ(terminal.output(), noTerminal.substr(0, noTerminal.size() - 1) + "\r\n") << redirect;
    EXPECT_TRUE(sameTermios(terminal.initialTermios(), terminal.slaveTermios())) << redirect;
    EXPECT_FALSE(terminal.altScreenActive()) << redirect;
    // Nothing in the file, where there is one.
    EXPECT_EQ(test::fileContents(output), "") << redirect;
  }
}

}  // namespace
}  // namespace rt::e2e
