#include "console_host.h"

#include "windows_host.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "console_cells.h"
#include "console_keys.h"
#include "console_restore.h"

namespace rt {

namespace {

// The decoder's own copies of the Win32 values, checked against the system's.
static_assert(win32::rightAltPressed == RIGHT_ALT_PRESSED);
static_assert(win32::leftAltPressed == LEFT_ALT_PRESSED);
static_assert(win32::rightCtrlPressed == RIGHT_CTRL_PRESSED);
static_assert(win32::leftCtrlPressed == LEFT_CTRL_PRESSED);
static_assert(win32::shiftPressed == SHIFT_PRESSED);
static_assert(win32::enhancedKey == ENHANCED_KEY);
static_assert(win32::vkCancel == VK_CANCEL && win32::vkNumpad0 == VK_NUMPAD0);
static_assert(win32::vkTab == VK_TAB && win32::vkShift == VK_SHIFT);
static_assert(win32::vkControl == VK_CONTROL && win32::vkMenu == VK_MENU);
static_assert(win32::vkCapital == VK_CAPITAL && win32::vkPrior == VK_PRIOR);
static_assert(VK_NEXT == VK_PRIOR + 1 && VK_END == VK_PRIOR + 2 && VK_HOME == VK_PRIOR + 3);
static_assert(VK_LEFT == VK_PRIOR + 4 && VK_UP == VK_PRIOR + 5 && VK_RIGHT == VK_PRIOR + 6);
static_assert(VK_DOWN == VK_PRIOR + 7);
static_assert(win32::vkSnapshot == VK_SNAPSHOT && win32::vkInsert == VK_INSERT);
static_assert(win32::vkDelete == VK_DELETE && win32::vkF1 == VK_F1 && VK_F12 == VK_F1 + 11);
static_assert(win32::vkNumLock == VK_NUMLOCK && win32::vkScroll == VK_SCROLL);
static_assert(win32::vkLeftShift == VK_LSHIFT && win32::vkRightMenu == VK_RMENU);
static_assert(win32::vkOemMinus == VK_OEM_MINUS);
static_assert(sizeof(ConsoleCell) == sizeof(CHAR_INFO));

// Keys only, no line editing or echo, no Ctrl-C signal, no mouse selection (which would freeze
// the program's output); size changes are reported.
constexpr DWORD inputMode = ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS;

struct BufferAndWindow {
  TerminalSize buffer;
  TerminalSize window;
};

BufferAndWindow sizesOf(HANDLE screen) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(screen, &info)) return {};
  return {TerminalSize{info.dwSize.Y, info.dwSize.X},
          TerminalSize{info.srWindow.Bottom - info.srWindow.Top + 1,
                       info.srWindow.Right - info.srWindow.Left + 1}};
}

// One write: the cells, `width` by `height`, at the buffer's top left row `top`.
void writeCells(HANDLE screen, const std::vector<ConsoleCell>& cells, int width, int height,
                int top) {
  SMALL_RECT area{0, static_cast<SHORT>(top), static_cast<SHORT>(width - 1),
                  static_cast<SHORT>(top + height - 1)};
  WriteConsoleOutputW(screen, reinterpret_cast<const CHAR_INFO*>(cells.data()),
                      COORD{static_cast<SHORT>(width), static_cast<SHORT>(height)}, COORD{0, 0},
                      &area);
}

// Rows (1-based) that differ between the two grids; {0, -1} when none does.
std::pair<int, int> changedRows(const CellGrid& shown, const CellGrid& next) {
  int first = 0;
  int last = -1;
  for (int row = 1; row <= screenRows; ++row) {
    for (int column = 1; column <= screenColumns; ++column) {
      if (shown.at(row, column) == next.at(row, column)) continue;
      if (first == 0) first = row;
      last = row;
      break;
    }
  }
  return {first, last};
}

}  // namespace

bool haveConsole() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) &&
         GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode);
}

std::unique_ptr<Host> makeWindowsHost() {
  return std::make_unique<ConsoleHost>(GetStdHandle(STD_INPUT_HANDLE),
                                       GetStdHandle(STD_OUTPUT_HANDLE));
}

ConsoleHost::ConsoleHost(HANDLE input, HANDLE output) : input_(input), userScreen_(output) {
  QueryPerformanceFrequency(&frequency_);
  wake_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  rememberConsole(input_, userScreen_, wake_);
  SetConsoleMode(input_, inputMode);
  ownScreen_ =
      CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
}

