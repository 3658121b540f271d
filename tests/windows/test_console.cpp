/*
 * Drives the Windows console under test and the programs started on it. Keys go in as input
 * records through the opened input handle, and the screen comes back as cells read from whichever
 * buffer is shown, turned into strings that waitFor can poll. The fixture empties the input and
 * notes the console's state before a test, compares against that note on request and gives the
 * console back afterwards. Child programs get console handles, pipes or the saved standard
 * handles; keepConsoleHandles must have run first for the last of these.
 */
#include "test_console.h"

#include <tlhelp32.h>

#include <algorithm>
#include <cstdint>
#include <cwctype>
#include <sstream>
#include <thread>

#include "cp437.h"

namespace rt::wintest {

namespace {

// The handle is inheritable, so it can be handed to a child as a standard handle when
// CreateProcessW is told to inherit. Opening CONOUT$ gives the screen buffer active at that
// moment.
HANDLE openConsole(const wchar_t* name) {
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                     &inheritable, OPEN_EXISTING, 0, nullptr);
}

std::vector<CHAR_INFO> readRow(int row) {
  std::vector<CHAR_INFO> cells(80);
  const HANDLE screen = shownScreen();
  SMALL_RECT area{0, static_cast<SHORT>(row - 1), 79, static_cast<SHORT>(row - 1)};
  if (!ReadConsoleOutputW(screen, cells.data(), COORD{80, 1}, COORD{0, 0}, &area)) {
    cells.assign(80, CHAR_INFO{});
  }
  CloseHandle(screen);
  return cells;
}

std::string narrow(const std::wstring& text) {
  std::string out;
  for (wchar_t c : text) appendUtf8(out, static_cast<char32_t>(c));
  return out;
}

}  // namespace

HANDLE shownScreen() { return openConsole(L"CONOUT$"); }

namespace {
// The standard handles this program got from the console, before the report took standard
// output.
HANDLE consoleHandles[3] = {nullptr, nullptr, nullptr};
// In the same order as consoleHandles; the loops that save, swap and restore the handles use one
// index for both arrays.
constexpr DWORD standardHandles[3] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
}  // namespace

void keepConsoleHandles() {
  // Copies: the report's reopening of standard output closes the handle itself.
  for (int i = 0; i < 3; ++i) {
    DuplicateHandle(GetCurrentProcess(), GetStdHandle(standardHandles[i]), GetCurrentProcess(),
                    &consoleHandles[i], 0, FALSE, DUPLICATE_SAME_ACCESS);
  }
}

void ignoreBreaks() {
  // Returning TRUE ends the handling, so the default handler, which would end this process, is not
  // reached. Other events get FALSE and go on to the next handler.
  SetConsoleCtrlHandler(
      [](DWORD event) -> BOOL { return event == CTRL_BREAK_EVENT || event == CTRL_C_EVENT; }, TRUE);
}

INPUT_RECORD keyRecord(bool keyDown, WORD virtualKey, WORD scanCode, wchar_t character,
                       DWORD controlKeyState) {
  INPUT_RECORD record{};
  record.EventType = KEY_EVENT;
  KEY_EVENT_RECORD& key = record.Event.KeyEvent;
  key.bKeyDown = keyDown ? TRUE : FALSE;
  key.wRepeatCount = 1;
  key.wVirtualKeyCode = virtualKey;
  key.wVirtualScanCode = scanCode;
  key.uChar.UnicodeChar = character;
  key.dwControlKeyState = controlKeyState;
  return record;
}

std::vector<INPUT_RECORD> keyTap(WORD virtualKey, WORD scanCode, wchar_t character,
                                 DWORD controlKeyState) {
  return {keyRecord(true, virtualKey, scanCode, character, controlKeyState),
          keyRecord(false, virtualKey, scanCode, character, controlKeyState)};
}

