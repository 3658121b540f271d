// The program as a command: its arguments, and what it does without a terminal.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/command_run.h"
#include "e2e/reaction_session.h"
#include "support/scratch_folder.h"

namespace rt::e2e {
namespace {

const std::string noTerminal =
    "reaction-test: needs an interactive terminal on standard input and output\n";
const std::string tryHelp = "Try 'reaction-test --help' for more information.\n";
const std::string usage = "Usage: reaction-test [-h | -V | --log FILE | --stats FILE]\n";
const std::string versionStart = "reaction-test 24.02.98\nCopyright (C) ";
const std::string handMadeLog = std::string(REACTION_TEST_FIXTURES) + "/hand_made_log.csv";
const std::string summaryStart = "Level 1: 4 tests, 1 cheating notice, 0 too long to measure\n";
const std::string summaryErr = "reaction-test: '" + handMadeLog +
                               "': skipped 3 lines that cannot be read, the first at line 4\n";

// Every form of every option, and what the person gets: the status, the start of standard
// output, the whole of standard error. A log named without a terminal is not made.
TEST(CommandLine, EveryFormOfEveryOptionAndItsStatus) {
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string outStart;  // the start of standard output
    std::string err;
  };
  const test::ScratchFolder scratch{"reaction-command-line-options"};
  const std::string log = (scratch.path() / "log.csv").string();
  const Case cases[] = {
      {{"--help"}, 0, usage + "A reaction-time tester", ""},
      {{"-h"}, 0, usage, ""},
      {{"--he"}, 0, usage, ""},  // a long option may be cut short while it stays unambiguous
      {{"--help", "--"}, 0, usage, ""},
      {{"--version"}, 0, versionStart, ""},
      {{"-V"}, 0, versionStart, ""},
      {{"--", "-V"}, 2, "", "reaction-test: unexpected argument '-V'\n" + tryHelp},
      {{"--stats", handMadeLog}, 0, summaryStart, summaryErr},
      {{"--stats=" + handMadeLog}, 0, summaryStart, summaryErr},
      {{"--stats", handMadeLog, "--"}, 0, summaryStart, summaryErr},
      {{"--log", log}, 1, "", noTerminal},
      {{"--log=" + log}, 1, "", noTerminal},
      {{"--log", log, "--"}, 1, "", noTerminal},
      {{"--"}, 1, "", noTerminal},
      {{}, 1, "", noTerminal},
      // getopt's own messages.
      {{"--bogus"}, 2, "", "reaction-test: unrecognized option '--bogus'\n" + tryHelp},
      {{"-x"}, 2, "", "reaction-test: invalid option -- 'x'\n" + tryHelp},
      {{"--log"}, 2, "", "reaction-test: option '--log' requires an argument\n" + tryHelp},
      {{"--stats"}, 2, "", "reaction-test: option '--stats' requires an argument\n" + tryHelp},
      {{"--help=yes"},
       2,
       "",
       "reaction-test: option '--help' doesn't allow an argument\n" + tryHelp},
      // Operands, also after `--`, and more than one option.
      {{"1"}, 2, "", "reaction-test: unexpected argument '1'\n" + tryHelp},
      {{""}, 2, "", "reaction-test: unexpected argument ''\n" + tryHelp},
      {{"-"}, 2, "", "reaction-test: unexpected argument '-'\n" + tryHelp},
      {{"--", "x"}, 2, "", "reaction-test: unexpected argument 'x'\n" + tryHelp},
      {{"--", "--"}, 2, "", "reaction-test: unexpected argument '--'\n" + tryHelp},
      {{"--version", "--", "x"}, 2, "", "reaction-test: unexpected argument 'x'\n" + tryHelp},
      {{"--stats", "a.csv", "b.csv"},
       2,
       "",
       "reaction-test: unexpected argument 'b.csv'\n" + tryHelp},
      {{"--log", log, "--", "more"},
       2,
       "",
       "reaction-test: unexpected argument 'more'\n" + tryHelp},
      {{"--version", "--help"},
       2,
       "",
       "reaction-test: --help cannot follow --version: one option at a time\n" + tryHelp},
      {{"-hV"},
       2,
       "",
       "reaction-test: --version cannot follow --help: one option at a time\n" + tryHelp},
      {{"--log", log, "--stats", handMadeLog},
       2,
       "",
       "reaction-test: --stats cannot follow --log: one option at a time\n" + tryHelp},
      {{"--log", "a.csv", "--log", log},
       2,
       "",
       "reaction-test: --log cannot follow --log: one option at a time\n" + tryHelp},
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
  EXPECT_FALSE(std::filesystem::exists(log));
}

// On a terminal, each form of --log runs the program with the log, which gets its header at once.
TEST(CommandLine, EachFormOfTheLogOptionRunsTheProgramWithItsLog) {
  const test::ScratchFolder scratch{"reaction-command-line-log"};
  const std::string log = (scratch.path() / "log.csv").string();
  for (const std::string& form :
       {"--log '" + log + "'", "'--log=" + log + "'", "--log '" + log + "' --"}) {
    std::filesystem::remove(log);
    ReactionSession session("exec \"$0\" " + form, {});
    ASSERT_TRUE(session.reachMenu()) << form << "\n" << session.screenText();
    EXPECT_EQ(
        test::fileContents(log),
        "date and time,level,row,column,stimulus,key,outcome,shown time,precise ms,disturbed\n")
        << form;
    session.send("q\r");
    session.pumpFor(2500ms);
    EXPECT_EQ(session.pressUntilExit(" "), 0) << form;
  }
}

// The answers fit the 80-column terminal the program itself needs, without wrapping.
TEST(CommandLine, TheHelpAndTheVersionFitIn79Columns) {
  for (const char* request : {"--help", "--version"}) {
    std::istringstream lines(runWithoutTerminal({request}).out);
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
      ++number;
      EXPECT_LE(line.size(), 79u) << request << " line " << number << ": " << line;
    }
    EXPECT_GT(number, 3) << request;
  }
}

TEST(CommandLine, TheHelpNamesTheKeysTheLevelsTheOptionsAndTheManualPage) {
  const std::string help = runWithoutTerminal({"--help"}).out;
  for (const char* line :
       {"type 1, 2 or 3 and Enter", "H for help, Q to\nquit", "Ctrl-C", "Level 1: press any key",
        "Level 2: press A for a red square", "Level 3: press the key shown", "\n  -h, --help ",
        "\n  -V, --version ", "\n      --log FILE    append a line to FILE for every test",
        "\n      --stats FILE  print the summary of such a file",
        "\nThe manual page: man 6 reaction-test\n"}) {
    EXPECT_NE(help.find(line), std::string::npos) << line;
  }
}

// The GNU form: name and version, the copyright, the licence.
TEST(CommandLine, TheVersionNamesTheCopyrightAndTheLicence) {
  EXPECT_EQ(runWithoutTerminal({"--version"}).out,
            "reaction-test 24.02.98\n"
            "Copyright (C) 2026 The reaction-test developers.\n"
            "License MIT: <https://opensource.org/licenses/MIT>.\n"
            "This is free software: you are free to change and redistribute it.\n"
            "There is NO WARRANTY, to the extent permitted by law.\n");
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
