// The Windows console host on a real console (Wine's, inside a pseudo-terminal): key records put
// into the console's input, the picture read back from the screen buffer it shows, Ctrl-Break,
// and the console given back.
#include "console_host.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "console.h"
#include "key_codes.h"
#include "program.h"
#include "support/event_names.h"
#include "support/known_rows.h"
#include "test_console.h"

namespace rt {
namespace {

using namespace wintest;
using namespace std::chrono_literals;

std::string ext(int scan) { return extendedKey(static_cast<ScanCode>(scan)); }

std::vector<INPUT_RECORD> join(std::initializer_list<std::vector<INPUT_RECORD>> parts) {
  std::vector<INPUT_RECORD> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Ctrl-Break in this process, as the console delivers it.
std::string breakHere() { return deliverControlEvent(GetCurrentProcess(), CTRL_BREAK_EVENT, 5s); }

class ConsoleHostTest : public ConsoleTest {};

// The console host on the test's console, with the banner drawn and sent out.
struct BannerOnTheHost {
  explicit BannerOnTheHost(TestConsole& console)
      : host(console.input(), console.userScreen()), screen(host), program(screen) {
    screen.clearScreen();
    program.drawBanner();
    screen.clockSeconds();  // the held picture goes out when the program next reads the clock
  }
  ConsoleHost host;
  Console screen;
  Program program;
};

// A wait for input with a 20 s deadline while another thread, 200 ms on, does `act`: the events
// taken after it, and when it ended.
struct WakingWait {
  std::vector<KeyEvent> events;
  MonoMicros deadline;
  MonoMicros woke;
};
WakingWait waitWhileAThreadActs(ConsoleHost& host, const std::function<void()>& act) {
  std::thread actor([&] {
    std::this_thread::sleep_for(200ms);
    act();
  });
  WakingWait wait{{}, host.monotonicNow() + 20'000'000, 0};
  host.waitForInput(wait.deadline);
  wait.woke = host.monotonicNow();
  actor.join();
  host.takeInput(wait.events);
  return wait;
}

TEST_F(ConsoleHostTest, KeyRecordsInTheConsoleInputDecodeToKeyDowns) {
  struct Case {
    const char* name;
    std::vector<INPUT_RECORD> records;
    std::vector<std::string> keys;
  };
  const Case cases[] = {
      {"letters and digits", typed("aZ7"), {"a", "Z", "7"}},
      {"Enter", typed("\r"), {keys::enter}},
      {"F1", keyTap(VK_F1, 0x3B, 0), {keys::f1}},
      {"the arrows",
       join({keyTap(VK_UP, 0x48, 0, ENHANCED_KEY), keyTap(VK_DOWN, 0x50, 0, ENHANCED_KEY),
             keyTap(VK_LEFT, 0x4B, 0, ENHANCED_KEY), keyTap(VK_RIGHT, 0x4D, 0, ENHANCED_KEY)}),
       {keys::up, keys::down, keys::left, keys::right}},
      {"Ctrl-Left", keyTap(VK_LEFT, 0x4B, 0, LEFT_CTRL_PRESSED | ENHANCED_KEY), {ext(115)}},
      {"Shift-F1", keyTap(VK_F1, 0x3B, 0, SHIFT_PRESSED), {ext(84)}},
      {"Alt-F1", keyTap(VK_F1, 0x3B, 0, LEFT_ALT_PRESSED), {ext(104)}},
      {"Alt-Q", keyTap('Q', 0x10, L'q', LEFT_ALT_PRESSED), {ext(16)}},
      {"Alt-1", keyTap('1', 0x02, L'1', LEFT_ALT_PRESSED), {ext(120)}},
      {"Ctrl-C is a key", keyTap('C', 0x2E, 3, LEFT_CTRL_PRESSED), {keys::ctrlC}},
      {"e acute in code page 437", keyTap(0, 0, L'\u00E9'), {"\x82"}},
      {"a key-up alone does nothing", {keyRecord(false, 'A', 0x1E, L'a')}, {}},
  };
  ConsoleHost host(console.input(), console.userScreen());
  for (const Case& c : cases) {
    console.put(c.records);
    std::vector<KeyEvent> events;
    host.takeInput(events);
    EXPECT_EQ(eventNames(events), keyDownNames(c.keys)) << c.name;
  }
  // A lone left Shift is a key-down that types nothing, named for the record.
  console.put(leftShiftTap());
  std::vector<KeyEvent> events;
  host.takeInput(events);
  EXPECT_EQ(eventNames(events), std::vector<std::string>{"Shift"});
}

TEST_F(ConsoleHostTest, AWaitEndsWhenAKeyArrives) {
  ConsoleHost host(console.input(), console.userScreen());
  const WakingWait wait = waitWhileAThreadActs(host, [&] { console.put(typed("k")); });
  EXPECT_EQ(eventNames(wait.events), keyDownNames({"k"}));
  EXPECT_LT(wait.woke, wait.deadline - 10'000'000) << "the wait ran on to its deadline";
}

TEST_F(ConsoleHostTest, ALoneLeftShiftEndsAPauseAndTypesNothing) {
  ConsoleHost host(console.input(), console.userScreen());
  Console screen(host);
  std::thread presser([&] {
    // Only a key-down after the pause's start ends it.
    std::this_thread::sleep_for(500ms);
    console.put(leftShiftTap());
  });
  const MonoMicros start = host.monotonicNow();
  screen.pauseSeconds(20);
  const MonoMicros end = host.monotonicNow();
  presser.join();
  EXPECT_LT(end - start, 10'000'000) << "the pause did not end at the Shift key-down";
  EXPECT_EQ(keyName(screen.readKey()), "none");
}

TEST_F(ConsoleHostTest, CtrlBreakWakesTheWaitAndIsTheBreak) {
  ConsoleHost host(console.input(), console.userScreen());
  std::string how;
  const WakingWait wait = waitWhileAThreadActs(host, [&] { how = breakHere(); });
  EXPECT_EQ(eventNames(wait.events), std::vector<std::string>{"<break>"}) << "delivered by " << how;
  EXPECT_LT(wait.woke, wait.deadline - 10'000'000) << "the break did not wake the wait";
}

TEST_F(ConsoleHostTest, ThePictureReadBackShowsTheBannerCellsAndColours) {
  ConsoleHost host(console.input(), console.userScreen());
  Console screen(host);
  Program program(screen);
  screen.clearScreen();
  program.drawBanner();
  screen.moveCursor(4, 1);
  screen.setColor(14);
  screen.printText("\xDB\xDB\x82");
  screen.clockSeconds();  // the held picture goes out when the program next reads the clock
  EXPECT_FALSE(console.showsUserScreen()) << "the program's screen is not apart from the user's";
  EXPECT_EQ(console.rowText(1), test::bannerRow1);
  EXPECT_EQ(console.rowColors(1), steadyColors(test::bannerColors1));
  EXPECT_EQ(console.rowText(2), test::bannerRow2);
  EXPECT_EQ(console.rowColors(2), steadyColors(test::bannerColors2));
  EXPECT_EQ(console.rowText(4), test::rowWith(1, "\u2588\u2588\u00E9"));
  EXPECT_EQ(console.rowColors(4), "eee" + std::string(77, '.'));
  EXPECT_EQ(console.rowText(3), test::blankRow);
  EXPECT_EQ(console.rowText(25), test::blankRow) << console.screenText();
}

TEST_F(ConsoleHostTest, TheCursorShowsWhereTheLineEditorWaits) {
  ConsoleHost host(console.input(), console.userScreen());
  CellGrid cells;
  host.present(cells, CursorState{true, CursorShape::HalfBlock, 5, 62});
  const HANDLE shown = shownScreen();
  CONSOLE_CURSOR_INFO cursor{};
  CONSOLE_SCREEN_BUFFER_INFO info{};
  GetConsoleCursorInfo(shown, &cursor);
  GetConsoleScreenBufferInfo(shown, &info);
  EXPECT_TRUE(cursor.bVisible);
  EXPECT_EQ(cursor.dwSize, 50u);
  EXPECT_EQ(info.dwCursorPosition.Y, 4);
  EXPECT_EQ(info.dwCursorPosition.X, 61);
  host.present(cells, CursorState{false, CursorShape::Underline, 5, 62});
  GetConsoleCursorInfo(shown, &cursor);
  EXPECT_FALSE(cursor.bVisible);
  CloseHandle(shown);
}

// Resizes the screen buffer shown, window and buffer together, as a console window's frame or a
// terminal's resize does.
void resizeShownScreen(SHORT columns, SHORT rows) {
  const HANDLE shown = shownScreen();
  CONSOLE_SCREEN_BUFFER_INFO info{};
  GetConsoleScreenBufferInfo(shown, &info);
  const SMALL_RECT window{0, 0, static_cast<SHORT>(columns - 1), static_cast<SHORT>(rows - 1)};
  if (columns < info.dwSize.X || rows < info.dwSize.Y) {
    SetConsoleWindowInfo(shown, TRUE, &window);
    SetConsoleScreenBufferSize(shown, COORD{columns, rows});
  } else {
    SetConsoleScreenBufferSize(shown, COORD{columns, rows});
    SetConsoleWindowInfo(shown, TRUE, &window);
  }
  CloseHandle(shown);
}

TEST_F(ConsoleHostTest, ASmallWindowShowsTheRequestAndAResizeDrawsTheWholeGrid) {
  BannerOnTheHost shown(console);
  ConsoleHost& host = shown.host;
  Console& screen = shown.screen;
  ASSERT_EQ(console.rowText(1), test::bannerRow1);

  resizeShownScreen(60, 20);
  std::vector<KeyEvent> events;
  ASSERT_TRUE(console.waitFor(
      [&] {
        host.takeInput(events);
        return console.rowText(11).starts_with(std::string(22, ' ') + "It is now 60x20.");
      },
      5s))
      << console.screenText();
  EXPECT_EQ(
      console.rowText(10).substr(0, 60),
      std::string(7, ' ') + "Please enlarge the terminal to at least 80x25." + std::string(7, ' '));
  EXPECT_EQ(console.rowText(1).substr(0, 60), std::string(60, ' '));

  // The grid goes on meanwhile; once the window holds it again, it is drawn whole.
  screen.moveCursor(4, 1);
  screen.printText("meanwhile");
  screen.clockSeconds();
  resizeShownScreen(80, 25);
  ASSERT_TRUE(console.waitFor(
      [&] {
        host.takeInput(events);
        return console.rowText(1) == test::bannerRow1;
      },
      5s))
      << console.screenText();
  EXPECT_EQ(console.rowColors(1), steadyColors(test::bannerColors1));
  EXPECT_EQ(console.rowText(2), test::bannerRow2);
  EXPECT_EQ(console.rowText(4), test::rowWith(1, "meanwhile"));
  EXPECT_EQ(console.rowText(11), test::blankRow);
  EXPECT_TRUE(events.empty());
}

// With nothing typed, a wait lasts to its deadline: after the first picture, whose buffer the
// host fitted to the window, and after each look at the input. Wine's console reports every
// setting of a buffer's size, an unchanged one too, as a size record; a host that answered it by
// setting the size again would never wait.
TEST_F(ConsoleHostTest, WithNothingTypedAWaitLastsToItsDeadline) {
  BannerOnTheHost shown(console);
  ConsoleHost& host = shown.host;
  ASSERT_EQ(console.rowText(1), test::bannerRow1);
  constexpr MonoMicros wait = 500'000;
  for (int look = 1; look <= 3; ++look) {
    std::vector<KeyEvent> events;
    host.takeInput(events);
    EXPECT_TRUE(events.empty()) << "look " << look;
    const MonoMicros start = host.monotonicNow();
    host.waitForInput(start + wait);
    // A clock step's leeway at the deadline; a wake-up ends the wait at once.
    EXPECT_GE(host.monotonicNow() - start, wait - 20'000) << "look " << look;
  }
  EXPECT_EQ(console.rowText(1), test::bannerRow1);
}

TEST_F(ConsoleHostTest, TheConsoleIsGivenBackWhenTheHostEnds) {
  {
    ConsoleHost host(console.input(), console.userScreen());
    host.present(CellGrid{}, CursorState{});
    EXPECT_FALSE(console.showsUserScreen());
    DWORD mode = 0;
    GetConsoleMode(console.input(), &mode);
    EXPECT_EQ(mode & (ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT), 0u)
        << "Ctrl-C must be a key and keys must come one by one";
  }
  expectConsoleBack();
}

double secondsOfDay(const SYSTEMTIME& time) {
  return time.wHour * 3600.0 + time.wMinute * 60.0 + time.wSecond + time.wMilliseconds / 1000.0;
}

TEST_F(ConsoleHostTest, TheClocksAreTheLocalTimeToTheHundredthAndMicroseconds) {
  ConsoleHost host(console.input(), console.userScreen());
  SYSTEMTIME before{};
  SYSTEMTIME after{};
  GetLocalTime(&before);
  const TimeOfDay now = host.timeOfDay();
  GetLocalTime(&after);
  const double seconds =
      now.hours * 3600.0 + now.minutes * 60.0 + now.seconds + now.hundredths / 100.0;
  // The system's local time may lag a timer step behind the precise one.
  if (secondsOfDay(after) >= secondsOfDay(before)) {  // not across midnight
    EXPECT_GE(seconds, secondsOfDay(before) - 0.02);
    EXPECT_LE(seconds, secondsOfDay(after) + 0.02);
  }
  EXPECT_LT(now.hundredths, 100);

  const MonoMicros start = host.monotonicNow();
  Sleep(100);
  const MonoMicros elapsed = host.monotonicNow() - start;
  EXPECT_GE(elapsed, 90'000) << "not microseconds";
  EXPECT_LT(elapsed, 5'000'000) << "not microseconds";
}

TEST_F(ConsoleHostTest, ACrashGivesTheConsoleBackToo) {
  struct Case {
    const wchar_t* how;
    DWORD status;
  };
  const Case cases[] = {{L"access-violation", 0xC0000005}, {L"abort", 3}};
  for (const Case& c : cases) {
    ChildProgram program(CRASHING_HOST_EXE, c.how, ChildProgram::Output::Console);
    ASSERT_TRUE(program.started()) << program.trouble();
    ASSERT_TRUE(console.waitFor([&] { return console.rowText(1).starts_with("X "); }, 10s))
        << console.screenText();
    console.put(typed("x"));
    const std::optional<DWORD> status = program.waitExit(10s);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, c.status);
    expectConsoleBack();
  }
}

}  // namespace
}  // namespace rt
