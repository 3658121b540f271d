// The real program in a terminal, case by case: the banner and the menu, the break, the help and
// farewell screens, and input a person should not be able to break anything with.
#include <signal.h>

#include <gtest/gtest.h>

#include <cctype>
#include <iterator>
#include <string>

#include "e2e/session_case.h"

namespace rt::e2e {
namespace {

const std::string bannerColors1 =
    std::string(34, '.') + "2222221111" + std::string(26, '.') + "444444444.";
const std::string bannerColors2 = std::string(33, '.') + "kkkkkkkk.kkkk" + std::string(34, '.');
const std::string menuColors =
    "22222.4.22.22222.4.2222.22.22222.4.2222.22.422222.22.4222222." + std::string(19, '.');
const std::string bannerAfterTheFirst = std::string(34, ' ') + "VORNEXSOFT";

// 300 characters typed at once: taken by groups of 16, and the groups that would make the line
// longer than 255 are refused (one beep each), so 252 characters are kept.
const std::string paste = [] {
  std::string text;
  for (int i = 0; i < 300; ++i) text += static_cast<char>('a' + i % 26);
  return text;
}();
const std::string kept = paste.substr(0, 240) + paste.substr(288);

void bells(ReactionSession& session, int count) {
  EXPECT_TRUE(session.waitFor([&] { return session.bellCount() == count; }, 2s))
      << session.bellCount() << " bells";
}

// The farewell and the break wait for a key. The break drops the keys typed before its message,
// and one typed the very moment the message shows may still be among them: a person's pause
// comes first.
void stillWaiting(ReactionSession& session) { EXPECT_FALSE(session.waitExit(300ms).has_value()); }

const SessionCase cases[] = {
    {"the banner and the menu line in their cells and colours",
     {{"",
       0,
       {{1, bannerRow1, bannerColors1},
        {2, bannerRow2, bannerColors2},
        {3, blankRow()},
        {4, blankRow()},
        {5, menuText, menuColors},
        {6, blankRow()},
        {25, blankRow()}},
       [](ReactionSession& session) {
         EXPECT_EQ(session.cell(5, 1).bg, 0);  // black background
         EXPECT_EQ(session.cursorStyle(), 3);  // blinking underline: overwrite mode
         EXPECT_EQ(session.bellCount(), 0);    // the F1 keys in the input are ignored quietly
       }}},
     std::nullopt},
    {"Ctrl-C shows the break messages and ends with status 0 after a key",
     {{"12\x03", 0, {{5, menuText + "12*Break*"}, {6, hitAnyKey}}, stillWaiting}, {"x"}},
     0,
     // The cursor style the terminal reported at start comes back.
     [](ReactionSession& session) { EXPECT_EQ(session.cursorStyle(), 1); }},
    {"an interrupt signal is the break",
     {{"h", 0, {{5, menuText + "h"}}},
      {"", SIGINT, {{5, menuText + "h*Break*"}, {6, hitAnyKey}}, stillWaiting},
      {" "}},
     0},
    {"a paste of 300 characters is taken by groups, one beep for each refused group",
     {{paste,
       0,
       {{5, menuText + kept.substr(0, 19)},
        {6, kept.substr(19, 80)},
        {7, kept.substr(99, 80)},
        {8, kept.substr(179)}},
       [](ReactionSession& session) { bells(session, 3); }}},
     std::nullopt},
    {"unknown sequences and NUL bytes break nothing",
     // An unknown key, Ctrl-Up, a NUL byte (refused with a beep) and a reply nobody asked
     // for, then ordinary typing; Esc clears the line; an empty choice gives the menu again
     // after a blank second.
     {{std::string("\x1b[99~\x1b[1;5A") + '\0' + "\x1b[?1;2c" + "ok",
       0,
       {{5, menuText + "ok"}},
       [](ReactionSession& session) { bells(session, 1); }},
      {"\x1b", 0, {{5, menuText}}},
      {"\r", 0, {{5, ""}}},
      {"", 0, {{5, menuText}}},
      {"\x03", 0, {{6, hitAnyKey}}, stillWaiting},
      {" "}},
     0},
    {"the help screen, then back to the menu",
     {{"h\r",
       0,
       {{20, "Press a key."},
        {2, std::string(27, ' ') + "VORNEXSOFT Reaction Test",
         "...........................2222221111.44444444.4444............................."},
        {5, helpRow5},
        {8, blankRow()},
        {11, "or green. If it is red, press the [A] key and if it is green, press the [L] key.",
         "33.222223.33.33.33.4443.33333.333.444.333.333.33.33.33.222223.33333.333.222.3333"}},
       [](ReactionSession& session) { EXPECT_FALSE(session.cursorVisible()); }},
      {" ", 0, {{20, blankRow()}}},
      {"", 0, {{5, menuText}, {1, bannerAfterTheFirst}}}},
     std::nullopt},
    {"the farewell, then the end with the terminal put back",
     {{"q\r",
       0,
       {{25, std::string(39, ' ') + "https://www.vornexsoft.example/products/"},
        {9, std::string(14, ' ') + "VORNEXSOFT has given the world this wonderful gift.",
         "..............iiiiiihhhh.333.33333.333.33333.3333.333333333.33333..............."},
        {12, std::string(28, ' ') + "- Ecological Thinking"},
        {13, blankRow()}},
       stillWaiting},
      {"x", 0, {{25, blankRow()}}}},
     0},
};

class ScreensEndToEnd : public testing::TestWithParam<std::size_t> {};

TEST_P(ScreensEndToEnd, Case) { runCase(cases[GetParam()]); }

INSTANTIATE_TEST_SUITE_P(Cases, ScreensEndToEnd, testing::Range<std::size_t>(0, std::size(cases)),
                         [](const testing::TestParamInfo<std::size_t>& info) {
                           std::string name;
                           for (const char* c = cases[info.param].name; *c != '\0'; ++c) {
                             if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                             if (*c == ' ') name += '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace rt::e2e