// Letters and digits use their uppercase character code as the virtual key: both "a" and "A" give
// 0x41, and only "A" carries SHIFT_PRESSED. Enter and Space get their own key codes. Other
// characters, such as "!", go with virtual key 0 and are known by the character alone. The step
// through unsigned char keeps bytes above 127 from turning into large wide values.
std::vector<INPUT_RECORD> typed(std::string_view text) {
  std::vector<INPUT_RECORD> records;
  for (char c : text) {
    const auto character = static_cast<wchar_t>(static_cast<unsigned char>(c));
    WORD vk = 0;
    if (std::iswalnum(character)) vk = static_cast<WORD>(std::towupper(character));
    if (c == '\r') vk = VK_RETURN;
    if (c == ' ') vk = VK_SPACE;
    const DWORD state = std::iswupper(character) ? SHIFT_PRESSED : 0;
    for (const INPUT_RECORD& record : keyTap(vk, 0, character, state)) records.push_back(record);
  }
  return records;
}

// Built from keyRecord because keyTap puts one state on both records: here Shift counts as held in
// the down record and no longer in the up record.
std::vector<INPUT_RECORD> leftShiftTap() {
  return {keyRecord(true, VK_SHIFT, 0x2A, 0, SHIFT_PRESSED), keyRecord(false, VK_SHIFT, 0x2A, 0)};
}

std::string describe(const ConsoleState& state) {
  std::ostringstream out;
  out << std::hex << "input mode 0x" << state.inputMode << ", output mode 0x" << state.outputMode
      << std::dec << ", code pages " << state.inputCodePage << "/" << state.outputCodePage
      << ", cursor " << state.cursorSize << "% " << (state.cursorVisible ? "shown" : "hidden");
  return out.str();
}

// userScreen_ stays with the buffer shown at construction, so the object must be made before a
// tested program switches to a screen of its own.
TestConsole::TestConsole() : input_(openConsole(L"CONIN$")), userScreen_(openConsole(L"CONOUT$")) {}

TestConsole::~TestConsole() {
  CloseHandle(input_);
  CloseHandle(userScreen_);
}

void TestConsole::put(const std::vector<INPUT_RECORD>& records) const {
  DWORD written = 0;
  WriteConsoleInputW(input_, records.data(), static_cast<DWORD>(records.size()), &written);
}

// Output mode and cursor are read from the user's buffer, not the shown one, so two states can be
// compared even if a program has put up another buffer in between.
ConsoleState TestConsole::state() const {
  ConsoleState state;
  GetConsoleMode(input_, &state.inputMode);
  GetConsoleMode(userScreen_, &state.outputMode);
  state.inputCodePage = GetConsoleCP();
  state.outputCodePage = GetConsoleOutputCP();
  CONSOLE_CURSOR_INFO cursor{};
  GetConsoleCursorInfo(userScreen_, &cursor);
  state.cursorSize = cursor.dwSize;
  state.cursorVisible = cursor.bVisible;
  return state;
}

void TestConsole::giveBack(const ConsoleState& state) const {
  SetConsoleActiveScreenBuffer(userScreen_);
  SetConsoleMode(input_, state.inputMode);
  // Drops keys the ended program left unread, which the next reader of the console would otherwise
  // receive.
  FlushConsoleInputBuffer(input_);
}

std::string TestConsole::rowText(int row) const {
  std::wstring text;
  for (const CHAR_INFO& cell : readRow(row)) text += cell.Char.UnicodeChar;
  return narrow(text);
}

std::string TestConsole::rowColors(int row) const {
  static constexpr char digits[] = "0123456789abcdef";
  std::string colors;
  for (const CHAR_INFO& cell : readRow(row)) {
    // Only the low four bits count, so the background is left out: attribute 0x1E gives "e". A
    // space gives "." whatever its attribute.
    colors += cell.Char.UnicodeChar == L' ' ? '.' : digits[cell.Attributes & 15];
  }
  return colors;
}

std::string TestConsole::screenText() const {
  std::string text;
  for (int row = 1; row <= 25; ++row) text += rowText(row) + "|\n";
  return text;
}