ConsoleHost::~ConsoleHost() {
  forgetConsole();
  if (ownScreen_ != INVALID_HANDLE_VALUE) CloseHandle(ownScreen_);
  if (wake_ != nullptr) CloseHandle(wake_);
}

void ConsoleHost::enterScreen() {
  // Entered at the first drawing, so the user's screen stays visible until then.
  screenEntered_ = true;
  if (!noteOwnScreenShown()) return;
  SetConsoleActiveScreenBuffer(ownScreen_);
  // A close or logoff may have given the console back meanwhile, from the handler's thread.
  if (consoleGivenBack()) SetConsoleActiveScreenBuffer(userScreen_);
  fitToWindow();
  shown_ = Shown::Nothing;
}

// The buffer as large as the window, so that nothing scrolls past the grid; whether the window
// or the buffer changed since the last fit. The size is set only where it differs: a console
// reports every setting as a size change, the same size included (Wine's does), and answering
// that report with another setting would keep the program busy for as long as it waits.
bool ConsoleHost::fitToWindow() {
  BufferAndWindow sizes = sizesOf(ownScreen_);
  const TerminalSize window = sizes.window;
  const bool set = window.rows > 0 && window.columns > 0 && sizes.buffer != window;
  if (set) {
    SetConsoleScreenBufferSize(
        ownScreen_, COORD{static_cast<SHORT>(window.columns), static_cast<SHORT>(window.rows)});
    sizes = sizesOf(ownScreen_);
  }
  const bool changed = set || sizes.window != size_ || sizes.buffer != fittedBuffer_;
  size_ = sizes.window;
  fittedBuffer_ = sizes.buffer;
  return changed;
}

void ConsoleHost::present(const CellGrid& cells, const CursorState& cursor) {
  if (!screenEntered_) enterScreen();
  paint(cells, cursor);
}

// Writes the rows that differ from the grid shown, all of the window when its picture is
// unknown, or the request to enlarge a window too small for the grid; the grid is kept for when
// the window holds it again.
void ConsoleHost::paint(const CellGrid& cells, const CursorState& cursor) {
  if (!holdsTheGrid(size_)) {
    if (shown_ != Shown::Request) {
      writeCells(ownScreen_, sizeRequestCells(size_), size_.columns, size_.rows, 0);
      CONSOLE_CURSOR_INFO hidden{static_cast<DWORD>(cursorHeightPercent(CursorShape::Underline)),
                                 FALSE};
      SetConsoleCursorInfo(ownScreen_, &hidden);
      shown_ = Shown::Request;
    }
  } else {
    if (shown_ != Shown::Grid) {
      paintWhole(cells);
    } else if (const auto [first, last] = changedRows(lastCells_, cells); first != 0) {
      writeCells(ownScreen_, gridCells(cells, first, last), screenColumns, last - first + 1,
                 first - 1);
    }
    paintCursor(cursor);
    shown_ = Shown::Grid;
  }
  // The repaint after a resize passes the kept grid itself.
  if (&cells != &lastCells_) lastCells_ = cells;
  lastCursor_ = cursor;
}

// The grid at the window's top left, blanks in the rest of a larger window: one write.
void ConsoleHost::paintWhole(const CellGrid& cells) {
  const int width = std::max(size_.columns, screenColumns);
  const int height = std::max(size_.rows, screenRows);
  std::vector<ConsoleCell> window(static_cast<std::size_t>(width * height));
  const std::vector<ConsoleCell> grid = gridCells(cells, 1, screenRows);
  for (int row = 0; row < screenRows; ++row) {
    std::copy_n(grid.begin() + row * screenColumns, screenColumns, window.begin() + row * width);
  }
  writeCells(ownScreen_, window, width, height, 0);
}

// Sets what differs from the cursor shown, all of it when the window showed no grid.
void ConsoleHost::paintCursor(const CursorState& cursor) {
  const bool known = shown_ == Shown::Grid;
  const CursorState& shown = lastCursor_;
  if (!known || cursor.visible != shown.visible || cursor.shape != shown.shape) {
    CONSOLE_CURSOR_INFO info{static_cast<DWORD>(cursorHeightPercent(cursor.shape)),
                             cursor.visible ? TRUE : FALSE};
    SetConsoleCursorInfo(ownScreen_, &info);
  }
  // Column 81, past the end of a full row, shows on the row's last cell.
  if (cursor.visible &&
      (!known || !shown.visible || cursor.row != shown.row || cursor.column != shown.column)) {
    SetConsoleCursorPosition(ownScreen_,
                             COORD{static_cast<SHORT>(std::min(cursor.column, screenColumns) - 1),
                                   static_cast<SHORT>(cursor.row - 1)});
  }
}

