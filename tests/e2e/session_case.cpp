#include "e2e/session_case.h"

#include <signal.h>

#include <gtest/gtest.h>

#include "e2e/terminal_bytes.h"

namespace rt::e2e {

namespace {

bool rowsShown(const ReactionSession& session, const std::vector<ExpectedRow>& rows) {
  for (const ExpectedRow& row : rows) {
    if (!session.showsRow(row.row, row.text)) return false;
    if (!row.colors.empty() && session.rowColors(row.row) != row.colors) return false;
  }
  return true;
}

void reportRows(const ReactionSession& session, const std::vector<ExpectedRow>& rows) {
  for (const ExpectedRow& row : rows) {
    EXPECT_EQ(session.rowText(row.row), padded(row.text, session.columns())) << "row " << row.row;
    if (!row.colors.empty()) {
      EXPECT_EQ(session.rowColors(row.row), row.colors) << "row " << row.row;
    }
  }
}

}  // namespace

void runCase(const SessionCase& c, Options options) {
  SCOPED_TRACE(c.name);
  ReactionSession session(options);
  ASSERT_TRUE(session.reachMenu()) << session.screenText();
  for (std::size_t index = 0; index < c.steps.size(); ++index) {
    SCOPED_TRACE("step " + std::to_string(index + 1));
    const Step& step = c.steps[index];
    if (!step.keys.empty()) session.send(step.keys);
    if (step.signal != 0) kill(session.pid(), step.signal);
    if (!session.waitFor([&] { return rowsShown(session, step.rows); }, 5s)) {
      reportRows(session, step.rows);
      FAIL() << session.screenText();
    }
    if (step.check) step.check(session);
  }
  if (!c.exitStatus) {
    EXPECT_FALSE(session.hasExited());
    return;
  }
  EXPECT_EQ(session.waitExit(5s), c.exitStatus);
  expectTerminalPutBack(session);
  if (c.afterExit) c.afterExit(session);
}

void expectTerminalPutBack(const ReactionSession& session) {
  EXPECT_TRUE(sameTermios(session.initialTermios(), session.slaveTermios()));
  EXPECT_FALSE(session.altScreenActive());
  EXPECT_TRUE(session.cursorVisible());
}

void expectPutBack(const ReactionSession& session) {
  expectTerminalPutBack(session);
  EXPECT_EQ(session.cursorStyle(), reportedCursorStyle);
  EXPECT_EQ(session.screenText().find("VORNEX"), std::string::npos) << session.screenText();
}

}  // namespace rt::e2e