// Saves the top left cell of the user's buffer, writes the mark there, looks for it through the
// shown screen and puts the saved cell back. The mark is on view for a moment, so a program
// drawing in that corner at the same time could disturb the answer.
bool TestConsole::showsUserScreen() const {
  // A mark in the user's buffer is seen through CONOUT$ only while that buffer is shown.
  const HANDLE screen = shownScreen();
  CONSOLE_SCREEN_BUFFER_INFO shown{};
  CONSOLE_SCREEN_BUFFER_INFO user{};
  GetConsoleScreenBufferInfo(screen, &shown);
  GetConsoleScreenBufferInfo(userScreen_, &user);
  CHAR_INFO mark{};
  mark.Char.UnicodeChar = L'#';
  mark.Attributes = 0x5A;
  CHAR_INFO before{};
  SMALL_RECT corner{0, 0, 0, 0};
  ReadConsoleOutputW(userScreen_, &before, COORD{1, 1}, COORD{0, 0}, &corner);
  // The console calls write the area they really covered back into the rectangle, so it is set
  // again before each use.
  corner = {0, 0, 0, 0};
  WriteConsoleOutputW(userScreen_, &mark, COORD{1, 1}, COORD{0, 0}, &corner);
  CHAR_INFO seen{};
  corner = {0, 0, 0, 0};
  ReadConsoleOutputW(screen, &seen, COORD{1, 1}, COORD{0, 0}, &corner);
  corner = {0, 0, 0, 0};
  WriteConsoleOutputW(userScreen_, &before, COORD{1, 1}, COORD{0, 0}, &corner);
  CloseHandle(screen);
  return seen.Char.UnicodeChar == L'#' && seen.Attributes == 0x5A;
}

// The condition is looked at before the clock, so it is tried at least once even with a timeout of
// 0, and once more after the last sleep. With 50 ms the looks come at about 0, 20, 40 and 60 ms,
// and the last one can still succeed.
bool TestConsole::waitFor(const std::function<bool()>& condition, milliseconds timeout,
                          const std::function<void()>& meanwhile) const {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (meanwhile) meanwhile();
    if (condition()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(milliseconds(20));
  }
}

// The whole row must match: `text` has to include the blanks that fill it to 80 columns.
bool TestConsole::waitForRow(int row, const std::string& text, milliseconds timeout) const {
  return waitFor([&] { return rowText(row) == text; }, timeout);
}

void ConsoleTest::SetUp() {
  FlushConsoleInputBuffer(console.input());
  before = console.state();
}

// Runs after a failed assertion too, and before the `console` member closes its handles.
void ConsoleTest::TearDown() { console.giveBack(before); }

void ConsoleTest::expectConsoleBack() const {
  EXPECT_TRUE(console.showsUserScreen()) << "the user's screen is not back";
  EXPECT_EQ(console.state(), before)
      << "now: " << describe(console.state()) << "\nbefore: " << describe(before);
}

// Numbers 16 to 31 lose their fifth bit: "k" is 20, and 20 & 15 is 4, so it becomes "4". Dots and
// characters outside the 32 digits pass unchanged.
std::string steadyColors(const std::string& colors) {
  static constexpr char digits[] = "0123456789abcdefghijklmnopqrstuv";
  static constexpr char steady[] = "0123456789abcdef";
  std::string out;
  for (char c : colors) {
    const char* at = c == '.' ? nullptr : std::char_traits<char>::find(digits, 32, c);
    out += at == nullptr ? c : steady[(at - digits) & 15];
  }
  return out;
}

// Only a path starting with "/" gets the drive: "/build/a.exe" becomes "Z:\build\a.exe", while
// "build/a.exe" becomes "build\a.exe".
std::wstring windowsPath(std::string_view path) {
  std::wstring out = !path.empty() && path.front() == '/' ? L"Z:" : L"";
  for (char c : path) out += c == '/' ? L'\\' : static_cast<wchar_t>(c);
  return out;
}