void ConsoleHost::ringBell() {
  // A storm of refused keys rings a few times a second.
  if (!bell_.ring(monotonicNow())) return;
  // BEL is a control character of the console itself: its processed output rings it.
  const wchar_t bell = L'\a';
  DWORD written = 0;
  WriteConsoleW(screenEntered_ ? ownScreen_ : userScreen_, &bell, 1, &written, nullptr);
}

void ConsoleHost::takeInput(std::vector<KeyEvent>& events) {
  const SizeNews sizes = readRecords(events);
  keys_.controlBreaks(takeBreakNotes(), events);
  if (!sizes.reported || !screenEntered_) return;
  // A report of the size the buffer was given last, with the window as it was, is that
  // setting's own: the picture stands.
  if (fitToWindow() || sizes.otherThanFitted) {
    shown_ = Shown::Nothing;
    paint(lastCells_, lastCursor_);
  }
}

// Decodes every record the console holds into `events`, without waiting; what the size records
// among them said.
ConsoleHost::SizeNews ConsoleHost::readRecords(std::vector<KeyEvent>& events) {
  SizeNews sizes;
  INPUT_RECORD records[64];
  for (;;) {
    DWORD waiting = 0;
    if (!GetNumberOfConsoleInputEvents(input_, &waiting) || waiting == 0) return sizes;
    DWORD count = 0;
    if (!ReadConsoleInputW(input_, records, std::min<DWORD>(waiting, 64), &count) || count == 0) {
      return sizes;
    }
    for (DWORD i = 0; i < count; ++i) {
      const INPUT_RECORD& record = records[i];
      if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) {
        const COORD size = record.Event.WindowBufferSizeEvent.dwSize;
        sizes.reported = true;
        if (TerminalSize{size.Y, size.X} != fittedBuffer_) sizes.otherThanFitted = true;
      }
      if (record.EventType != KEY_EVENT) continue;
      const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
      keys_.decode(
          ConsoleKeyRecord{key.bKeyDown != FALSE, key.wRepeatCount, key.wVirtualKeyCode,
                           key.wVirtualScanCode, static_cast<char16_t>(key.uChar.UnicodeChar),
                           key.dwControlKeyState},
          events);
    }
  }
}

void ConsoleHost::waitForInput(std::optional<MonoMicros> deadline) {
  DWORD timeout = INFINITE;
  if (deadline) {
    // Rounded up: a wait that ended before the deadline would only be started again.
    const MonoMicros left = std::max<MonoMicros>(0, *deadline - monotonicNow());
    timeout = static_cast<DWORD>(std::min<MonoMicros>((left + 999) / 1000, INFINITE - 1));
  }
  const HANDLE waitOn[] = {input_, wake_};
  WaitForMultipleObjects(2, waitOn, FALSE, timeout);
}

MonoMicros ConsoleHost::monotonicNow() {
  LARGE_INTEGER now{};
  QueryPerformanceCounter(&now);
  const std::int64_t ticks = now.QuadPart;
  const std::int64_t perSecond = frequency_.QuadPart;
  // Split, so that the product cannot overflow however long the machine has been running.
  return ticks / perSecond * 1'000'000 + ticks % perSecond * 1'000'000 / perSecond;
}

TimeOfDay ConsoleHost::timeOfDay() {
  // The precise system time: GetLocalTime advances only at the system timer's interrupt (about
  // every 16 ms), which would put every reaction time on that step instead of the hundredth.
  FILETIME utc{};
  GetSystemTimePreciseAsFileTime(&utc);
  SYSTEMTIME utcTime{};
  SYSTEMTIME local{};
  FileTimeToSystemTime(&utc, &utcTime);
  if (!SystemTimeToTzSpecificLocalTime(nullptr, &utcTime, &local)) local = utcTime;
  // The time in 100 ns units; local time differs from it by whole seconds.
  const std::uint64_t units = (std::uint64_t{utc.dwHighDateTime} << 32) | utc.dwLowDateTime;
  return TimeOfDay{local.wHour, local.wMinute, local.wSecond, local.wMilliseconds / 10,
                   static_cast<int>(units / 10 % 10'000)};
}

void ConsoleHost::endProcess(int status) {
  restoreConsole();
  std::exit(status);
}

}  // namespace rt
