// End-to-end cases as tables: a name, what is sent (keys, a signal) step by step, the rows the
// terminal must then show, and how the program ends.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "e2e/reaction_session.h"

namespace rt::e2e {

struct ExpectedRow {
  int row;
  std::string text;         // the whole row, padded with blanks
  std::string colors = {};  // as ReactionSession::rowColors gives them; empty: not checked
};

struct Step {
  std::string keys;                    // typed first
  int signal = 0;                      // then sent to the program, if not 0
  std::vector<ExpectedRow> rows = {};  // then waited for, all at once
  // Then checked, for what rows cannot say (the cursor, bells, nothing else happening).
  std::function<void(ReactionSession&)> check = {};
};

struct SessionCase {
  const char* name;
  std::vector<Step> steps;        // from the menu, reached with F1 presses
  std::optional<int> exitStatus;  // nullopt: still running after the last step
  std::function<void(ReactionSession&)> afterExit = {};
};

// Runs the case in a fresh session; failures name the case and the step.
void runCase(const SessionCase& c, Options options = {});

// Checks that every way out shares: the terminal's settings, screen and cursor as they were.
void expectTerminalPutBack(const ReactionSession& session);
// All that and more: the cursor's style as the terminal reported it at start, and nothing of the
// program's picture left on the main screen.
void expectPutBack(const ReactionSession& session);

}  // namespace rt::e2e
