// libvterm as terminals it does not model itself, GNU screen as it comes among them:
// - without back-colour erase (as any whose terminfo entry lacks `bce`), each erase fills the
//   cells with the terminal's default background instead of the current one. With a light theme
//   that default is white, and every cell left so shows white where the program meant black.
//   libvterm always erases in the current background, so the bytes are passed on with the
//   default background put in force around each erase;
// - without an alternate screen, the switches to it and back are ignored, the cursor's save
//   and restore that go with them too: libvterm would do those even with its alternate screen
//   off, so the switches are not passed on;
// - the Linux console's renditions: a bright foreground (90-97) is bold with the colour, and a
//   colour of the first eight (30-37) leaves the bold on; bold shows as the bright colour. Each
//   rendition is passed on as the colours the console shows, in full.
#pragma once

#include <vterm.h>

#include <algorithm>
#include <string>
#include <string_view>

namespace rt::test {

class TerminalModel {
 public:
  TerminalModel(bool erasesInDefaultBackground, bool keepsAlternateScreen,
                bool brightensByBold = false)
      : erasesInDefaultBackground_(erasesInDefaultBackground),
        keepsAlternateScreen_(keepsAlternateScreen),
        brightensByBold_(brightensByBold) {}

  // Writes `bytes` into `vt` as such a terminal would take them. A control sequence cut off at
  // the end is held until its rest comes.
  void write(VTerm* vt, std::string_view bytes) {
    std::string data = std::move(held_);
    held_.clear();
    data.append(bytes);
    std::size_t from = 0;
    std::size_t at = 0;
    while ((at = data.find('\x1b', at)) != std::string::npos) {
      if (at + 1 == data.size()) break;  // the rest is still to come
      if (data[at + 1] != '[') {
        ++at;
        continue;
      }
      std::size_t end = at + 2;
      while (end < data.size() && data[end] >= 0x30 && data[end] <= 0x3F) ++end;
      const std::size_t parametersEnd = end;
      while (end < data.size() && data[end] >= 0x20 && data[end] <= 0x2F) ++end;
      if (end == data.size()) break;
      const std::string_view parameters =
          std::string_view(data).substr(at + 2, parametersEnd - at - 2);
      const std::string_view sequence = std::string_view(data).substr(at, end + 1 - at);
      const bool switches = end == parametersEnd && switchesScreen(parameters, data[end]);
      const bool erasing = end == parametersEnd && erases(parameters, data[end]);
      const bool rendition = end == parametersEnd && data[end] == 'm' &&
                             (parameters.empty() || parameters.front() < '<');
      if ((switches && !keepsAlternateScreen_) || (erasing && erasesInDefaultBackground_) ||
          (rendition && brightensByBold_)) {
        input(vt, std::string_view(data).substr(from, at - from));
        if (rendition) {
          input(vt, consoleRendition(parameters));
        } else if (!switches || keepsAlternateScreen_) {
          eraseInDefault(vt, sequence);
        }
        from = end + 1;
      }
      at = end + 1;
    }
    if (at == std::string::npos) at = data.size();
    input(vt, std::string_view(data).substr(from, at - from));
    held_ = data.substr(at);
  }

 private:
  static bool switchesScreen(std::string_view parameters, char final) {
    return (final == 'h' || final == 'l') &&
           (parameters == "?1049" || parameters == "?1047" || parameters == "?47");
  }

  // Erase in display, in line, characters; insert and delete lines and characters, scroll; and
  // entering the alternate screen, which clears it.
  static bool erases(std::string_view parameters, char final) {
    if (final == 'h' && switchesScreen(parameters, final)) return true;
    if (!parameters.empty() && parameters.front() >= '<') return false;  // a private sequence
    return std::string_view("JKX@PLMST").find(final) != std::string_view::npos;
  }

  static void input(VTerm* vt, std::string_view bytes) {
    if (!bytes.empty()) vterm_input_write(vt, bytes.data(), bytes.size());
  }

  static void eraseInDefault(VTerm* vt, std::string_view sequence) {
    VTermValue background{};
    vterm_state_get_penattr(vterm_obtain_state(vt), VTERM_ATTR_BACKGROUND, &background);
    std::string bytes = "\x1b[49m";
    bytes.append(sequence);
    const VTermColor& color = background.color;
    if (VTERM_COLOR_IS_DEFAULT_BG(&color)) {
      bytes += "\x1b[49m";
    } else if (VTERM_COLOR_IS_INDEXED(&color)) {
      bytes += "\x1b[48;5;" + std::to_string(color.indexed.idx) + "m";
    } else {
      bytes += "\x1b[48;2;" + std::to_string(color.rgb.red) + ";" +
               std::to_string(color.rgb.green) + ";" + std::to_string(color.rgb.blue) + "m";
    }
    input(vt, bytes);
  }

  // The console's own state after the rendition's parameters, as a rendition libvterm shows the
  // same way: the bright colours as such, no bold.
  std::string consoleRendition(std::string_view parameters) {
    std::size_t at = 0;
    do {
      const std::size_t end = std::min(parameters.find(';', at), parameters.size());
      const int p = end > at ? std::stoi(std::string(parameters.substr(at, end - at))) : 0;
      if (p == 0) {
        console_ = ConsolePen{};
      } else if (p == 1) {
        console_.bold = true;
      } else if (p == 22) {
        console_.bold = false;
      } else if (p == 5 || p == 25) {
        console_.blink = p == 5;
      } else if (p == 7 || p == 27) {
        console_.reverse = p == 7;
      } else if (p >= 30 && p <= 37) {
        console_.foreground = p - 30;
      } else if (p == 39) {
        console_.foreground = ConsolePen{}.foreground;
      } else if (p >= 40 && p <= 47) {
        console_.background = p - 40;
      } else if (p == 49) {
        console_.background = ConsolePen{}.background;
      } else if (p >= 90 && p <= 97) {
        console_.bold = true;
        console_.foreground = p - 90;
      } else if (p >= 100 && p <= 107) {
        console_.background = p - 100;
      }
      at = end + 1;
    } while (at <= parameters.size());
    return "\x1b[0;" + std::to_string((console_.bold ? 90 : 30) + console_.foreground) + ";" +
           std::to_string(40 + console_.background) + (console_.blink ? ";5" : "") +
           (console_.reverse ? ";7" : "") + "m";
  }

  struct ConsolePen {
    bool bold = false;
    bool blink = false;
    bool reverse = false;
    int foreground = 7;
    int background = 0;
  };

  bool erasesInDefaultBackground_;
  bool keepsAlternateScreen_;
  bool brightensByBold_;
  ConsolePen console_;
  std::string held_;
};

}  // namespace rt::test