ChildProgram::ChildProgram(std::string_view exe, std::wstring_view arguments, Output output) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  // Given no handles, the program gets the console's own as this program's standard handles
  // were at its start, as from a shell.
  const bool handlesGiven = output != Output::ConsoleDefaults;
  HANDLE ownHandles[3] = {nullptr, nullptr, nullptr};
  if (!handlesGiven) {
    // Without STARTF_USESTDHANDLES the handles filled in below are ignored and the child takes
    // this process's standard handles, which are therefore exchanged until CreateProcessW has
    // returned. The exchange holds for the whole process, so no other thread should use standard
    // handles meanwhile.
    startup.dwFlags = 0;
    for (int i = 0; i < 3; ++i) {
      ownHandles[i] = GetStdHandle(standardHandles[i]);
      SetStdHandle(standardHandles[i], consoleHandles[i]);
    }
  }
  const HANDLE input = openConsole(L"CONIN$");
  HANDLE out = nullptr;
  HANDLE err = nullptr;
  if (output == Output::Pipes) {
    CreatePipe(&outRead_, &out, &inheritable, 1 << 16);
    CreatePipe(&errRead_, &err, &inheritable, 1 << 16);
    // The child needs only the write ends; the read ends stay with this process.
    SetHandleInformation(outRead_, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(errRead_, HANDLE_FLAG_INHERIT, 0);
  } else {
    out = openConsole(L"CONOUT$");
    err = openConsole(L"CONOUT$");
  }
  startup.hStdInput = input;
  startup.hStdOutput = out;
  startup.hStdError = err;
  // The quotes keep a path with spaces together as the program name, since CreateProcessW gets no
  // separate one. It may write into the command line, hence a string of our own and data().
  std::wstring commandLine = L"\"" + windowsPath(exe) + L"\"";
  if (!arguments.empty()) commandLine += L" " + std::wstring(arguments);
  // In this process's group: Wine's console ignores every control event in a process that has a
  // group of its own. On a loaded machine Wine now and then fails to start a process with an
  // internal error that the next try does not meet; a real fault fails every try.
  for (int attempt = 1; attempt <= 5; ++attempt) {
    if (CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, handlesGiven, 0, nullptr,
                       nullptr, &startup, &process_)) {
      // Clears what an earlier failed try left, so a program that did start reports no trouble.
      trouble_.clear();
      break;
    }
    const DWORD error = GetLastError();
    trouble_ = "CreateProcessW failed with error " + std::to_string(error);
    process_ = PROCESS_INFORMATION{};
    if (error != ERROR_INTERNAL_ERROR) break;
    Sleep(50);
  }
  if (!handlesGiven) {
    for (int i = 0; i < 3; ++i) SetStdHandle(standardHandles[i], ownHandles[i]);
  }
  CloseHandle(input);
  // For pipes this is our copy of the write end. While it stayed open, readAll would never see the
  // end of the output.
  CloseHandle(out);
  CloseHandle(err);
}

ChildProgram::~ChildProgram() {
  if (process_.hProcess != nullptr) {
    // A wait of 0 only asks whether the program still runs. After ending it, up to 5 s are allowed
    // for it to be really gone, so that it does not touch the console during the next test.
    if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
      TerminateProcess(process_.hProcess, 99);
      WaitForSingleObject(process_.hProcess, 5000);
    }
    CloseHandle(process_.hProcess);
    CloseHandle(process_.hThread);
  }
  if (outRead_ != nullptr) CloseHandle(outRead_);
  if (errRead_ != nullptr) CloseHandle(errRead_);
}

// A timeout leaves the program running, so the wait can be repeated. If the program never started,
// trouble() keeps the reason the constructor noted.
std::optional<DWORD> ChildProgram::waitExit(milliseconds timeout) {
  if (process_.hProcess == nullptr) return std::nullopt;
  const DWORD waited = WaitForSingleObject(process_.hProcess, static_cast<DWORD>(timeout.count()));
  if (waited != WAIT_OBJECT_0) {
    trouble_ = waited == WAIT_TIMEOUT
                   ? "still running after the wait"
                   : "the wait failed with error " + std::to_string(GetLastError());
    return std::nullopt;
  }
  DWORD status = 0;
  GetExitCodeProcess(process_.hProcess, &status);
  return status;
}

namespace {

// Reads until ReadFile fails, which happens once the last write end is closed, and blocks until
// then. What was read is gone from the pipe, so a second call returns nothing more. Without a pipe
// the text is empty.
std::string readAll(HANDLE pipe) {
  std::string text;
  if (pipe == nullptr) return text;
  char buffer[4096];
  DWORD count = 0;
  while (ReadFile(pipe, buffer, sizeof buffer, &count, nullptr) && count > 0) {
    text.append(buffer, count);
  }
  return text;
}

}  // namespace

std::string ChildProgram::standardOutput() { return readAll(outRead_); }
std::string ChildProgram::standardError() { return readAll(errRead_); }

namespace {

// A thread started in `process` at the system's control routine with `event`, as the console
// delivers a control event; closed by the caller, nullptr when none could be started.
HANDLE startControlRoutine(HANDLE process, DWORD event) {
  // The address is looked up in this process but used in the other, which relies on kernel32.dll
  // lying at the same place in both.
  const auto routine = reinterpret_cast<LPTHREAD_START_ROUTINE>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "CtrlRoutine")));
  return CreateRemoteThread(process, nullptr, 0, routine,
                            reinterpret_cast<void*>(static_cast<ULONG_PTR>(event)), 0, nullptr);
}

}  // namespace

std::string deliverControlEvent(HANDLE process, DWORD event, milliseconds waitForRoutine) {
  // To every program on the console; the tests themselves let it pass (see ignoreBreaks).
  if (event == CTRL_BREAK_EVENT && GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, 0)) {
    return "GenerateConsoleCtrlEvent";
  }
  const HANDLE thread = startControlRoutine(process, event);
  if (thread == nullptr) return "nothing: no thread could be started in the program";
  if (waitForRoutine > milliseconds(0)) {
    WaitForSingleObject(thread, static_cast<DWORD>(waitForRoutine.count()));
  }
  // Closing the handle does not stop the thread; the routine runs on in the program.
  CloseHandle(thread);
  return "a thread at the control routine";
}

std::string ChildProgram::sendControlEvent(DWORD event) {
  return deliverControlEvent(process_.hProcess, event, milliseconds(0));
}

namespace {

// FILETIME's 100 ns units.
std::uint64_t units(const FILETIME& time) {
  return (std::uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime;
}

// The user and kernel time of every thread the process has now, each thread's as the system
// counts it.
std::optional<std::uint64_t> threadsTime(DWORD processId) {
  // The snapshot holds the threads of the whole system, hence the check of the owner below.
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return std::nullopt;
  // Stays empty until one thread's times could be read, so "nothing known" differs from a true 0.
  // Threads that cannot be opened, such as ones that have just ended, are left out.
  std::optional<std::uint64_t> total;
  THREADENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
    if (entry.th32OwnerProcessID != processId) continue;
    const HANDLE thread = OpenThread(THREAD_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ThreadID);
    if (thread == nullptr) continue;
    FILETIME created{};
    FILETIME exited{};
    FILETIME kernel{};
    FILETIME user{};
    if (GetThreadTimes(thread, &created, &exited, &kernel, &user)) {
      total = total.value_or(0) + units(kernel) + units(user);
    }
    CloseHandle(thread);
  }
  CloseHandle(snapshot);
  return total;
}

}  // namespace

std::optional<std::chrono::microseconds> ChildProgram::processorTime() const {
  FILETIME created{};
  FILETIME exited{};
  FILETIME kernel{};
  FILETIME user{};
  if (!GetProcessTimes(process_.hProcess, &created, &exited, &kernel, &user)) return std::nullopt;
  // Wine does not keep another process's count (10 ms for a child that had worked 2 s), but
  // reads each of its threads' from the system's own. The process's count, where it is kept,
  // holds the threads that have ended too.
  const std::optional<std::uint64_t> threads = threadsTime(process_.dwProcessId);
  if (!threads) return std::nullopt;
  // The larger count, not the sum, because the two overlap where the system keeps both. Ten units
  // make a microsecond: 20,000,000 units are 2,000,000 µs, or 2 s.
  const std::uint64_t total = std::max(units(kernel) + units(user), *threads);
  return std::chrono::microseconds(total / 10);
}

}  // namespace rt::wintest
